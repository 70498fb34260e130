// index.html of lokator-seite on a long list (20,000 members) in headless
// Chromium: every label is in the list, folded in its entry, where one press
// on the entry's summary puts its lines in the accessibility tree and the
// browser's find reaches them at once; focus never hides behind an open card,
// a card opened from the list goes on into its entry and closes back onto
// it; a marker's name shows on hover and focus, can itself be hovered, goes
// with Escape, stays within the map and off its marker; the counts are
// legible at 390 px; axe finds nothing against WCAG 2.2 AA at 390 and 1440
// px, light and dark.
//
// Set by run.sh: SEITE_PAGES (the folder of the run), SEITE_ALL (its page
// with --druck alle), SEITE_LIST (its list),
// SEITE_DEPS, SEITE_CHROMIUM.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { browserForTests, env, newContext, requirePackage } from './support.mjs';

const pages = env('SEITE_PAGES');
const timeout = 10_000;
const testTimeout = { timeout: 300_000 };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const laptop = { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 };
const url = pathToFileURL(path.join(pages, 'index.html')).href;

// The labels of the lines with a code; the list is ASCII but for the
// umlaut.
const lines = fs.readFileSync(path.join(pages, env('SEITE_LIST')), 'latin1').split('\r\n').filter((l) => l);
const labels = lines
  .filter((line) => !line.startsWith('xxxxx'))
  .map((line) => line.slice(6).split('\t')[0].replace('\x81', 'ü'));

const shared = browserForTests(testTimeout);

async function open(options) {
  const context = await newContext(shared.browser, options, timeout);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  return { context, page };
}

const hash = (page, expected) => page.waitForFunction((h) => location.hash === h, expected, { timeout });
const rect = (box) => ({ left: box.x, top: box.y, right: box.x + box.width, bottom: box.y + box.height });
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const within = (inner, outer) =>
  inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;

