'use strict';
// The web page in headless Chromium against the native program: its rows
// byte for byte for a table of questions, paging, the address as the
// question, the message of a bad question, the downloads' bytes, the plot,
// and the page as one file opened from the disk. The speed figures are
// printed, not asserted.
// Usage: node page_test.js SITE PROGRAM
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {test, before, after} = require('node:test');
const {serve, launch, native, textcolumns} = require('./harness.js');

const site = path.resolve(process.argv[2]);
const program = path.resolve(process.argv[3]);
const scales = path.resolve(__dirname, '../cli/scales');
const timeout = 120000;  // the 31-limit's table is made in a few seconds
const shownrows = 1000;  // a scale's degree shows at most this many rows

let server, base, browser, closebrowser;

before(async () => {
  ({server, base} = await serve(site));
  ({browser, close: closebrowser} = await launch());
});

after(async () => {
  await closebrowser();
  server.close();
});

const keys = ['number', 'set', 'measure', 'rows', 'max-denominator', 'within'];

function address(q) {
  const p = new URLSearchParams();
  for (const k of keys) if (q[k] !== undefined) p.set(k, q[k]);
  return p.toString();
}

// The command line of a question, its options first.
function argumentsof(q, rows) {
  const options = rows === undefined ? ['--list'] : ['--list', '--rows', rows];
  for (const k of ['max-denominator', 'within']) if (q[k] !== undefined) options.push('--' + k, q[k]);
  return [...options, '--', q.number, q.set ?? '1', q.measure ?? '0'];
}

function nativerows(q, rows) {
  const r = native(program, argumentsof(q, rows));
  assert.equal(r.status, 0, r.err);
  return r.out.split('\n').slice(1, -1).map(textcolumns);
}

// Every page's script errors, which the last test looks for.
const scripterrors = [];

async function newpage() {
  const page = await browser.newPage();
  page.on('pageerror', (e) => scripterrors.push(`${page.url()}: ${e.message}`));
  return page;
}

async function openpage(url) {
  const page = await newpage();
  await page.goto(url);
  return page;
}

// Waits for the table's page (or the message) to stand: the search for the
// page has ended.
async function settled(page) {
  await page.waitForFunction(() => !document.getElementById('message').hidden ||
                                   document.getElementById('rows').getAttribute('aria-busy') === 'false',
                             {timeout});
}

