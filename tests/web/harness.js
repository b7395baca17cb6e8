'use strict';
// What the page's tests stand on: the site served from 127.0.0.1 on a free
// port, headless Chromium driven by puppeteer-core, and the native program.
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.svg': 'image/svg+xml'};

// A static server of `root`, as any would serve the site; resolves to its address.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      return response.end();
    }
    // As a static server sends them: the browser may keep the file, and the
    // module's compiled code with it.
    const stat = fs.statSync(file);
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Length': stat.size, 'Last-Modified': stat.mtime.toUTCString()});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({server, base: `http://127.0.0.1:${server.address().port}/`}));
  });
}

// Chromium from the setting CHROMIUM, or the first on PATH.
function findchromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (r.status === 0) return r.stdout.trim();
  }
  return null;
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fractions-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium refuses to run as root with its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findchromium(), headless: true, args});
  return {browser, close: async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }};
}

// The native program's standard output and error, and its status.
function native(program, args, options = {}) {
  const r = spawnSync(program, args, {encoding: 'utf8', maxBuffer: 1 << 28, ...options});
  return {out: r.stdout, err: r.stderr, status: r.status};
}

// A line of the text listing as its three texts, the padding cut.
function textcolumns(line) {
  const chars = [...line];
  const column = (from, to) => chars.slice(from, to).join('').trimEnd();
  return [column(0, 34), column(35, 54), column(55)];
}

module.exports = {serve, findchromium, launch, native, textcolumns};
