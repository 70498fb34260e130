// index.html of lokator-seite in headless Chromium, on a crowded list: on a
// phone, a sharp laptop and a desktop window the map fits, every marker can
// be hit and shows its card, whose link leads on, Tab reaches every link,
// every label is in the page text and in the accessibility tree, axe finds
// nothing against WCAG 2.2 AA, towns are named clear of the markers, a wide
// screen shows more markers, a dark page keeps its contrasts, and in a frame
// a link opens in the window around it. The drawn pages and orte.xlsx too.
//
// Set by run.sh: SEITE_PAGES (the folder of the map run and the pages),
// SEITE_LIST (the input list there), SEITE_DEPS (the npm packages),
// SEITE_CHROMIUM (the browser); SEITE_DOCS, when set, gets the screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { contrast, env, launchChromium, luminance, newContext, openRecording, requirePackage } from './support.mjs';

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

// The markers the window shows: one of the two sets is hidden by its width.
const markers = (page) =>
  page.$$eval('svg a.ort', (elements) =>
    elements
      .filter((a) => a.getClientRects().length > 0)
      .map((a) => {
        const box = a.querySelector('.hit').getBoundingClientRect();
        return {
          id: a.id,
          href: a.getAttribute('href'),
          target: a.getAttribute('target'),
          cluster: a.classList.contains('c'),
          title: a.querySelector('title').textContent,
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
  for (const file of ['karte.html', 'karte-klein.html', 'orte.geojson', 'orte.csv', 'orte.xlsx']) {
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

    // Found as Ctrl+F finds it, every label of the list.
    for (const [i, label] of labels.entries()) {
      if (label.length === 0) continue;
      const found = await page.evaluate((text) => window.find(text, true, false, true), label);
      assert.ok(found, `line ${i + 1}: "${label}" is not found in the page`);
    }
    await context.close();
  });
}

test('390 x 844: every marker can be hit with a finger and shows its card, which closes again', testTimeout, async () => {
  const { context, page } = await newPage(viewports[0]);
  await open(page, 'index.html');
  const found = await markers(page);
  assert.ok(found.length > 5, 'too few markers');
  assert.ok(found.some((m) => m.cluster), 'the crowded list has no cluster');
  for (const m of found) {
    assert.ok(m.box.width >= 24 && m.box.height >= 24, `${m.id}: hit box ${m.box.width} x ${m.box.height}`);
    assert.equal(m.target, '_self', `${m.id}: a fragment must stay in its frame`);
  }

  for (const m of found) {
    await open(page, 'index.html');
    await page.evaluate(() => scrollTo(0, 0));
    await page.touchscreen.tap(m.box.x + m.box.width / 2, m.box.y + m.box.height / 2);
    await page.waitForFunction((hash) => location.hash === hash, m.href, { timeout });
    const card = await page.evaluate((id) => {
      const element = document.getElementById(id);
      const box = element.getBoundingClientRect();
      return {
        target: element.matches(':target'),
        shown: getComputedStyle(element).display !== 'none',
        top: box.top,
        bottom: box.bottom,
        heading: element.querySelector('h2').textContent,
        text: element.textContent,
        scrollY,
        innerHeight,
      };
    }, m.href.slice(1));
    assert.ok(card.target && card.shown, `${m.id}: its card does not show`);
    assert.ok(card.top >= 0 && card.bottom <= card.innerHeight, `${m.id}: its card is not in view`);
    assert.equal(card.scrollY, 0, `${m.id}: the map moved away`);
    const title = m.title.replace(/[\u2068\u2069]/g, '');
    assert.ok(title.startsWith(card.heading), `${m.id}: card "${card.heading}" for marker "${title}"`);
    assert.match(card.text, /PLZ \d{5}/, `${m.id}: the card names no code`);
  }

  // The card closes back onto its marker.
  const m = found[0];
  await open(page, 'index.html');
  await page.evaluate(() => scrollTo(0, 0));
  await page.touchscreen.tap(m.box.x + m.box.width / 2, m.box.y + m.box.height / 2);
  await page.waitForFunction((hash) => location.hash === hash, m.href, { timeout });
  await page.locator(`${m.href} a.zu`).tap();
  await page.waitForFunction((id) => location.hash === '#' + id, m.id, { timeout });
  assert.equal(await page.locator(m.href).evaluate((e) => getComputedStyle(e).display), 'none');
  await context.close();
});

test('390 x 844: a card\'s link leads on, in the top window', testTimeout, async () => {
  const { context, page } = await newPage(viewports[0]);
  await open(page, 'index.html');
  for (const m of await markers(page)) {
    const link = await page.locator(`${m.href} a[href^="https:"]`).first();
    if ((await link.count()) === 0) continue;
    const href = await link.getAttribute('href');
    await page.touchscreen.tap(m.box.x + m.box.width / 2, m.box.y + m.box.height / 2);
    await page.waitForFunction((hash) => location.hash === hash, m.href, { timeout });
    await link.tap();
    await page.waitForURL(href, { timeout });
    await context.close();
    return;
  }
  assert.fail('no card holds a link');
});

test('Tab reaches every link with a visible focus, and a label shows on focus and hover', testTimeout, async () => {
  const { context, page } = await newPage(viewports[2]);
  await open(page, 'index.html');
  // Every link the window shows: the cards and the other set of markers
  // are hidden until they are wanted.
  const total = await page.evaluate(() => {
    const shown = [...document.querySelectorAll('a[href]')].filter((a) => a.getClientRects().length > 0);
    shown.forEach((a, i) => (a.dataset.n = String(i)));
    return shown.length;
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
      const ring = marker ? style.stroke !== 'none' && parseFloat(style.strokeWidth) > 0 : style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
      return { n: a.dataset.n, marker, ring };
    });
    if (!focus) continue;
    reached.add(focus.n);
    sawMarker ||= focus.marker;
    assert.ok(focus.ring, `link ${focus.n}: no visible focus ring`);
  }
  assert.equal(reached.size, total, `Tab reached ${reached.size} of ${total} links`);
  assert.ok(sawMarker);

  // A marker's name shows on focus and on hover, as its title says it.
  const first = page.locator('svg a.ort:visible').first();
  const name = page.locator(`#${await first.getAttribute('interestfor')}`);
  const title = await first.locator('title').textContent();
  await page.mouse.move(0, 0);
  await first.focus();
  await page.waitForFunction((id) => document.getElementById(id).matches(':popover-open'), await name.getAttribute('id'), { timeout });
  assert.equal(await name.textContent(), title);
  await page.keyboard.press('Escape');
  await first.blur();
  await page.waitForFunction((id) => !document.getElementById(id).matches(':popover-open'), await name.getAttribute('id'), { timeout });
  await first.locator('.hit').hover();
  await page.waitForFunction((id) => document.getElementById(id).matches(':popover-open'), await name.getAttribute('id'), { timeout });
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

  // A marker shows its card in the frame; the card's link opens outside.
  const withLink = await frame.locator('svg g.s1 a.ort').evaluateAll((elements) =>
    elements.findIndex((a) => document.querySelector(`${a.getAttribute('href')} a[href^="https:"]`)),
  );
  const marker = frame.locator('svg g.s1 a.ort').nth(withLink);
  const card = (await marker.getAttribute('href')).slice(1);
  await marker.locator('.hit').click();
  const link = frame.locator(`#${card} a[href^="https:"]`).first();
  const href = await link.getAttribute('href');
  await link.click();
  await page.waitForURL(href, { timeout });

  // A link of the list, too.
  await open(page, 'rahmen.html');
  const listed = page.frameLocator('iframe').locator('ol.orte a[href^="https:"]:not(.info a)').first();
  const listedHref = await listed.getAttribute('href');
  await listed.click();
  await page.waitForURL(listedHref, { timeout });

  await open(page, 'rahmen.html');
  const cluster = page.frameLocator('iframe').locator('svg g.s1 a.ort.c').first();
  await cluster.locator('.hit').click();
  await page.frames()[1].waitForFunction(() => location.hash.startsWith('#p'), null, { timeout });
  assert.equal(page.url(), pageUrl('rahmen.html'), 'a fragment left the frame');
  await context.close();
});

// The boxes of what the window shows of `selector`.
const boxes = (page, selector) =>
  page.$$eval(selector, (elements) =>
    elements
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => {
        // What is drawn of a marker: its ring, else its disc.
        const b = (e.querySelector('circle.ring') ?? e.querySelector('circle') ?? e).getBoundingClientRect();
        return { text: e.textContent, left: b.left, top: b.top, right: b.right, bottom: b.bottom };
      }),
  );
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('towns are named beneath the markers, clear of them, more on a wide screen; so are its markers', testTimeout, async () => {
  const counts = {};
  for (const options of [viewports[0], viewports[1]]) {
    const { context, page } = await newPage(options);
    await open(page, 'index.html');
    const towns = await boxes(page, 'svg text.st');
    const shown = await boxes(page, 'svg a.ort');
    // Where a crowd covers a town, its name gives way.
    assert.ok(towns.length >= 5, `too few towns: ${towns.map((t) => t.text)}`);
    for (const [i, t] of towns.entries()) {
      // Half a pixel for the font's rounding.
      const inner = { left: t.left + 0.5, top: t.top + 0.5, right: t.right - 0.5, bottom: t.bottom - 0.5 };
      for (const m of shown) assert.ok(!overlap(inner, m), `${t.text} lies under a marker`);
      for (const u of towns.slice(i + 1)) assert.ok(!overlap(inner, u), `${t.text} lies over ${u.text}`);
    }
    counts[options.name] = { towns: towns.length, markers: shown.length };
    await context.close();
  }
  assert.ok(counts.laptop.markers > counts.telefon.markers, `markers: ${JSON.stringify(counts)}`);
  assert.ok(counts.laptop.towns >= counts.telefon.towns, `towns: ${JSON.stringify(counts)}`);
});

