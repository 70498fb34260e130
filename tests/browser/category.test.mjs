// index.html of a list in three categories (lokator-liste --kategorie), in
// headless Chromium: the legend's counts are those of the table and add up
// to the lines on the map; unchecking a category hides exactly its markers
// and its entries, "nur diese" shows it alone, both from the keyboard too;
// axe finds nothing against WCAG 2.2 AA on a phone and a laptop, light and
// dark.
//
// Set by run.sh: SEITE_CATEGORIES (the folder of the map run and the page),
// SEITE_CATEGORY_TABLE (the table the list was made of, its last column the
// category), SEITE_DEPS, SEITE_CHROMIUM; SEITE_DOCS, when set, gets the
// screenshot.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { browserForTests, env, newContext, requirePackage } from './support.mjs';

const folder = env('SEITE_CATEGORIES');
const url = pathToFileURL(path.join(folder, 'index.html')).href;
const timeout = 10_000;
const testTimeout = { timeout: 180_000 };
const holder = browserForTests(testTimeout);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const laptop = { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 };

// The rows of each category in the table, in the order they first come.
const expected = new Map();
for (const row of fs.readFileSync(env('SEITE_CATEGORY_TABLE'), 'utf8').trim().split('\n').slice(1)) {
  const category = row.split(';').at(-1);
  expected.set(category, (expected.get(category) ?? 0) + 1);
}

async function open(options) {
  const context = await newContext(holder.browser, options, timeout);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  return { context, page };
}

// Per category (by its number on the page): its markers and list entries
// in the DOM and those shown, and the lines the shown markers count.
const census = (page) =>
  page.evaluate(() => {
    // An SVG element in a hidden group still says it is visible; it has no box.
    const shown = (e) => e.getClientRects().length > 0 && e.checkVisibility();
    const count = (selector, visible) =>
      [...document.querySelectorAll(selector)].filter((e) => !visible || shown(e)).length;
    const lines = (n) =>
      [...document.querySelectorAll(`a.ort.ka${n}`)]
        .filter(shown)
        .reduce((sum, e) => sum + Number(/· (\d+) Einträge/.exec(e.querySelector('title').textContent)?.[1] ?? 1), 0);
    const result = {};
    for (let n = 1; document.getElementById(`fk${n}`); ++n) {
      result[n] = {
        markers: count(`a.ort.ka${n}`, false),
        shownMarkers: count(`a.ort.ka${n}`, true),
        entries: count(`.orte > li.ka${n}`, false),
        shownEntries: count(`.orte > li.ka${n}`, true),
        shownLines: lines(n),
      };
    }
    return result;
  });

const legendEntries = (page) =>
  page.$$eval('.kategorien input[type=checkbox]', (boxes) =>
    boxes.map((box) => {
      const [, name, count] = /^\s*(.+) · (\d+)$/.exec(box.labels[0].textContent);
      return { id: box.id, name, count: Number(count) };
    }),
  );

test('the legend names each category with the count of its rows, and the counts add up to the map', testTimeout, async () => {
  const { context, page } = await open(phone);
  const legend = await legendEntries(page);
  assert.deepEqual(
    Object.fromEntries(legend.map((entry) => [entry.name, entry.count])),
    Object.fromEntries(expected),
  );
  const all = await census(page);
  legend.forEach((entry, i) => assert.equal(all[i + 1].shownLines, entry.count, `${entry.name}: its markers' lines`));
  const ids = await page.$$eval('[id]', (all) => all.map((e) => e.id));
  assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), [], 'no id twice');
  const placed = await page.$eval('#orte + p', (p) => Number(/(\d+) davon auf der Karte/.exec(p.textContent)[1]));
  assert.equal(legend.reduce((sum, entry) => sum + entry.count, 0), placed);
  if (process.env.SEITE_DOCS) {
    // The legend and the map, as the README shows them.
    const top = await page.locator('.kategorien').boundingBox();
    const map = await page.locator('.karte').boundingBox();
    await page.screenshot({
      path: path.join(process.env.SEITE_DOCS, 'kategorien-390.png'),
      clip: { x: 0, y: top.y - 8, width: 390, height: map.y + map.height - top.y + 16 },
    });
  }
  await context.close();
});

