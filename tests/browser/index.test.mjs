// index.html of lokator-seite in headless Chromium, on a crowded list: on a
// phone, a sharp laptop and a desktop window the map fits, every marker can
// be hit and leads where it says, Tab reaches every link, every label is in
// the page text, and in a frame a link opens in the window around it.
//
// Set by run.sh: SEITE_PAGES (the folder of the map run and the pages),
// SEITE_LIST (the input list there), SEITE_DEPS (the npm packages),
// SEITE_CHROMIUM (the browser); SEITE_DOCS, when set, gets the screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { env, launchChromium, newContext, openRecording, requirePackage } from './support.mjs';

const pages = env('SEITE_PAGES');
const require = requirePackage;
const { HtmlValidate } = require('html-validate');

const timeout = 10_000;
const testTimeout = { timeout: 180_000 };

const viewports = [
  { name: 'telefon', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'laptop', viewport: { width: 1440, height: 900 }, deviceScaleFactor: 2 },
  { name: 'desktop', viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
];

// Each line on its own: UTF-8 where it is valid, else code page 437 (as far
// as the fixture needs it).
const cp437 = { 0x81: 'ü', 0x84: 'ä', 0x94: 'ö', 0x8e: 'Ä', 0x99: 'Ö', 0x9a: 'Ü', 0xe1: 'ß', 0x82: 'é', 0x89: 'ë' };
const utf8 = new TextDecoder('utf-8', { fatal: true });
const decodeLine = (bytes) => {
  try {
    return utf8.decode(bytes);
  } catch {
    return Array.from(bytes, (b) => (b < 0x80 ? String.fromCharCode(b) : cp437[b] ?? '?')).join('');
  }
};
const listBytes = fs.readFileSync(path.join(pages, env('SEITE_LIST')));
const lines = [];
for (let at = 0; at < listBytes.length; ) {
  let end = listBytes.indexOf('\r\n', at);
  if (end < 0) end = listBytes.length;
  lines.push(decodeLine(listBytes.subarray(at, end)));
  at = end + 2;
}
const labels = lines.map((line) => line.slice(6).split('\t')[0]);

const pageUrl = (name) => pathToFileURL(path.join(pages, name)).href;

let browser;
before(async () => {
  browser = await launchChromium();
}, testTimeout);

after(async () => {
  await browser?.close();
}, testTimeout);

async function newPage(options) {
  const { name, ...contextOptions } = options;
  const context = await newContext(browser, contextOptions, timeout);
  const page = await context.newPage();
  return { context, page };
}

const open = (page, name) => openRecording(page, pageUrl(name));

const markers = (page) =>
  page.$$eval('svg a.ort', (elements) =>
    elements.map((a) => {
      const box = a.querySelector('.hit').getBoundingClientRect();
      return {
        id: a.id,
        href: a.getAttribute('href'),
        target: a.getAttribute('target'),
        cluster: a.classList.contains('c'),
        box: { x: box.x, y: box.y, width: box.width, height: box.height },
      };
    }),
  );

test('index.html is valid HTML5 and loads nothing but itself', testTimeout, async () => {
  const validator = new HtmlValidate({ extends: ['html-validate:recommended', 'html-validate:document'] });
  const report = await validator.validateFile(path.join(pages, 'index.html'));
  const messages = report.results.flatMap((r) => r.messages.map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
  assert.deepEqual(messages, [], 'index.html is not valid');

  const { context, page } = await newPage(viewports[2]);
  const violations = [];
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) violations.push(message.text());
  });
  assert.deepEqual(await open(page, 'index.html'), [pageUrl('index.html')], 'index.html loads more than itself');
  assert.deepEqual(violations, [], 'the page breaks its own Content-Security-Policy');
  assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8');
  for (const file of ['karte.html', 'karte-klein.html', 'orte.geojson', 'orte.csv']) {
    assert.equal(await page.locator(`a[href="${file}"]`).count(), 1, `no link to ${file}`);
  }
  await context.close();
});

for (const options of viewports) {
  const { width, height } = options.viewport;
  test(`${width} x ${height}: the map fits, every label is in the text`, testTimeout, async () => {
    const { context, page } = await newPage(options);
    await open(page, 'index.html');
    const fit = await page.evaluate(() => {
      const outline = document.querySelector('path.grenze').getBoundingClientRect();
      const root = document.documentElement;
      return {
        scrollWidth: root.scrollWidth,
        clientWidth: root.clientWidth,
        outline: { left: outline.left, top: outline.top, right: outline.right, bottom: outline.bottom },
        innerWidth,
        innerHeight,
      };
    });
    assert.ok(fit.scrollWidth <= fit.clientWidth, `the page scrolls sideways: ${fit.scrollWidth} > ${fit.clientWidth}`);
    const o = fit.outline;
    assert.ok(o.left >= 0 && o.top >= 0 && o.right <= fit.innerWidth && o.bottom <= fit.innerHeight,
      `the outline is not all in view: ${JSON.stringify(o)} in ${fit.innerWidth} x ${fit.innerHeight}`);

    const shot = path.join(pages, `index-${width}x${height}.png`);
    await page.screenshot({ path: shot });
    if (process.env.SEITE_DOCS) fs.copyFileSync(shot, path.join(process.env.SEITE_DOCS, `index-${width}x${height}.png`));

    // Found as Ctrl+F finds it: the list is laid out only as it comes into
    // view, so the text of the whole page is not all rendered at once.
    for (const [i, label] of labels.entries()) {
      if (label.length === 0) continue;
      const found = await page.evaluate((text) => window.find(text, true, false, true), label);
      assert.ok(found, `line ${i + 1}: "${label}" is not found in the page`);
    }
    await context.close();
  });
}