test('index.html of a long list is valid HTML5', testTimeout, async () => {
  const { HtmlValidate } = requirePackage('html-validate');
  const validator = new HtmlValidate({ extends: ['html-validate:recommended', 'html-validate:document'] });
  const report = await validator.validateFile(path.join(pages, 'index.html'));
  const messages = report.results.flatMap((r) => r.messages.map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
  assert.deepEqual(messages.slice(0, 10), [], 'index.html is not valid');
});

test('every label is in its folded entry, one press opens it to a screen reader, and find reaches it', testTimeout, async () => {
  const { context, page } = await open(phone);
  assert.equal(labels.length, 19960);
  const listed = await page.evaluate(() => {
    const list = document.querySelector('ol.orte');
    const found = new Set(list.textContent.match(/Mitglied \d+ Müller/g));
    const entries = [...list.children];
    return {
      found: [...found],
      entries: entries.length,
      // Every entry of more than one line folds them all.
      unfolded: entries.filter((li) => /Einträge/.test(li.textContent) && !li.querySelector(':scope > details')).length,
      outside: [...list.querySelectorAll('a[href^="https:"]:not(.info a)')].filter((a) => !a.closest('details')).length,
    };
  });
  const found = new Set(listed.found);
  for (const label of labels) assert.ok(found.has(label), `"${label}" is not in the list`);
  assert.equal(listed.unfolded, 0, 'an entry of many lines is not folded');
  assert.ok(listed.outside < listed.entries, `${listed.outside} links outside the folds of ${listed.entries} entries`);

  // At load a screen reader finds every entry's summary; one press on it
  // and every line of the entry.
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const summaries = nodes.filter((n) => !n.ignored && n.role?.value === 'DisclosureTriangle' && /^Alle \d+ Einträge$/.test(n.name?.value ?? ''));
  assert.equal(summaries.length, await page.locator('ol.orte details').count(), 'a summary is not in the accessibility tree');
  const largest = await page.$$eval('ol.orte > li', (entries) => {
    const count = (li) => Number(/· (\d+) Einträge/.exec(li.textContent)?.[1] ?? 0);
    return entries.reduce((best, li) => (count(li) > count(best) ? li : best)).id;
  });
  for (const id of ['m1', largest]) {
    const summary = page.locator(`#${id} > details > summary`);
    await summary.focus();
    await page.keyboard.press('Enter');
    const snapshot = await page.locator(`#${id} > details`).ariaSnapshot();
    const inEntry = await page.$$eval(`#${id} > details`, ([d]) => d.textContent.match(/Mitglied \d+ Müller/g));
    assert.ok(inEntry.length > 1);
    for (const label of inEntry) assert.ok(snapshot.includes(label), `${id}: "${label}" is not in the accessibility tree`);
  }

  // The browser's find reaches folded lines and opens them.
  for (const n of [1, 7, 4444, 12345, 19999]) {
    const opened = await page.evaluate((text) => {
      getSelection().removeAllRanges();
      if (!window.find(text, true, false, true)) return null;
      return getSelection().anchorNode.parentElement.closest('details')?.open ?? true;
    }, `Mitglied ${n} Müller`);
    assert.equal(opened, true, `line ${n}: not found, or found folded`);
  }
  await context.close();
});

test('on paper a line per place, and with --druck alle every folded entry prints open', testTimeout, async () => {
  const { context, page } = await open(laptop);
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => ({
    places: document.querySelectorAll('ol.orte > li').length,
    lines: [...document.querySelectorAll('.druckliste li')].filter((li) => li.checkVisibility()).length,
    links: [...document.querySelectorAll('ol.orte a[href^="https:"]')].filter((a) => a.checkVisibility()).length,
  }));
  assert.ok(printed.places > 10, `${printed.places} places`);
  assert.equal(printed.lines, printed.places, 'not a line per place');
  assert.equal(printed.links, 0, 'the lines of the list print');
  await context.close();

  const every = await newContext(shared.browser, laptop, timeout);
  const all = await every.newPage();
  await all.goto(pathToFileURL(path.join(env('SEITE_ALL'), 'index.html')).href, { waitUntil: 'load' });
  await all.emulateMedia({ media: 'print' });
  const shown = await all.$$eval('ol.orte details:not([open]) a[href^="https:"]', (links) => [
    links.length,
    links.filter((a) => a.checkVisibility()).length,
  ]);
  assert.ok(shown[0] > 10000);
  assert.equal(shown[1], shown[0], 'folded lines do not print');
  await every.close();
});

test('390 px: with a card open, Tab never leaves the focus behind it', testTimeout, async () => {
  const { context, page } = await open(phone);
  const marker = page.locator('svg g.s1 a.ort').nth(3);
  const card = (await marker.getAttribute('href')).slice(1);
  await marker.focus();
  await page.keyboard.press('Enter');
  await hash(page, `#${card}`);
  // The open card's marker is framed.
  const frame = rect(await page.locator(`#${card} .wo`).boundingBox());
  const hit = rect(await marker.locator('.hit').boundingBox());
  for (const side of ['left', 'top', 'right', 'bottom'])
    assert.ok(Math.abs(frame[side] - hit[side]) < 1.5, `the frame's ${side} ${frame[side]} is not the marker's ${hit[side]}`);
  const hidden = [];
  for (let press = 0; press < 30; press++) {
    await page.keyboard.press('Tab');
    const seen = await page.evaluate((id) => {
      const focus = document.activeElement;
      const box = (focus.matches('svg a') ? focus.querySelector('.hit') : focus).getBoundingClientRect();
      const over = document.getElementById(id).getBoundingClientRect();
      const inCard = document.getElementById(id).contains(focus);
      const behind = box.top >= over.top && box.bottom <= over.bottom && box.left >= over.left && box.right <= over.right;
      return { text: focus.textContent.slice(0, 40), hidden: !inCard && behind, open: location.hash === '#' + id };
    }, card);
    if (!seen.open) break;
    if (seen.hidden) hidden.push(seen.text);
  }
  assert.deepEqual(hidden, [], 'the focus is behind the card');
  await context.close();
});

