// What a meeting is handed: the slide of 20,000 lines with a long title,
// index.html printed on A4, and a region's page whose list holds strays.
// Set by run.sh: SEITE_HANDOUT and SEITE_REGION (the folders of the two map
// runs and their pages), SEITE_DEPS, SEITE_CHROMIUM; SEITE_DOCS, when set,
// gets the screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { env, launchChromium, newContext } from './support.mjs';

const handout = env('SEITE_HANDOUT');
const region = env('SEITE_REGION');
const timeout = 60_000;
const testTimeout = { timeout: 240_000 };
const title = 'Kunden 2025 – alle Vertriebsgebiete in Deutschland, Stand 04.01.2025, ohne Lager';

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

const shoot = async (page, folder, name, options = {}) => {
  const shot = path.join(folder, name);
  await page.screenshot({ path: shot, ...options });
  if (process.env.SEITE_DOCS) fs.copyFileSync(shot, path.join(process.env.SEITE_DOCS, name));
};

// In the page: each name of the map (text.st) that a point of the outline
// lies in, and each that leaves the picture; points every half pixel along
// the border's path.
const namesAcrossTheOutline = () => {
  const svg = document.querySelector('svg');
  const outline = svg.querySelector('path.grenze');
  const view = svg.viewBox.baseVal;
  const names = [...svg.querySelectorAll('text.st')].filter((t) => t.getClientRects().length > 0);
  const boxes = names.map((t) => ({ text: t.textContent, box: t.getBBox() }));
  const crossing = new Set();
  const outside = [];
  for (const { text, box } of boxes) {
    if (box.x < view.x || box.y < view.y || box.x + box.width > view.x + view.width || box.y + box.height > view.y + view.height)
      outside.push(text);
  }
  // A path of several pieces: sample each piece, so that no jump between
  // two pieces counts as a line.
  const d = outline.getAttribute('d').split('M').filter((s) => s.trim());
  for (const piece of d) {
    const part = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    part.setAttribute('d', 'M' + piece);
    svg.appendChild(part);
    const length = part.getTotalLength();
    for (let at = 0; at <= length; at += 0.5) {
      const p = part.getPointAtLength(at);
      // The glyphs' box is taller than the letters: a pixel of it is spared.
      for (const { text, box } of boxes)
        if (p.x > box.x + 1 && p.x < box.x + box.width - 1 && p.y > box.y + 1 && p.y < box.y + box.height - 1) crossing.add(text);
    }
    part.remove();
  }
  return { names: boxes.map((b) => b.text), crossing: [...crossing], outside };
};

test('the slide: the whole title, the total, legible figures, and no name across the border', testTimeout, async () => {
  const context = await newContext(browser, { viewport: { width: 1920, height: 1080 } }, timeout);
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.join(handout, 'karte.svg')).href, { waitUntil: 'load' });
  const read = await page.evaluate(() => {
    const lines = [...document.querySelectorAll('text.titel')];
    const total = document.querySelector('text.summe');
    const figures = [...document.querySelectorAll('g.karte text.n')].map((t) => t.getBoundingClientRect().height);
    const inside = (e) => {
      const b = e.getBoundingClientRect();
      return b.left >= 0 && b.top >= 0 && b.right <= 1920 && b.bottom <= 1080;
    };
    return {
      title: lines.map((t) => t.textContent).join(' '),
      lines: lines.length,
      titleInside: lines.every(inside),
      total: total?.textContent,
      credit: [...document.querySelectorAll('text.quelle')].map((t) => t.textContent).join(' '),
      creditInside: [...document.querySelectorAll('text.quelle')].every(inside),
      smallest: Math.min(...figures),
      map: document.querySelector('g.karte').getBoundingClientRect(),
    };
  });
  assert.equal(read.title, title, 'the title is cut');
  assert.ok(read.lines <= 2 && read.titleInside, `the title: ${read.lines} lines, inside ${read.titleInside}`);
  assert.equal(read.total, '20.000 Einträge, 20.000 auf der Karte');
  assert.match(read.credit, /GeoNames .*Natural Earth/);
  assert.ok(read.creditInside, 'the credit leaves the slide');
  // A figure's box is about its size high; 18 pixels at least.
  assert.ok(read.smallest >= 18, `a figure of ${read.smallest} pixels`);
  // The outline within the picture's margin: the map as high as the slide.
  assert.ok(read.map.height > 0.75 * 1080, `the map is ${read.map.height} pixels high`);
  const names = await page.evaluate(namesAcrossTheOutline);
  assert.ok(names.names.length >= 5, `too few names: ${names.names}`);
  assert.deepEqual(names.crossing, [], 'names across the border');
  assert.deepEqual(names.outside, [], 'names out of the picture');
  await shoot(page, handout, 'folie-1920x1080.png');
  await context.close();
});

