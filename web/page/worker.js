'use strict';
// The page's searches, away from the page's thread, on the library compiled
// to WebAssembly. One worker for the page's life: the sets' tables it has
// made stay in its memory for the next question. Work goes in slices of a
// few milliseconds, so that a new question, read between two slices, ends
// the running search at once. The build puts the module's loader, which
// defines fractionsmodule, in front of this script.

const slice = 8;                // milliseconds of search between two looks at the messages
const progressdelay = 500;      // a job that has run this long shows how far it has come,
const progressinterval = 250;   // redrawn this often
const shownrows = 1000;         // a degree's rows shown at most; the downloads hold them all

let lib = null;        // the module's exports, once it is instantiated
const waiting = [];    // the messages that came before it
let table = null;      // the table being filled: {id, handle, want, sent, started, shown}
let scale = null;      // the scale being listed
const wake = new MessageChannel();
let scheduled = false;

self.onmessage = (e) => {
  if (e.data.type === 'module') return instantiate(e.data.module);
  if (!lib) return waiting.push(e.data);
  handle(e.data);
};

function instantiate(module) {
  fractionsmodule({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    },
  }).then((m) => {
    lib = m;
    for (const message of waiting.splice(0)) handle(message);
  });
}

// A C string for a call, freed after it.
function withstrings(texts, call) {
  const pointers = texts.map((t) => {
    const size = lib.lengthBytesUTF8(t) + 1;
    const p = lib._malloc(size);
    lib.stringToUTF8(t, p, size);
    return p;
  });
  try {
    return call(...pointers);
  } finally {
    pointers.forEach((p) => lib._free(p));
  }
}

function text(pointer) { return lib.UTF8ToString(pointer); }

function lines(pointer) {
  const t = text(pointer);
  return t === '' ? [] : t.slice(0, -1).split('\n').map((l) => l.split('\t'));
}

function openquestion(q) {
  return withstrings([q.number, q.set, q.measure, q.rows, q['max-denominator'], q.within],
                     (...p) => lib._opentable(...p));
}

function handle(m) {
  switch (m.type) {
  case 'table': return opentable(m);
  case 'want':
    if (table && table.id === m.id) table.want = Math.max(table.want, m.want);
    return schedule();
  case 'scale': return openscale(m);
  case 'download': return download(m);
  }
}

function opentable(m) {
  if (table) lib._closetable(table.handle);
  table = null;
  const handle = openquestion(m.question);
  const message = text(lib._tablemessage(handle));
  if (message !== '') {
    lib._closetable(handle);
    return postMessage({type: 'rejected', id: m.id, message});
  }
  table = {id: m.id, handle, want: m.want, sent: 0, started: performance.now(), shown: 0};
  postMessage({type: 'opened', id: m.id, status: text(lib._tablestatus(handle))});
  schedule();
}

function schedule() {
  if (scheduled) return;
  scheduled = true;
  wake.port2.postMessage(null);
}

wake.port1.onmessage = () => {
  scheduled = false;
  if (table && !lib._tableended(table.handle) && table.sent < table.want) return filltable();
  if (scale && (scale.table || scale.degree < scale.degrees)) return fillscale();
  warmup();
};

// Once there is nothing to do, a page of a small set of each kind, so that
// the code that makes a set's table is compiled in full before a large set
// needs it: the browser compiles a module's busy code anew for its next call
// only, and a large set's table is made in one call. Once for the worker.
const warmups = [['3.14159', '3.5.7', '1'], ['3.14159', '5', '1']];
let warmed = false;

function warmup() {
  if (warmed) return;
  warmed = true;
  for (const q of warmups) {
    const handle = withstrings([...q, '', '', ''], (...p) => lib._opentable(...p));
    lib._findrows(handle, 25, slice);
    lib._closetable(handle);
  }
}

// Shows how far a job has come once it has run long enough.
function progress(type, job, handle, rows, what) {
  const now = performance.now();
  if (now - job.started < progressdelay || now - job.shown < progressinterval) return;
  job.shown = now;
  postMessage({type, id: job.id, text: `${what}${rows} rows, denominator ${lib._tablereached(handle)}`});
}

function filltable() {
  const t = table;
  const count = lib._findrows(t.handle, t.want, slice);
  const ended = lib._tableended(t.handle) === 1;
  if (count > t.sent || ended) {
    const rows = lines(lib._tablerows(t.handle, t.sent, count));
    t.sent = count;
    const done = ended || count >= t.want;
    postMessage({type: 'rows', id: t.id, rows, ended, done, plot: text(lib._tableplot(t.handle, count)),
                 milliseconds: performance.now() - t.started});
    if (done) return schedule();
  }
  progress('progress', t, t.handle, count, '');
  schedule();
}

// ---- A scale: each degree's rows with the question's bounds, as the
// listing has them.

function openscale(m) {
  if (scale) closescale();
  const q = m.question;
  const handle = withstrings([m.text, m.name, m.edo, q.set, q.measure, q.rows,
                              q['max-denominator'], q.within], (...p) => lib._openscale(...p));
  const message = text(lib._scalemessage(handle));
  if (message !== '') {
    lib._closescale(handle);
    return postMessage({type: 'scalerejected', id: m.id, message});
  }
  scale = {id: m.id, handle, degrees: lib._scaledegrees(handle), degree: 0, table: null, started: performance.now(),
           shown: 0};
  postMessage({type: 'scaleopened', id: m.id, degrees: scale.degrees});
  schedule();
}

function closescale() {
  lib._closescale(scale.handle);
  scale = null;
}

function fillscale() {
  const s = scale;
  if (!s.table) {
    s.degree += 1;
    s.table = lib._opendegree(s.handle, s.degree);
    const message = text(lib._tablemessage(s.table));
    if (message !== '') {
      postMessage({type: 'scalerejected', id: s.id, message});
      return closescale();
    }
  }
  const count = lib._findrows(s.table, 0x7fffffff, slice);
  if (lib._tableended(s.table)) {
    const [pitch] = lines(lib._degreepitch(s.handle, s.degree));
    postMessage({type: 'degree', id: s.id, degree: s.degree, degrees: s.degrees, pitch, count,
                 rows: lines(lib._tablerows(s.table, 0, Math.min(count, shownrows))), done: s.degree === s.degrees});
    lib._keepdegree(s.handle, s.table);
    s.table = null;
  } else {
    progress('scaleprogress', s, s.table, count, `degree ${s.degree} of ${s.degrees}: `);
  }
  schedule();
}

// The scale's rows as the command line's --format csv, json or scl writes them.
function download(m) {
  if (!scale || scale.id !== m.id) return;
  postMessage({type: 'download', id: m.id, format: m.format,
               text: withstrings([m.format], (f) => text(lib._scalelisting(scale.handle, f)))});
}
