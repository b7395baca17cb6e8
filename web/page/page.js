'use strict';
// The page: the question from the form or the address, the table filled as
// the worker finds its rows and paged as the terminal's is, the plot of the
// errors, and the scale panel.

const pagerows = 25;  // rows on a page
const pagestep = 10;  // rows moved by Up or Down
// The address's keys, as the command line's options are named, and the
// form's fields that hold them.
const fields = {number: 'number', set: 'set', measure: 'measure', rows: 'rowcount',
                'max-denominator': 'maxdenominator', within: 'within'};
const keys = Object.keys(fields);
const pointreach = 12;  // pixels within which the pointer names a point

// The worker, started by the page's first script (start.js) with the module.
const worker = self.fractionsworker;
worker.onmessage = (e) => answered(e.data);
// A module that cannot start, or a search that fails (such as out of
// memory), ends the page's searches with a message.
const stopped = (why) => refused('message', 'results', `the search could not go on: ${why}`);
self.fractionsready.catch((e) => stopped(e.message));
worker.onerror = (e) => stopped(e.message);

const $ = (id) => document.getElementById(id);

// The table being shown: its question's number (answers of an older one are
// dropped), the rows found so far, the first row on the page (from 1).
const view = {id: 0, rows: [], first: 1, ended: false, busy: false, plot: '', points: []};
const scaleview = {id: 0, name: 'pasted.scl', base: ''};  // the scale's number, its file's name, its downloads'

function question() {
  const q = {};
  for (const k of keys) q[k] = $(fields[k]).value.trim();
  return q;
}

// ---- The address: the question as its query, so that a link is the question.

function addressof(q, edo) {
  const p = new URLSearchParams();
  for (const k of keys) if (q[k] !== '') p.set(k, q[k]);
  if (edo) p.set('edo', edo);
  return '?' + p.toString();
}

// The fields the address does not name are as the page starts.
const defaults = {set: '1', measure: '0'};

function fromaddress() {
  const p = new URLSearchParams(location.search);
  for (const k of keys) $(fields[k]).value = p.get(k) ?? defaults[k] ?? '';
  $('edo').value = p.get('edo') ?? '';
  // An address without a number asks nothing: the page as it starts.
  if (p.has('number')) ask();
  else $('results').hidden = $('message').hidden = true;
  if (p.has('edo')) askscale();
}

function setaddress() {
  const address = addressof(question(), $('edo').value.trim());
  if (address !== location.search) history.pushState(null, '', address || '?');
}

// ---- The table

function ask() {
  view.id += 1;
  Object.assign(view, {rows: [], first: 1, ended: false, busy: true, plot: '', points: []});
  $('progress').textContent = '';
  $('status').textContent = '';
  draw();
  worker.postMessage({type: 'table', id: view.id, question: question(), want: pagerows});
}

function answered(m) {
  if (m.type.startsWith('scale') || m.type === 'degree' || m.type === 'download') return scaleanswered(m);
  if (m.id !== view.id) return;
  switch (m.type) {
  case 'rejected':
    view.busy = false;
    refused('message', 'results', m.message);
    break;
  case 'opened':
    $('message').hidden = true;
    $('results').hidden = false;
    $('status').textContent = m.status;
    draw();
    break;
  case 'rows':
    view.rows.push(...m.rows);
    view.ended = m.ended;
    view.busy = !m.done;
    if (m.done) {
      $('progress').textContent = '';
      if (view.rows.length >= pagerows || m.ended) performance.mark('fractions-firstpage');
    }
    drawplot(m.plot);
    draw();
    break;
  case 'progress':
    $('progress').textContent = m.text;
    break;
  }
}

// A bad question: its message shown in place of what it would have shown.
function refused(message, result, text) {
  $(message).textContent = text;
  $(message).hidden = false;
  $(result).hidden = true;
}

function cell(row, text) {
  const td = document.createElement('td');
  td.textContent = text;
  row.appendChild(td);
}

function draw() {
  const body = $('rows').tBodies[0];
  const shown = view.rows.slice(view.first - 1, view.first - 1 + pagerows);
  const lines = shown.map((r) => {
    const tr = document.createElement('tr');
    for (let i = 0; i < 3; ++i) cell(tr, r[i]);
    return tr;
  });
  body.replaceChildren(...lines);
  const last = view.first - 1 + shown.length;
  $('incomplete').hidden = view.ended || last >= view.first - 1 + pagerows || !view.busy;
  $('position').textContent = shown.length === 0 ? 'No rows on this page'
    : `Rows ${view.first} to ${last} of ${view.rows.length}${view.ended ? '' : ' found so far'}`;
  $('rows').setAttribute('aria-busy', String(view.busy));
  $('up').disabled = view.first <= pagestep;
  $('down').disabled = view.ended && view.rows.length <= view.first - 1 + pagerows;
}

// Down past the rows found while the search runs: the next page fills as
// its rows are found.
function down() {
  if (view.rows.length > view.first - 1 + pagerows) view.first += pagestep;
  else if (!view.ended) {
    view.first += pagestep;
    view.busy = true;
    worker.postMessage({type: 'want', id: view.id, want: view.first - 1 + pagerows});
  } else return;
  draw();
}

function up() {
  if (view.first <= pagestep) return;
  view.first -= pagestep;
  draw();
}

// ---- The plot: the module's SVG, the point nearest the pointer named.

function drawplot(svg) {
  if (svg === view.plot) return;
  view.plot = svg;
  $('plot').innerHTML = svg;
  view.points = [...$('plot').querySelectorAll('circle')];
  const url = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
  const link = $('plotdownload');
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  link.href = url;
}