// The sizes Chromium prints at: 96 CSS pixels to the inch, 12 mm margins.
const mm = 96 / 25.4;

test('20,000 lines printed on A4: a handful of pages, page 1 with title, map, legend, total and credit', testTimeout, async () => {
  const context = await newContext(browser, { viewport: { width: 1280, height: 800 } }, timeout);
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.join(handout, 'index.html')).href, { waitUntil: 'load' });
  const pdf = await page.pdf({ format: 'A4' });
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
  assert.ok(pages >= 2 && pages <= 40, `${pages} pages`);

  const content = { width: Math.floor(186 * mm), height: Math.floor(273 * mm) };
  await page.setViewportSize(content);
  await page.emulateMedia({ media: 'print' });
  const first = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const printed = document.querySelector('.druck');
    const entry = document.querySelector('ol.orte > li');
    return {
      title: box('h1').bottom,
      map: box('.karte svg').bottom,
      legend: box('.legende').bottom,
      total: printed ? { shown: getComputedStyle(printed).display, text: printed.textContent, bottom: box('.druck').bottom } : null,
      // A line per place: the lines under a code are not printed.
      lines: [...document.querySelectorAll('ol.orte bdi')].filter((e) => e.getClientRects().length > 0).length,
      entryHeight: entry.getBoundingClientRect().height,
    };
  });
  assert.ok(first.total, 'no printed total');
  assert.equal(first.total.shown, 'block');
  assert.match(first.total.text, /^20\.000 Einträge, 20\.000 auf der Karte\. .*GeoNames.*Natural Earth/);
  for (const [what, bottom] of [['map', first.map], ['legend', first.legend], ['total', first.total.bottom]])
    assert.ok(bottom <= content.height, `the ${what} falls off page 1: ${bottom} > ${content.height}`);
  assert.equal(first.lines, 0, 'the lines of a place are printed');
  await shoot(page, handout, 'druck-a4-seite1.png', { clip: { x: 0, y: 0, ...content } });
  await context.close();
});

test('a region with strays: framed around its bulk, every name inside it and off the border', testTimeout, async () => {
  const said = fs.readFileSync(path.join(region, 'seite.out'), 'utf8');
  assert.match(said, /^3 Einträge außerhalb des Ausschnitts: 10117, 20095, 24103$/m);
  for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    const context = await newContext(browser, { viewport }, timeout);
    const page = await context.newPage();
    await page.goto(pathToFileURL(path.join(region, 'index.html')).href, { waitUntil: 'load' });
    const names = await page.evaluate(namesAcrossTheOutline);
    assert.ok(names.names.length >= 3, `too few names at ${viewport.width}: ${names.names}`);
    assert.deepEqual(names.crossing, [], `names across the border at ${viewport.width}`);
    assert.deepEqual(names.outside, [], `names out of the picture at ${viewport.width}`);
    // The frame is wider than tall, as the region is: the map is not half empty.
    const box = await page.locator('figure.karte svg').boundingBox();
    assert.ok(box.width > box.height, `the region's map is ${box.width} x ${box.height}`);
    if (viewport.width === 1280) await shoot(page, region, 'region-sued-1280x800.png');
    await context.close();
  }
});
