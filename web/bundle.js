'use strict';
// Makes site/fractions.html from the site's files: the page with its style,
// its script, the worker's script and the module inlined, so that it works
// opened from the disk, where a page may neither start a worker from a file
// nor fetch the module.
const fs = require('fs');
const path = require('path');

const site = process.argv[2];
const read = (name) => fs.readFileSync(path.join(site, name));
// A script's text inside <script>: no "</script" may end it early.
const inscript = (text) => text.replace(/<\/script/gi, '<\\/script');

let page = read('index.html').toString();
const worker = read('fractions.js').toString() + '\n' + read('worker.js').toString();
const inlined = [
  ['<link rel="stylesheet" href="style.css">', `<style>\n${read('style.css')}</style>`],
  ['<script src="page.js"></script>',
   `<script type="text/plain" id="workersource">${inscript(worker)}</script>\n` +
   `<script type="application/octet-stream" id="modulebytes">${read('fractions.wasm').toString('base64')}</script>\n` +
   `<script>\n${inscript(read('page.js').toString())}</script>`],
];
for (const [from, to] of inlined) {
  if (!page.includes(from)) throw new Error(`index.html has no ${from}`);
  page = page.replace(from, () => to);
}
fs.writeFileSync(path.join(site, 'fractions.html'), page);