async function shown(page) {
  return page.$$eval('#rows tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
}

async function firstshown(page) {
  return Number((await page.$eval('#position', (p) => p.textContent)).match(/^Rows (\d+)/)?.[1] ?? 0);
}

async function press(page, key) {
  await page.focus('#rows');
  await page.keyboard.press(key);
  await settled(page);
}

// Every row of the table up to `most`, read page by page with the Down key.
async function allrows(page, most) {
  const rows = [];
  for (;;) {
    const first = await firstshown(page);
    (await shown(page)).forEach((r, i) => { rows[first - 1 + i] = r; });
    const ended = await page.$eval('#down', (b) => b.disabled);
    if (ended || rows.length >= most) return rows.slice(0, most);
    await press(page, 'ArrowDown');
  }
}

// Every kind of set, both measures, the number's forms, and the bounds;
// `rows` compared where no bound ends them.
const questions = [
  {q: {number: '3.14159', set: '1', measure: '0'}, rows: 60},
  {q: {number: '3.14159', set: '1', measure: '1'}, rows: 35},
  {q: {number: '-2.5e-3', set: '2', measure: '0'}, rows: 30},
  {q: {number: '81/80', set: '3', measure: '1'}, rows: 25},
  {q: {number: '7\\12', set: '4', measure: '1', rows: 'all', within: '0.1'}},
  {q: {number: '701.955c', set: '5', measure: '1'}, rows: 25},
  {q: {number: '123456.789', set: '6', measure: '1'}, rows: 40},
  {q: {number: '(1+sqrt(5))/2', set: '1', measure: '0', rows: '12'}},
  {q: {number: 'pi', set: '1', measure: '0', 'max-denominator': '1e5'}},  // a bound alone lists until it
  {q: {number: '1.4983070768766815', set: '6', measure: '1', rows: 'all', within: '0.5'}},
  {q: {number: '7\\12', set: '2.3.7', measure: '1'}, rows: 25},
  {q: {number: '0.7071067811865476', set: '17-limit', measure: '1'}, rows: 25},
  {q: {number: '1\\13<3>', set: '3.5.7', measure: '1'}, rows: 25},
  {q: {number: '1e-9', set: '1', measure: '0'}, rows: 45},
  // The largest set, whose table takes seconds to make: the notice stands
  // under the table meanwhile.
  {q: {number: 'e^pi', set: '31-limit', measure: '1'}, rows: 25, notice: true},
];

test('the page shows the native program\'s rows, its first page as it opens', async () => {
  const page = await newpage();
  const notice = () => page.$eval('#incomplete', (p) => !p.hidden && !p.closest('[hidden]'));
  for (const {q, rows, notice: shows} of questions) {
    const most = rows ?? Infinity;
    await page.goto(`${base}index.html?${address(q)}`);
    if (shows) await page.waitForFunction(() => !document.getElementById('results').hidden &&
                                                 !document.getElementById('incomplete').hidden, {timeout});
    await settled(page);
    assert.equal(await notice(), false, address(q));
    const expected = nativerows(q, rows ? String(rows) : q.rows);
    assert.deepEqual(await shown(page), expected.slice(0, 25), `the first page of ${address(q)}`);
    assert.deepEqual(await allrows(page, most), expected, `the rows of ${address(q)}`);
  }
  await page.close();
});

test('Down and Up page by 10 rows, with the keys and with the buttons', async () => {
  const page = await openpage(`${base}index.html?number=3.14159&set=1&measure=0`);
  await settled(page);
  const rows = nativerows({number: '3.14159'}, '45');
  const steps = [
    ['ArrowUp', 1],         // at the top already
    ['ArrowDown', 11],      // past the rows found: the search runs on for the page
    ['#down', 21],
    ['ArrowUp', 11],
    ['#up', 1],
  ];
  for (const [how, first] of steps) {
    if (how.startsWith('#')) {
      await page.click(how);
      await settled(page);
    } else {
      await press(page, how);
    }
    assert.equal(await firstshown(page), first, how);
    assert.deepEqual(await shown(page), rows.slice(first - 1, first + 24), how);
  }
  // A table that has ended moves no further down.
  await page.goto(`${base}index.html?number=0.75&set=2&measure=0`);
  await settled(page);
  await press(page, 'ArrowDown');
  assert.equal(await firstshown(page), 1);
  assert.equal((await shown(page)).length, nativerows({number: '0.75', set: '2'}, 'all').length);
  await page.close();
});

test('the address is the question, and the question the address', async () => {
  const page = await openpage(`${base}index.html`);
  // Every field is labelled, and the keyboard reaches each in turn.
  assert.deepEqual(await page.$$eval('input, textarea', (fs) => fs.filter((f) => f.labels.length === 0).map((f) => f.id)), []);
  const typed = [['#number', '7\\12'], ['#set', '2.3.7'], ['#measure', '1']];
  for (const [field, text] of typed) {
    await page.click(field, {clickCount: 3});
    await page.keyboard.type(text);
  }
  await page.keyboard.press('Enter');
  await settled(page);
  const q = {number: '7\\12', set: '2.3.7', measure: '1'};
  const order = [];  // the paging buttons are off: the table has ended on its first page
  await page.focus('#number');
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
  }
  assert.deepEqual(order, ['set', 'measure', 'rowcount', 'maxdenominator', 'within', 'Show the table', 'rows', 'plotdownload']);
  assert.equal(await page.evaluate(() => location.search), '?number=7%5C12&set=2.3.7&measure=1');
  // The status line as the terminal's screen has it.
  assert.equal(await page.$eval('#status', (p) => p.textContent),
               'Original number: 1.498307076876681, 2.3.7 subgroup, logarithmic error');
  const rows = await shown(page);
  assert.deepEqual(rows, nativerows(q, '25'));
  // Another question, then back: the first one's table again.
  await page.click('#number', {clickCount: 3});
  await page.keyboard.type('3/2');
  await page.keyboard.press('Enter');
  await settled(page);
  assert.equal(await page.evaluate(() => location.search), '?number=3%2F2&set=2.3.7&measure=1');
  await page.goBack();
  await settled(page);
  assert.equal(await page.$eval('#number', (i) => i.value), '7\\12');
  assert.deepEqual(await shown(page), rows);
  // The address alone, in a page of its own.
  const again = await openpage(`${base}index.html?number=7%5C12&set=2.3.7&measure=1`);
  await settled(again);
  assert.deepEqual(await shown(again), rows);
  await again.close();
  await page.close();
});