for (const [name, options] of [
  ['390 px', phone],
  ['1440 px', laptop],
]) {
  test(`${name}: a card opened from the list goes on into its entry and closes back onto it`, testTimeout, async () => {
    const { context, page } = await open(options);
    const entry = 'm5';
    const heading = page.locator(`#${entry} > a.k`);
    await heading.focus();
    await page.keyboard.press('Enter');
    await hash(page, '#l5');
    assert.ok(await page.locator('#l5').isVisible(), 'the card does not show');
    // Past the card's last link the focus goes on in the entry.
    let after = null;
    for (let press = 0; press < 10 && !after; press++) {
      await page.keyboard.press('Tab');
      after = await page.evaluate(() => (document.getElementById('l5').contains(document.activeElement) ? null : document.activeElement.closest('li[id]')?.id ?? document.activeElement.tagName));
    }
    assert.equal(after, entry, 'Tab left the card elsewhere than in its entry');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Schließen');
    await page.keyboard.press('Enter');
    await hash(page, `#${entry}`);
    assert.ok(!(await page.locator('#l5').isVisible()), 'the card is still open');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('li[id]')?.id), entry, 'the focus is not back in the entry');

    // A marker's card closes onto the marker the window shows; on a wide
    // screen it stands beside the marker.
    const marker = page.locator('svg a.ort:visible').nth(2);
    const card = (await marker.getAttribute('href')).slice(1);
    await marker.focus();
    await page.keyboard.press('Enter');
    await hash(page, `#${card}`);
    if (options === laptop) {
      const drawn = rect(await page.locator(`#${card} .neben`).boundingBox());
      const hit = rect(await marker.locator('.hit').boundingBox());
      assert.ok(!overlap(drawn, hit), 'the card covers its marker');
      const gap = Math.max(drawn.left - hit.right, hit.left - drawn.right);
      assert.ok(gap >= 0 && gap < 24, `the card stands ${gap} px from its marker`);
      assert.ok(drawn.top <= hit.bottom && drawn.bottom >= hit.top, 'the card is not level with its marker');
    }
    await page.locator(`#${card} a.zu`).focus();
    await page.keyboard.press('Enter');
    await hash(page, `#${await marker.getAttribute('id')}`);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('svg') !== null), true, 'the focus left the map');
    await context.close();
  });
}

test('a marker\'s name: over every marker but off its own, within the map, hoverable, gone with Escape', testTimeout, async () => {
  for (const options of [phone, laptop]) {
    const { context, page } = await open(options);
    // Every name of the markers shown, each where it shows.
    const placed = await page.evaluate(() => {
      const map = document.querySelector('.karte svg').getBoundingClientRect();
      return [...document.querySelectorAll('svg a.ort')]
        .filter((a) => a.getClientRects().length > 0)
        .map((a) => {
          const name = document.getElementById(a.getAttribute('interestfor'));
          name.showPopover();
          const box = name.getBoundingClientRect();
          const hit = a.querySelector('.hit').getBoundingClientRect();
          name.hidePopover();
          return { id: a.id, map: map.toJSON(), name: box.toJSON(), hit: hit.toJSON() };
        });
    });
    assert.ok(placed.length > 50);
    for (const { id, map, name, hit } of placed) {
      assert.ok(!overlap(name, hit), `${id}: its name covers it`);
      assert.ok(name.left >= map.left - 0.5 && name.right <= map.right + 0.5, `${id}: its name runs past the map`);
    }

    const marker = page.locator('svg a.ort:visible').nth(10);
    const name = page.locator(`#${await marker.getAttribute('interestfor')}`);
    const shown = () => name.evaluate((e) => e.matches(':popover-open'));
    if (options === laptop) {
      await marker.locator('.hit').hover();
      await page.waitForFunction((e) => e.matches(':popover-open'), await name.elementHandle(), { timeout });
      // Drawn over every marker: what the pointer finds at its middle is it.
      const box = await name.boundingBox();
      const top = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('.nm') !== null, [box.x + box.width / 2, box.y + box.height / 2]);
      assert.ok(top, 'the name lies under something');
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
      await page.waitForTimeout(1000);
      assert.ok(await shown(), 'the name goes when the pointer moves onto it');
      await page.keyboard.press('Escape');
      assert.ok(!(await shown()), 'Escape does not hide the name');
    } else {
      await marker.focus();
      await page.waitForFunction((e) => e.matches(':popover-open'), await name.elementHandle(), { timeout });
      await page.keyboard.press('Escape');
      assert.ok(!(await shown()), 'Escape does not hide the name');
    }
    await context.close();
  }
});