test('crowds are headed by their place, and a guessed line in a crowd is told, not drawn', testTimeout, async () => {
  const { context, page } = await newPage(viewports[0]);
  await open(page, 'index.html');
  const headings = await page.$$eval('ol.orte > li > a.k', (links) => links.map((a) => a.textContent));
  assert.ok(headings.includes('Berlin und Umgebung'), `no entry for Berlin: ${headings}`);
  assert.ok(headings.includes('Hamburg'), `no entry for Hamburg: ${headings}`);
  assert.ok(headings.every((h) => !/ bis /.test(h)), 'an entry is headed by a range of codes');
  // A crowd is dashed only when most of its lines are guessed; one with a
  // few guessed says so in its label, card and entry.
  const crowds = page.locator('svg g.s1 a.ort.c');
  let told = null;
  for (let i = 0; i < (await crowds.count()); i++) {
    const title = await crowds.nth(i).locator('title').textContent();
    const m = title.match(/· ([\d.]+) Einträge, davon (\d+) geschätzt$/);
    if (!m) continue;
    const [all, guessed] = [Number(m[1].replace('.', '')), Number(m[2])];
    const dashed = await crowds.nth(i).locator('.ring').evaluate((ring) => getComputedStyle(ring).strokeDasharray);
    assert.equal(dashed !== 'none', 2 * guessed > all, `${title}: dashed ${dashed}`);
    if (2 * guessed <= all) told = crowds.nth(i);
  }
  assert.ok(told, 'no crowd with a few guessed lines');
  const entry = (await told.getAttribute('href')).replace('#p', 'm');
  const card = await page.locator(`${await told.getAttribute('href')} a[href^="#m"]`).getAttribute('href');
  assert.ok(card, 'the card does not lead to the list');
  assert.match(await page.locator(card).textContent(), /davon \d+ geschätzt/, `entry ${entry} does not say how many were guessed`);
  await context.close();
});