test('390 x 844: every marker can be hit with a finger and leads to its link or its entry', testTimeout, async () => {
  const { context, page } = await newPage(viewports[0]);
  await open(page, 'index.html');
  const found = await markers(page);
  assert.ok(found.length > 5, 'too few markers');
  assert.ok(found.some((m) => m.cluster), 'the crowded list has no cluster');
  for (const m of found) {
    assert.ok(m.box.width >= 24 && m.box.height >= 24, `${m.id}: hit box ${m.box.width} x ${m.box.height}`);
  }

  for (const m of found) {
    // Opening the same address again keeps where the page was scrolled to.
    await open(page, 'index.html');
    await page.evaluate(() => scrollTo(0, 0));
    await page.touchscreen.tap(m.box.x + m.box.width / 2, m.box.y + m.box.height / 2);
    if (!m.href.startsWith('#')) {
      if (m.href.startsWith('mailto:')) continue; // the browser hands it to a mail program
      await page.waitForURL(m.href, { timeout });
      continue;
    }
    assert.equal(m.target, '_self', `${m.id}: a fragment must stay in its frame`);
    await page.waitForFunction((hash) => location.hash === hash, m.href, { timeout });
    const entry = await page.evaluate((id) => {
      const element = document.getElementById(id);
      const box = element.getBoundingClientRect();
      return { target: element.matches(':target'), top: box.top, bottom: box.bottom, innerHeight };
    }, m.href.slice(1));
    assert.ok(entry.target, `${m.id}: its entry is not marked`);
    assert.ok(entry.top >= 0 && entry.top < entry.innerHeight, `${m.id}: its entry is not in view (${entry.top})`);
  }
  await context.close();
});

test('Tab reaches every link with a visible focus, and a label shows on focus and hover', testTimeout, async () => {
  const { context, page } = await newPage(viewports[2]);
  await open(page, 'index.html');
  const total = await page.evaluate(() => {
    document.querySelectorAll('a[href]').forEach((a, i) => (a.dataset.n = String(i)));
    return document.querySelectorAll('a[href]').length;
  });
  const reached = new Set();
  let sawMarker = false;
  for (let press = 0; press < total + 5 && reached.size < total; press++) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => {
      const a = document.activeElement;
      if (!a || a.dataset.n === undefined) return null;
      const marker = a.matches('svg a.ort');
      const style = getComputedStyle(marker ? a.querySelector('.hit') : a);
      const name = marker ? getComputedStyle(a.querySelector('.name')).visibility : 'visible';
      const ring = marker ? style.stroke !== 'none' && parseFloat(style.strokeWidth) > 0 : style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
      return { n: a.dataset.n, marker, ring, name };
    });
    if (!focus) continue;
    reached.add(focus.n);
    sawMarker ||= focus.marker;
    assert.ok(focus.ring, `link ${focus.n}: no visible focus ring`);
    assert.equal(focus.name, 'visible', `marker ${focus.n}: its label does not show on focus`);
  }
  assert.equal(reached.size, total, `Tab reached ${reached.size} of ${total} links`);
  assert.ok(sawMarker);

  const first = page.locator('svg a.ort').first();
  await page.mouse.move(0, 0);
  await first.locator('.hit').hover();
  assert.equal(await first.locator('.name').evaluate((e) => getComputedStyle(e).visibility), 'visible');
  await context.close();
});

test('in a frame 390 wide the page fits and a link opens in the window around it', testTimeout, async () => {
  fs.writeFileSync(
    path.join(pages, 'rahmen.html'),
    '<!DOCTYPE html><html lang="de"><meta charset="utf-8"><title>Rahmen</title>' +
      '<iframe src="index.html" width="390" height="700" title="Karte"></iframe></html>\n',
  );
  const { context, page } = await newPage(viewports[2]);
  await open(page, 'rahmen.html');
  const frame = page.frameLocator('iframe');
  const fits = await frame.locator('html').evaluate((root) => root.scrollWidth <= root.clientWidth);
  assert.ok(fits, 'the page scrolls sideways in its frame');

  const single = frame.locator('svg a.ort[href^="http"]').first();
  const href = await single.getAttribute('href');
  await single.locator('.hit').click();
  await page.waitForURL(href, { timeout });

  // A link of the list, too.
  await open(page, 'rahmen.html');
  const listed = page.frameLocator('iframe').locator('ol.orte a[href^="https:"]').first();
  const listedHref = await listed.getAttribute('href');
  await listed.click();
  await page.waitForURL(listedHref, { timeout });

  await open(page, 'rahmen.html');
  const cluster = page.frameLocator('iframe').locator('svg a.ort.c').first();
  await cluster.locator('.hit').click();
  await page.frames()[1].waitForFunction(() => location.hash.startsWith('#m'), null, { timeout });
  assert.equal(page.url(), pageUrl('rahmen.html'), 'a fragment left the frame');
  await context.close();
});
