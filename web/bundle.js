'use strict';
// Makes the site's worker.js, the module's loader (made by emscripten) and
// the worker's own script in one file, so that a worker starts with one
// fetch; then site/fractions.html from the site's files: the page with its
// style, its script, the worker and the module inlined, so that it works
// opened from the disk, where a page may neither start a worker from a file
// nor fetch the module.
// Usage: node bundle.js SITE LOADER WORKER
const fs = require('fs');
const path = require('path');

const [site, loader, workersource] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(site, name));
// A script's text inside <script>: no "</script" may end it early.
const inscript = (text) => text.replace(/<\/script/gi, '<\\/script');

const worker = fs.readFileSync(loader).toString() + '\n' + fs.readFileSync(workersource).toString();
fs.writeFileSync(path.join(site, 'worker.js'), worker);
let page = read('index.html').toString();
const inlined = [
  ['<link rel="stylesheet" href="style.css">', `<style>\n${read('style.css')}</style>`],
  ['<script src="start.js"></script>',
   `<script type="text/plain" id="workersource">${inscript(worker)}</script>\n` +
   `<script type="application/octet-stream" id="modulebytes">${read('fractions.wasm').toString('base64')}</script>\n` +
   `<script>\n${inscript(read('start.js').toString())}</script>`],
  // Deferred as in the site: the page's script runs once the page is laid out.
  ['<script src="page.js" defer></script>', ''],
  ['</body>', `<script>\n${inscript(read('page.js').toString())}</script>\n</body>`],
];
for (const [from, to] of inlined) {
  if (!page.includes(from)) throw new Error(`index.html has no ${from}`);
  page = page.replace(from, () => to);
}
fs.writeFileSync(path.join(site, 'fractions.html'), page);