test('390 px: counts of at least 11 CSS pixels, circles growing with them', testTimeout, async () => {
  const { context, page } = await open(phone);
  // Each count drawn over the markers at its marker's place.
  const counts = await page.$$eval('svg g.s1 a.ort', (markers) => {
    const figures = new Map([...document.querySelectorAll('svg g.s1.zahlen text')].map((t) => [`${t.getAttribute('x')} ${t.getAttribute('y')}`, t]));
    return markers
      .map((a) => [a, figures.get(`${a.querySelector('circle:not(.ring)').getAttribute('cx')} ${a.querySelector('circle:not(.ring)').getAttribute('cy')}`)])
      .filter(([, figure]) => figure)
      .map(([a, figure]) => {
        const scale = a.getScreenCTM().a;
        return {
          count: Number(figure.textContent),
          px: parseFloat(getComputedStyle(figure).fontSize) * scale,
          r: a.querySelector('circle:not(.ring)').r.baseVal.value * scale,
          // Drawn after every marker, so that no neighbour's circle covers it.
          covered: !(figure.compareDocumentPosition(markers.at(-1)) & Node.DOCUMENT_POSITION_PRECEDING),
        };
      });
  });
  assert.ok(counts.length > 50, `${counts.length} counts found`);
  assert.equal(counts.filter((c) => c.covered).length, 0, 'a count lies under another marker');
  assert.ok(counts.some((c) => c.count >= 1000), 'no count of four figures');
  for (const c of counts) assert.ok(c.px >= 11, `${c.count} at ${c.px.toFixed(1)} px`);
  const sorted = [...counts].sort((a, b) => a.count - b.count);
  for (let i = 1; i < sorted.length; i++) assert.ok(sorted[i].r >= sorted[i - 1].r, `${sorted[i].count} is drawn smaller than ${sorted[i - 1].count}`);
  assert.ok(sorted.at(-1).r > 1.5 * sorted[0].r, 'a few thousand look as a handful');
  await context.close();
});

for (const [name, options] of [
  ['390 px', phone],
  ['1440 px', laptop],
]) {
  for (const colorScheme of ['light', 'dark']) {
    test(`${name}, ${colorScheme}: axe finds nothing against WCAG 2.2 AA`, testTimeout, async () => {
      const { context, page } = await open({ ...options, colorScheme, bypassCSP: true });
      await page.addScriptTag({ path: requirePackage.resolve('axe-core/axe.min.js') });
      const result = await page.evaluate(() =>
        window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } }),
      );
      const violations = result.violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes[0].target})`);
      assert.deepEqual(violations, [], 'axe finds violations');
      if (process.env.SEITE_DOCS && options === phone && colorScheme === 'light') {
        await page.locator('.karte').screenshot({ path: path.join(process.env.SEITE_DOCS, 'mitglieder-390x844.png') });
      }
      await context.close();
    });
  }
}