test('the page with its filter is valid HTML', testTimeout, async () => {
  const { HtmlValidate } = requirePackage('html-validate');
  const validator = new HtmlValidate({ extends: ['html-validate:recommended', 'html-validate:document'] });
  const report = await validator.validateFile(path.join(folder, 'index.html'));
  const messages = report.results.flatMap((r) => r.messages.map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
  assert.deepEqual(messages, []);
});

test('unchecking a category hides exactly its markers and entries; "nur diese" shows it alone', testTimeout, async () => {
  for (const options of [phone, laptop]) {
    const { context, page } = await open(options);
    const before = await census(page);
    const categories = Object.keys(before);
    assert.equal(categories.length, 3);
    for (const n of categories) {
      assert.ok(before[n].markers > 0 && before[n].entries > 0, `category ${n} has markers and entries`);
      assert.ok(before[n].shownMarkers > 0, `category ${n} shows markers`);
      assert.equal(before[n].shownEntries, before[n].entries, `category ${n}: every entry is shown`);
    }
    for (const n of categories) {
      await page.uncheck(`#fk${n}`);
      const after = await census(page);
      for (const m of categories) {
        const hidden = m === n;
        assert.equal(after[m].shownMarkers, hidden ? 0 : before[m].shownMarkers, `${options.viewport.width}: markers of ${m}`);
        assert.equal(after[m].shownEntries, hidden ? 0 : before[m].entries, `${options.viewport.width}: entries of ${m}`);
        assert.equal(after[m].markers, before[m].markers, 'the markers stay in the page');
      }
      await page.check(`#fk${n}`);
      assert.deepEqual(await census(page), before, `category ${n} is back`);
    }
    for (const n of categories) {
      await page.check(`#nur${n}`);
      const alone = await census(page);
      for (const m of categories) {
        assert.equal(alone[m].shownMarkers, m === n ? before[m].shownMarkers : 0, `nur ${n}: markers of ${m}`);
        assert.equal(alone[m].shownEntries, m === n ? before[m].entries : 0, `nur ${n}: entries of ${m}`);
      }
    }
    await page.check('#nur0');
    assert.deepEqual(await census(page), before, '"alle ausgewählten" shows every category again');
    await context.close();
  }
});

test('where markers of several categories overlap, a bar shows their shares and each card names the others', testTimeout, async () => {
  const { context, page } = await open(phone);
  // Berlin holds lines of all three groups.
  const mixed = await page.$$eval('.s1 a.ort', (markers) =>
    markers
      .map((marker) => ({ card: document.getElementById(marker.getAttribute('href').slice(1)), marker }))
      .filter(({ card }) => card.textContent.includes('Hier auch'))
      .map(({ card }) =>
        [...card.querySelectorAll('p > span.kat a')].map((a) => ({
          named: Number(/· (\d+)$/.exec(a.textContent)[1]),
          counted: Number(
            /· (\d+) Einträge/.exec(document.querySelector(`a.ort[href="${a.getAttribute('href')}"] title`).textContent)?.[1] ?? 1,
          ),
          category: [...a.parentElement.classList].find((c) => /^ka\d$/.test(c)),
        })),
      ),
  );
  assert.ok(mixed.length >= 3, 'the three markers at Berlin name each other');
  for (const others of mixed) for (const other of others) assert.equal(other.named, other.counted);
  assert.equal(await page.locator('.s1 .mix').count(), 3, "one bar with a share for each group");
  await page.uncheck('#fk1');
  assert.equal(await page.locator('.s1 .mix.ka1').evaluate((e) => e.getClientRects().length), 0);
  await context.close();
});

test('the filter is used from the keyboard', testTimeout, async () => {
  const { context, page } = await open(laptop);
  const before = await census(page);
  const focused = () => page.evaluate(() => document.activeElement?.id ?? '');
  const tabTo = async (id) => {
    for (let i = 0; i < 12 && (await focused()) !== id; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), id, `Tab reaches #${id}`);
  };
  await tabTo('fk2');
  await page.keyboard.press('Space');
  assert.equal((await census(page))[2].shownMarkers, 0, 'Space unchecks the second category');
  await page.keyboard.press('Space');
  assert.deepEqual(await census(page), before);
  // The choice of "nur diese" is one group: Tab reaches its checked one,
  // the arrows move it.
  await tabTo('nur0');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), 'nur1');
  const alone = await census(page);
  assert.equal(alone[1].shownMarkers, before[1].shownMarkers);
  assert.equal(alone[2].shownMarkers + alone[3].shownMarkers, 0, 'the arrow chose "nur diese" of the first');
  await context.close();
});

test('axe finds nothing against WCAG 2.2 AA at 390 and 1440 px, light and dark', testTimeout, async () => {
  const axe = requirePackage.resolve('axe-core/axe.min.js');
  for (const options of [phone, laptop])
    for (const colorScheme of ['light', 'dark']) {
      // The page's policy lets no script run; axe is brought in past it.
      const { context, page } = await open({ ...options, colorScheme, bypassCSP: true });
      await page.uncheck('#fk3');
      await page.addScriptTag({ path: axe });
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, {
          runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(violations, [], `${options.viewport.width} px, ${colorScheme}`);
      await context.close();
    }
});
