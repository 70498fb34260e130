// index.html of lokator-seite for publishing, in headless Chromium at 390 px:
// the page of places grouped by region (markers with counts, no label of the
// list anywhere in its text, the note of how it grouped), and the crowded
// page printed on A4 (title, map and legend on the first page).
//
// Set by run.sh: SEITE_GROUPED (a folder with a page of --mindestens 3),
// SEITE_PAGES and SEITE_LIST (the crowded page and its list), SEITE_DEPS and
// SEITE_CHROMIUM.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { contrast, env, launchChromium, luminance, newContext, openRecording, requirePackage } from './support.mjs';

const grouped = env('SEITE_GROUPED');
const pages = env('SEITE_PAGES');
const timeout = 10_000;
const testTimeout = { timeout: 180_000 };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The labels and links of a list, each as its bytes read as code page 437
// (as far as the fixture needs it).
const cp437 = { 0x81: 'ü', 0x84: 'ä', 0x94: 'ö', 0x8e: 'Ä', 0x99: 'Ö', 0x9a: 'Ü', 0xe1: 'ß', 0x82: 'é', 0x89: 'ë' };
const listTexts = (file) =>
  fs
    .readFileSync(file, 'latin1')
    .split('\r\n')
    .flatMap((line) => line.slice(6).split('\t'))
    .map((text) => Array.from(text, (c) => cp437[c.charCodeAt(0)] ?? c).join('').trim())
    .filter((text) => text.length > 0);

let browser;
before(async () => {
  browser = await launchChromium();
}, testTimeout);
after(async () => {
  await browser?.close();
}, testTimeout);

