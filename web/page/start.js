'use strict';
// The page's first script, before anything else is fetched or laid out: the
// worker starts, and the module is compiled while it is fetched and sent to
// the worker, so that the first rows come soon. The page as one file holds
// both in itself (a file:// page may neither start a worker from a file nor
// fetch one).
self.fractionsworker = (() => {
  const inline = document.getElementById('workersource');
  const worker = inline ? new Worker(URL.createObjectURL(new Blob([inline.textContent], {type: 'text/javascript'})))
                        : new Worker('worker.js');
  const decode = (text) => Uint8Array.from(atob(text.trim()), (c) => c.charCodeAt(0));
  const compiled = inline ? WebAssembly.compile(decode(document.getElementById('modulebytes').textContent))
                          : WebAssembly.compileStreaming(fetch('fractions.wasm'));
  // The page says so where this browser cannot compile the module.
  self.fractionsready = compiled.then((module) => worker.postMessage({type: 'module', module}));
  return worker;
})();