test('390 x 844: axe finds nothing against WCAG 2.2 AA, and every entry is in the accessibility tree', testTimeout, async () => {
  // The page's policy lets no script run; axe is brought in past it.
  const { context, page } = await newPage({ ...viewports[0], bypassCSP: true });
  await open(page, 'index.html');
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() =>
    window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } }),
  );
  const violations = result.violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes[0].target})`);
  assert.deepEqual(violations, [], 'axe finds violations');
  assert.ok(result.passes.some((p) => p.id === 'target-size'), 'the target size was not checked');

  const snapshot = await page.locator('ol.orte').ariaSnapshot();
  for (const [i, label] of labels.entries()) {
    if (label.length === 0 || !lines[i].match(/^\d{5}/)) continue;
    const quoted = JSON.stringify(label).slice(1, -1);
    assert.ok(snapshot.includes(label) || snapshot.includes(quoted), `line ${i + 1}: "${label}" is not in the accessibility tree`);
  }
  // The page's height does not change as it scrolls: nothing is laid out late.
  const heights = [];
  for (const y of [0, 2000, 100000]) {
    await page.evaluate((to) => scrollTo(0, to), y);
    heights.push(await page.evaluate(() => document.documentElement.scrollHeight));
  }
  assert.equal(new Set(heights).size, 1, `heights while scrolling: ${heights}`);
  await context.close();
});

test('the skip link comes first and leads to the list', testTimeout, async () => {
  const { context, page } = await newPage(viewports[0]);
  await open(page, 'index.html');
  await page.keyboard.press('Tab');
  const skip = await page.evaluate(() => {
    const a = document.activeElement;
    const box = a.getBoundingClientRect();
    return { text: a.textContent, href: a.getAttribute('href'), top: box.top, height: box.height };
  });
  assert.equal(skip.href, '#orte');
  assert.ok(skip.top >= 0 && skip.height >= 24, `the skip link is not in view when focused: ${JSON.stringify(skip)}`);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => location.hash === '#orte', null, { timeout });
  const top = await page.locator('#orte').evaluate((h) => h.getBoundingClientRect().top);
  assert.ok(top >= -1 && top < 100, `the list is not in view: ${top}`);
  await context.close();
});

test('dark mode: a dark page with the same contrasts', testTimeout, async () => {
  const { context, page } = await newPage({ ...viewports[0], colorScheme: 'dark' });
  await open(page, 'index.html');
  const colours = await page.evaluate(() => {
    const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
    return {
      ground: style('body', 'backgroundColor'),
      text: style('body', 'color'),
      link: style('ol.orte a[href^="https:"]', 'color'),
      town: style('svg g.s1 text.st', 'fill'),
      marker: style('svg g.s1 a.ort:not(.g) circle:not(.ring)', 'fill'),
      outline: style('path.grenze', 'stroke'),
    };
  });
  assert.ok(luminance(colours.ground) < 0.05, `the ground is not dark: ${colours.ground}`);
  for (const what of ['text', 'link', 'town']) {
    assert.ok(contrast(colours[what], colours.ground) >= 4.5, `${what}: ${colours[what]} on ${colours.ground}`);
  }
  for (const what of ['marker', 'outline']) {
    assert.ok(contrast(colours[what], colours.ground) >= 3, `${what}: ${colours[what]} on ${colours.ground}`);
  }
  const shot = path.join(pages, 'index-390x844-dunkel.png');
  await page.screenshot({ path: shot });
  if (process.env.SEITE_DOCS) fs.copyFileSync(shot, path.join(process.env.SEITE_DOCS, 'index-390x844-dunkel.png'));
  await context.close();
});

test('the drawn pages take the title, lead back to index.html, and karte.html fits a phone', testTimeout, async () => {
  const title = await (async () => {
    const { context, page } = await newPage(viewports[0]);
    await open(page, 'index.html');
    const text = await page.title();
    await context.close();
    return text;
  })();
  for (const name of ['karte.html', 'karte-klein.html']) {
    const { context, page } = await newPage(viewports[0]);
    await open(page, name);
    assert.equal(await page.title(), title, `${name}: its title`);
    assert.equal(await page.locator('h1').textContent(), title);
    const fit = await page.evaluate(() => {
      const root = document.documentElement;
      const img = document.querySelector('img');
      const outside = [...document.querySelectorAll('area[shape="circle"]')].filter((area) => {
        const [x, y, r] = area.coords.split(',').map(Number);
        return x + r < 0 || y + r < 0 || x - r > img.width || y - r > img.height;
      });
      return { scrollWidth: root.scrollWidth, clientWidth: root.clientWidth, outside: outside.length };
    });
    assert.ok(fit.scrollWidth <= fit.clientWidth, `${name} scrolls sideways: ${fit.scrollWidth} > ${fit.clientWidth}`);
    assert.equal(fit.outside, 0, `${name}: areas outside the picture`);
    await page.locator('a[href="index.html"]').tap();
    await page.waitForURL(pageUrl('index.html'), { timeout });
    await context.close();
  }
});

// The entries of a ZIP archive, by its central directory.
function unzip(bytes) {
  const entries = new Map();
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = bytes.readUInt16LE(end + 10);
  let at = bytes.readUInt32LE(end + 16);
  for (let i = 0; i < count; i++) {
    const method = bytes.readUInt16LE(at + 10);
    const size = bytes.readUInt32LE(at + 20);
    const nameLength = bytes.readUInt16LE(at + 28);
    const skip = nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
    const name = bytes.toString('utf8', at + 46, at + 46 + nameLength);
    const local = bytes.readUInt32LE(at + 42);
    const data = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const raw = bytes.subarray(data, data + size);
    entries.set(name, method === 8 ? zlib.inflateRawSync(raw) : raw);
    at += 46 + skip;
  }
  return entries;
}

test('orte.xlsx: a row per line of the list, its codes as text', testTimeout, () => {
  const sheet = unzip(fs.readFileSync(path.join(pages, 'orte.xlsx'))).get('xl/worksheets/sheet1.xml').toString('utf8');
  const rows = sheet.match(/<row /g).length;
  assert.equal(rows, lines.length + 1, 'a header and a row per line');
  const zero = lines.find((line) => line.startsWith('0')).slice(0, 5);
  assert.ok(sheet.includes(`<t>${zero}</t>`), `${zero} is not kept as text`);
  assert.ok(sheet.includes('<t>Berlin</t>'), 'no place named');
});