test('the grouped page is valid HTML5', testTimeout, async () => {
  const { HtmlValidate } = requirePackage('html-validate');
  const validator = new HtmlValidate({ extends: ['html-validate:recommended', 'html-validate:document'] });
  const report = await validator.validateFile(path.join(grouped, 'index.html'));
  const messages = report.results.flatMap((r) => r.messages.map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
  assert.deepEqual(messages, [], 'index.html is not valid');
});

test('390 px: places grouped by region, their counts, no label of the list', testTimeout, async () => {
  const context = await newContext(browser, phone, timeout);
  const page = await context.newPage();
  const url = pathToFileURL(path.join(grouped, 'index.html')).href;
  assert.deepEqual(await openRecording(page, url), [url], 'the page loads more than itself');

  // A marker's count is drawn at its place, over all the markers.
  const markers = await page.$$eval('svg a.ort', (elements) =>
    elements.map((a) => {
      const disc = a.querySelector('circle:not(.ring)');
      const at = (e, x, y) => `${e.getAttribute(x)} ${e.getAttribute(y)}`;
      const figure = [...document.querySelectorAll('svg .zahlen text')].find((t) => at(t, 'x', 'y') === at(disc, 'cx', 'cy'));
      return { count: Number(figure?.textContent), title: a.querySelector('title').textContent, href: a.getAttribute('href') };
    }),
  );
  assert.ok(markers.length > 0, 'no marker');
  const list = fs.readFileSync(path.join(grouped, 'GEDRAENGE.TXT'), 'latin1').split('\r\n').filter((l) => l);
  const unplaced = await page.evaluate(() => {
    const text = document.getElementById('ohne')?.textContent ?? '';
    return Number(/· (\d+) Eintr/.exec(text)?.[1] ?? 0);
  });
  for (const marker of markers) {
    assert.ok(marker.count >= 3, `a marker of ${marker.count}: ${marker.title}`);
    assert.match(marker.title, / · \d+ Einträge(, davon \d+ geschätzt)?$/);
    assert.match(marker.href, /^#m\d+$/, 'a marker leads to its entry, nowhere else');
  }
  assert.equal(markers.reduce((sum, m) => sum + m.count, 0) + unplaced, list.length, 'the counts add up');

  const text = await page.evaluate(() => document.body.innerText);
  assert.match(text, /Orte mit weniger als 3 Einträgen sind mit ihrer Region zusammengefasst\./);
  const html = fs.readFileSync(path.join(grouped, 'index.html'), 'utf8');
  // A label that is a place's name may be on the page as that place's.
  const places = new Set(listTexts(path.join(grouped, 'LOKATOR.STT')));
  for (const label of new Set(listTexts(path.join(grouped, 'GEDRAENGE.TXT')))) {
    if (places.has(label)) continue;
    assert.ok(!text.includes(label), `"${label}" of the list is in the page's text`);
    assert.ok(!html.includes(label), `"${label}" of the list is in index.html`);
  }
  assert.equal(await page.locator('a[href^="http"]:not(footer a)').count(), 0, 'a link of the list is on the page');
  const fit = await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
  assert.ok(fit, 'the page scrolls sideways');
  await page.screenshot({ path: path.join(grouped, 'index-390.png') });
  await context.close();
});

test('390 px, dark mode: the grouped page is dark with the contrasts of the light one', testTimeout, async () => {
  const context = await newContext(browser, { ...phone, colorScheme: 'dark' }, timeout);
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.join(grouped, 'index.html')).href, { waitUntil: 'load' });
  const colours = await page.evaluate(() => {
    const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
    return {
      ground: style('body', 'backgroundColor'),
      text: style('body', 'color'),
      link: style('ol.orte a', 'color'),
      count: style('svg .zahlen .n', 'fill'),
      disc: style('svg a.ort circle:not(.ring)', 'fill'),
      outline: style('path.grenze', 'stroke'),
      name: style('.nm', 'color'),
      nameGround: style('.nm', 'backgroundColor'),
    };
  });
  assert.ok(luminance(colours.ground) < 0.05, `the ground is not dark: ${colours.ground}`);
  for (const what of ['text', 'link']) {
    assert.ok(contrast(colours[what], colours.ground) >= 4.5, `${what}: ${colours[what]} on ${colours.ground}`);
  }
  assert.ok(contrast(colours.count, colours.disc) >= 4.5, `a count: ${colours.count} on ${colours.disc}`);
  assert.ok(contrast(colours.name, colours.nameGround) >= 4.5, `a name: ${colours.name} on ${colours.nameGround}`);
  for (const what of ['disc', 'outline']) {
    assert.ok(contrast(colours[what], colours.ground) >= 3, `${what}: ${colours[what]} on ${colours.ground}`);
  }

  // axe agrees, past the page's policy that lets no script run.
  const checked = await newContext(browser, { ...phone, colorScheme: 'dark', bypassCSP: true }, timeout);
  const axePage = await checked.newPage();
  await axePage.goto(pathToFileURL(path.join(grouped, 'index.html')).href, { waitUntil: 'load' });
  await axePage.addScriptTag({ path: requirePackage.resolve('axe-core/axe.min.js') });
  const result = await axePage.evaluate(() =>
    window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } }),
  );
  assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes[0].target})`), []);
  await checked.close();
  await context.close();
});

// The sizes Chromium prints at: 96 CSS pixels to the inch, 12 mm margins.
const mm = 96 / 25.4;
const papers = [
  { format: 'A4', width: 210, height: 297 },
  { format: 'Letter', width: 215.9, height: 279.4 },
];

for (const paper of papers) {
  test(`printed on ${paper.format}: title, map and legend on page 1, the list after it in columns`, testTimeout, async () => {
    const context = await newContext(browser, { viewport: { width: 1280, height: 800 } }, timeout);
    const page = await context.newPage();
    await page.goto(pathToFileURL(path.join(pages, 'index.html')).href, { waitUntil: 'load' });
    const pdf = await page.pdf({ format: paper.format });
    const pageCount = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
    assert.ok(pageCount >= 2, `${pageCount} pages`);

    // The first page laid out as printed: the content box of the paper.
    const content = { width: Math.floor((paper.width - 24) * mm), height: Math.floor((paper.height - 24) * mm) };
    await page.setViewportSize(content);
    await page.emulateMedia({ media: 'print' });
    const layout = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      const list = document.querySelector('main > section');
      const link = document.querySelector('.orte a[href^="http"]');
      return {
        title: box('h1').bottom,
        map: { top: box('.karte svg').top, bottom: box('.karte svg').bottom, right: box('.karte svg').right },
        legend: box('.legende').bottom,
        breakBefore: getComputedStyle(list).breakBefore,
        columns: getComputedStyle(document.querySelector('.orte')).columnCount,
        decoration: link ? getComputedStyle(link).textDecorationLine : 'none',
        nav: document.querySelector('nav') ? getComputedStyle(document.querySelector('nav')).display : 'none',
      };
    });
    assert.ok(layout.map.bottom - layout.map.top > content.height / 2, `a small map: ${JSON.stringify(layout.map)}`);
    assert.ok(layout.map.right <= content.width, 'the map is wider than the paper');
    assert.ok(layout.legend <= content.height, `the legend falls off page 1: ${layout.legend} > ${content.height}`);
    assert.equal(layout.breakBefore, 'page', 'the list starts a page of its own');
    assert.equal(layout.columns, '2');
    assert.equal(layout.decoration, 'none', 'links are underlined');
    assert.equal(layout.nav, 'none');
    await context.close();
  });
}