test('a bad question shows the command line\'s message and no table', async () => {
  const page = await newpage();
  const bad = [
    {number: 'sqrt(-2)', set: '1', measure: '0'},
    {number: 'log(2)', set: '1', measure: '0'},
    {number: '1.5', set: '2.3.37', measure: '0'},
    {number: '1.5', set: '10-limit', measure: '0'},
    {number: '1.5', set: '7', measure: '0'},
    {number: '1.5', set: '1', measure: '2'},
    {number: '1.5', set: '1', measure: '0', rows: '0'},
    {number: '1.5', set: '1', measure: '0', 'max-denominator': '10^6/7'},
    {number: '1.5', set: '1', measure: '0', within: 'x'},
    {number: '1.5', set: '1', measure: '0', rows: '2\u202E\u0001'},  // quoted as the command line quotes
  ];
  for (const q of bad) {
    await page.goto(`${base}index.html?${address(q)}`);
    await settled(page);
    const r = native(program, argumentsof(q, q.rows ?? '25'));
    assert.notEqual(r.status, 0);
    const message = r.err.split('\n')[0].replace(/^fractions: /, '');
    assert.equal(await page.$eval('#message', (m) => m.hidden ? '' : m.textContent), message, address(q));
    assert.equal(await page.$eval('#results', (r) => r.hidden), true, address(q));
  }
  await page.close();
});

test('the plot is the command line\'s --format svg of the rows shown', async () => {
  const page = await openpage(`${base}index.html?number=3.14159&set=1&measure=0`);
  await settled(page);
  const plotted = async () => page.$eval('#plotdownload', (a) => fetch(a.href).then((r) => r.text()));
  const svg = native(program, ['--list', '--format', 'svg', '3.14159', '1', '0']).out;
  assert.equal(await plotted(), svg);
  // The points drawn are the plot's.
  const points = [...svg.matchAll(/<circle class="point" cx="([^"]*)" cy="([^"]*)"/g)].map((m) => [m[1], m[2]]);
  assert.equal(points.length, 24);  // every row but 0/0
  assert.deepEqual(await page.$$eval('#plot circle', (cs) => cs.map((c) => [c.getAttribute('cx'), c.getAttribute('cy')])),
                   points);
  // The point under the pointer is named.
  const point = await page.$('#plot circle:nth-of-type(5)');
  await point.hover();
  const title = await point.$eval('title', (t) => t.textContent);
  assert.equal(await page.$eval('#pointed', (p) => p.textContent), title);
  await page.close();
});

// The scale panel's downloads against the command line's --format output
// for the same scale and question; the file's name is its origin in the .scl.
const scalecases = [
  {name: 'meantone.scl', address: 'set=4&measure=1&within=1', args: ['--within', '1']},
  {name: 'just.scl', address: 'set=5&measure=1&rows=3', args: ['--rows', '3']},
  // More rows than a degree shows: the downloads hold them all.
  {name: 'many.scl', text: '!\nmany\n 1\n 1/3000\n', address: 'set=1&measure=0&rows=1200', args: ['--rows', '1200']},
  {edo: '12', address: 'set=3&measure=1&within=1', args: ['--within', '1']},
  {edo: '13<3>', address: 'set=5&measure=1&rows=2', args: ['--rows', '2']},
  {edo: '5', address: 'set=1&measure=1&max-denominator=100', args: ['--max-denominator', '100']},
];

async function scaledownload(page, format) {
  await page.waitForFunction((f) => document.getElementById(f + 'download').href.startsWith('blob:'), {timeout},
                             format);
  return page.$eval(`#${format}download`, (a) => fetch(a.href).then((r) => r.arrayBuffer())
    .then((b) => [...new Uint8Array(b)]));
}