function pointat(e) {
  const svg = $('plot').querySelector('svg');
  if (!svg) return;
  const box = svg.getBoundingClientRect();
  const scale = svg.width.baseVal.value / box.width;
  const x = (e.clientX - box.left) * scale, y = (e.clientY - box.top) * scale;
  let nearest = null, distance = pointreach * scale;
  for (const c of view.points) {
    const d = Math.hypot(c.cx.baseVal.value - x, c.cy.baseVal.value - y);
    if (d <= distance) [nearest, distance] = [c, d];
  }
  for (const c of view.points) c.classList.toggle('pointed', c === nearest);
  $('pointed').textContent = nearest ? nearest.querySelector('title').textContent : '';
}

// ---- The scale panel

function askscale() {
  scaleview.id += 1;
  $('degrees').replaceChildren();
  $('scaleprogress').textContent = '';
  $('scalemessage').hidden = true;
  $('scaleresult').hidden = true;
  const edo = $('edo').value.trim();
  scaleview.base = edo ? `edo-${edo.replace(/[<>/]/g, '-')}` : scaleview.name.replace(/\.scl$/i, '');
  worker.postMessage({type: 'scale', id: scaleview.id, question: question(), edo, text: $('scaletext').value,
                      name: scaleview.name});
}

function scaleanswered(m) {
  if (m.id !== scaleview.id) return;
  switch (m.type) {
  case 'scalerejected':
    refused('scalemessage', 'scaleresult', m.message);
    break;
  case 'scaleopened':
    $('scaleresult').hidden = false;
    for (const format of Object.keys(downloadlabels)) {
      $(format + 'download').removeAttribute('href');
      $(format + 'download').textContent = downloadlabels[format];
    }
    break;
  case 'degree':
    $('scaleprogress').textContent = '';
    $('degrees').appendChild(degreetable(m));
    if (m.done) for (const format of ['scl', 'csv', 'json']) worker.postMessage({type: 'download', id: m.id, format});
    break;
  case 'download':
    offer(m.format, m.text);
    break;
  case 'scaleprogress':
    $('scaleprogress').textContent = m.text;
    break;
  }
}

function degreetable(m) {
  const [pitch, number] = m.pitch;
  const table = document.createElement('table');
  table.className = 'degree';
  const caption = table.createCaption();
  caption.textContent = `degree ${m.degree} of ${m.degrees}: ${pitch}, number ${number}`;
  if (m.count > m.rows.length) {
    const note = table.createTFoot().insertRow().insertCell();
    note.colSpan = 4;
    note.textContent = `The first ${m.rows.length} of its ${m.count} rows are shown; the downloads hold them all.`;
  }
  table.createTHead().innerHTML = '<tr><th scope="col">fraction</th><th scope="col">number</th>' +
    '<th scope="col">error</th><th scope="col">sound</th></tr>';
  const body = table.createTBody();
  for (const r of m.rows) {
    const tr = body.insertRow();
    for (let i = 0; i < 3; ++i) cell(tr, r[i]);
    const td = tr.insertCell();
    const numerator = Number(r[3]), denominator = Number(r[4]);
    if (numerator > 0 && denominator > 0 && Number.isFinite(numerator / denominator)) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Play';
      b.setAttribute('aria-label', `Play 1/1 with ${numerator}/${denominator}`);
      b.onclick = () => play(numerator / denominator);
      td.appendChild(b);
    }
  }
  return table;
}

const downloadlabels = {scl: "Each degree's last ratio (.scl)", csv: 'The rows (CSV)', json: 'The rows (JSON)'};

// A download of the scale's listing, named after the scale; for a .scl, the
// reason where a degree has no ratio for it.
function offer(format, text) {
  const link = $(format + 'download');
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  if (format === 'scl' && !text.startsWith('!')) {
    link.removeAttribute('href');
    link.textContent = `No .scl: ${text}`;
    return;
  }
  const suffix = {scl: '-ratios.scl', csv: '.csv', json: '.jsonl'}[format];
  link.download = scaleview.base + suffix;
  link.textContent = downloadlabels[format];
  link.href = URL.createObjectURL(new Blob([text], {type: format === 'csv' ? 'text/csv' : 'text/plain'}));
}

// The 1/1 and a ratio above it, together, for two seconds.
let audio = null;
const basefrequency = 261.6255653005986;  // middle C
function play(ratio) {
  audio = audio || new AudioContext();
  const now = audio.currentTime;
  const gain = audio.createGain();
  gain.gain.setValueAtTime(0, now);
  gain.gain.linearRampToValueAtTime(0.2, now + 0.05);
  gain.gain.setTargetAtTime(0, now + 1.5, 0.15);
  gain.connect(audio.destination);
  for (const f of [basefrequency, basefrequency * ratio]) {
    const o = audio.createOscillator();
    o.type = 'triangle';
    o.frequency.value = f;
    o.connect(gain);
    o.start(now);
    o.stop(now + 2.2);
  }
}

// ---- Wiring

document.addEventListener('DOMContentLoaded', () => {
  $('question').addEventListener('submit', (e) => {
    e.preventDefault();
    setaddress();
    ask();
  });
  $('scale').addEventListener('submit', (e) => {
    e.preventDefault();
    setaddress();
    askscale();
  });
  $('scalefile').addEventListener('change', async () => {
    const file = $('scalefile').files[0];
    if (!file) return;
    scaleview.name = file.name;
    $('scaletext').value = await file.text();
    $('edo').value = '';
  });
  $('scaletext').addEventListener('input', () => { scaleview.name = 'pasted.scl'; });
  $('up').addEventListener('click', up);
  $('down').addEventListener('click', down);
  $('rows').addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown') down();
    else if (e.key === 'ArrowUp') up();
    else return;
    e.preventDefault();
  });
  $('plot').addEventListener('pointermove', pointat);
  window.addEventListener('popstate', fromaddress);
  fromaddress();
});