test('a scale\'s .scl, CSV and JSON are the command line\'s bytes', async () => {
  const page = await newpage();
  const written = fs.mkdtempSync(path.join(os.tmpdir(), 'fractions-scales-'));
  for (const c of scalecases) {
    const folder = c.text ? written : scales;
    if (c.text) fs.writeFileSync(path.join(folder, c.name), c.text);
    const [set, measure] = [c.address.match(/set=([^&]*)/)[1], c.address.match(/measure=([^&]*)/)[1]];
    if (c.edo) {
      await page.goto(`${base}index.html?${c.address}&edo=${encodeURIComponent(c.edo)}`);
    } else {
      await page.goto(`${base}index.html?${c.address}`);
      const input = await page.$('#scalefile');
      await input.uploadFile(path.join(folder, c.name));
      await page.waitForFunction(() => document.getElementById('scaletext').value !== '');
      await page.click('#scale button[type=submit]');
    }
    const given = c.edo ? ['--edo', c.edo] : ['--scale', c.name];
    for (const format of ['scl', 'csv', 'json']) {
      const r = native(program, [...c.args, ...given, '--format', format, set, measure], {cwd: folder});
      assert.equal(r.status, 0, r.err);
      assert.deepEqual(Buffer.from(await scaledownload(page, format)), Buffer.from(r.out), `${c.name ?? c.edo} ${format}`);
    }
    // Each degree's rows as the text listing has them.
    const listed = native(program, [...c.args, ...given, set, measure], {cwd: folder}).out.split('\n').slice(1, -1);
    const degrees = await page.$$eval('#degrees table', (ts) => ts.map((t) => [
      t.caption.textContent, ...[...t.tBodies[0].rows].map((r) => [...r.cells].slice(0, 3).map((c) => c.textContent))]));
    const expected = [];
    for (const line of listed) {
      if (line.startsWith('degree ')) expected.push([line]);
      else if (expected[expected.length - 1].length <= shownrows) expected[expected.length - 1].push(textcolumns(line));
    }
    assert.deepEqual(degrees, expected, c.name ?? c.edo);
  }
  // A row's ratio sounds with the 1/1.
  await page.click('#degrees tbody button');
  assert.equal(await page.evaluate(() => audio.constructor.name), 'AudioContext');
  // A degree whose last row is no ratio: no .scl, and the command line's reason.
  await page.goto(`${base}index.html?set=4&measure=0&rows=1&edo=12`);
  await page.waitForFunction(() => document.getElementById('scldownload').textContent.startsWith('No .scl'), {timeout});
  const noratio = native(program, ['--edo', '12', '--rows', '1', '--format', 'scl', '4', '0']);
  assert.equal(await page.$eval('#scldownload', (a) => a.hasAttribute('href') ? 'a file' : a.textContent),
               `No .scl: ${noratio.err.replace(/^fractions: /, '').trimEnd()}`);
  // A pasted scale is named pasted.scl.
  const text = fs.readFileSync(path.join(scales, 'bohlenpierce.scl'), 'utf8');
  await page.goto(`${base}index.html?set=3.5.7&measure=1&rows=4`);
  await page.$eval('#scaletext', (t, v) => { t.value = v; t.dispatchEvent(new Event('input')); }, text);
  await page.click('#scale button[type=submit]');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'fractions-scale-'));
  fs.writeFileSync(path.join(folder, 'pasted.scl'), text);
  const r = native(program, ['--rows', '4', '--scale', 'pasted.scl', '--format', 'scl', '3.5.7', '1'], {cwd: folder});
  assert.deepEqual(Buffer.from(await scaledownload(page, 'scl')), Buffer.from(r.out));
  // A text that is no scale: the command line's message.
  const bad = '!\nbad\n 2\n 5/4\n';
  fs.writeFileSync(path.join(folder, 'pasted.scl'), bad);
  const refused = native(program, ['--scale', 'pasted.scl', '3', '1'], {cwd: folder});
  fs.rmSync(folder, {recursive: true});
  fs.rmSync(written, {recursive: true});
  await page.$eval('#scaletext', (t, v) => { t.value = v; t.dispatchEvent(new Event('input')); }, bad);
  await page.click('#scale button[type=submit]');
  await page.waitForFunction(() => !document.getElementById('scalemessage').hidden, {timeout});
  assert.equal(await page.$eval('#scalemessage', (m) => m.textContent), refused.err.replace(/^fractions: /, '').trimEnd());
  await page.close();
});

test('the page as one file works opened from the disk', async () => {
  const page = await openpage(`file://${site}/fractions.html?number=7%5C12&set=4&measure=1`);
  await settled(page);
  assert.deepEqual(await shown(page), nativerows({number: '7\\12', set: '4', measure: '1'}, '25'));
  await page.close();
});

// Speed, measured and printed, never asserted: from navigation to the first
// page of 3.14159 in set 1 (fresh pages on a warm server); the first page of
// a question in a new set, in the page (a fresh worker) and in the native
// program (a fresh process), and the next question in the same set; the
// module's size. Each the median of a few runs, interleaved.
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The time from a question's submission to its page of rows, in a page whose
// module is ready.
function timed(page, number, set) {
  return page.evaluate(async (n, s) => {
    document.getElementById('number').value = n;
    document.getElementById('set').value = s;
    document.getElementById('measure').value = '1';
    const start = performance.now();
    document.querySelector('#question button[type=submit]').click();
    await new Promise((resolve) => {
      const look = () => (document.getElementById('rows').getAttribute('aria-busy') === 'false' ? resolve()
        : requestAnimationFrame(look));
      look();
    });
    return performance.now() - start;
  }, number, set);
}

test('speed figures', async () => {
  const first = [];
  for (let i = 0; i < 7; ++i) {
    const page = await openpage(`${base}index.html?number=3.14159&set=1&measure=0`);
    await page.waitForFunction(() => performance.getEntriesByName('fractions-firstpage').length > 0, {timeout});
    first.push(await page.evaluate(() => performance.getEntriesByName('fractions-firstpage')[0].startTime));
    await page.close();
  }
  console.log(`# navigation to the first page of 3.14159 in set 1: median ${median(first).toFixed(0)} ms ` +
              `(${first.map((t) => t.toFixed(0)).join(', ')})`);
  const number = '1.0594630943592953', set = '19-limit';
  const inpage = [], again = [], alone = [];
  for (let i = 0; i < 3; ++i) {
    const page = await openpage(`${base}index.html?number=1.5&set=1&measure=1`);
    await settled(page);
    inpage.push(await timed(page, number, set));
    again.push(await timed(page, '1.4983070768766815', set));
    await page.close();
    const start = process.hrtime.bigint();
    native(program, ['--list', '--rows', '25', number, set, '1']);
    alone.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  console.log(`# the first page of ${number} in the ${set}, a new set: page ${median(inpage).toFixed(0)} ms, ` +
              `native ${median(alone).toFixed(0)} ms, ${(median(inpage) / median(alone)).toFixed(2)} times; ` +
              `the next question in the same set ${median(again).toFixed(0)} ms`);
  const wasm = fs.readFileSync(path.join(site, 'fractions.wasm'));
  console.log(`# the module: ${wasm.length} bytes, ${require('zlib').brotliCompressSync(wasm).length} with brotli`);
});

test('a long walk shows how far it has come, and a new question ends it', async () => {
  // The ratio 1/10^9 has a row for every 1/d: a walk of 10^9 rows.
  const page = await openpage(`${base}index.html?set=1&measure=0&rows=all`);
  await page.$eval('#scaletext', (t) => { t.value = '!\nlong\n 1\n 1/1000000000\n'; t.dispatchEvent(new Event('input')); });
  await page.click('#scale button[type=submit]');
  await page.waitForFunction(() => /^degree 1 of 1: \d+ rows, denominator \d+$/.test(
    document.getElementById('scaleprogress').textContent), {timeout});
  const before = await page.$eval('#scaleprogress', (p) => p.textContent);
  await page.waitForFunction((b) => document.getElementById('scaleprogress').textContent !== b, {timeout}, before);
  // The equal division asked next is listed, and nothing of the walk before it.
  await page.click('#edo', {clickCount: 3});
  await page.keyboard.type('5');
  await page.$eval('#rowcount', (i) => { i.value = '2'; });
  await page.click('#scale button[type=submit]');
  await page.waitForFunction(() => document.querySelectorAll('#degrees table').length === 5, {timeout});
  const listed = native(program, ['--rows', '2', '--edo', '5', '1', '0']).out.split('\n').filter((l) => l.startsWith('degree '));
  assert.deepEqual(await page.$$eval('#degrees caption', (cs) => cs.map((c) => c.textContent)), listed);
  assert.equal(await page.$eval('#scaleprogress', (p) => p.textContent), '');
  await page.close();
});

test('no page had a script error', () => {
  assert.deepEqual(scripterrors, []);
});
