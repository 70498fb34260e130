// The loads bench/seite.sh prints: index.html (the first argument) and, when
// PEER names it, the page of the same places made with the script map
// library, each the median of 5 fresh loads on a phone and a desktop, at full
// speed and with the CPU slowed 4 times; then what a screen reader finds of
// index.html's list and whether its height holds while it is scrolled.
// Set by seite.sh: DEPS (playwright-core), CHROMIUM, PEER (may be empty).
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(process.env.DEPS + '/package.json');
const { chromium } = require('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM,
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
});

const windows = [
  { name: 'phone 390 x 844', options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: 'desktop 1440 x 900', options: { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 } },
];
const runs = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One fresh load in a new context: the load event, and the first frame
// painted after it, both from the navigation's start.
async function load(file, options, slowdown) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  if (slowdown > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  }
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  const times = await page.evaluate(
    () =>
      new Promise((done) =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            const [entry] = performance.getEntriesByType('navigation');
            done({ load: entry.loadEventEnd - entry.startTime, settled: performance.now() - entry.startTime });
          }),
        ),
      ),
  );
  await context.close();
  return times;
}

async function measure(file, options, slowdown) {
  const all = [];
  for (let run = 0; run < runs; run++) all.push(await load(file, options, slowdown));
  return { load: median(all.map((t) => t.load)), settled: median(all.map((t) => t.settled)) };
}

const pages = [['index.html', process.argv[2]], ...(process.env.PEER ? [['peer', process.env.PEER]] : [])];
const ms = (t) => `${Math.round(t)} ms`;
for (const { name, options } of windows) {
  for (const slowdown of [1, 4]) {
    const found = {};
    for (const [label, file] of pages) found[label] = await measure(file, options, slowdown);
    const cpu = slowdown > 1 ? `, CPU / ${slowdown}` : '';
    let text = `${name}${cpu}: index.html load ${ms(found['index.html'].load)}, settled ${ms(found['index.html'].settled)}`;
    if (found.peer) {
      const ratio = (what) => (found['index.html'][what] / found.peer[what]).toFixed(2);
      text += `; peer load ${ms(found.peer.load)}, settled ${ms(found.peer.settled)}; ratio ${ratio('load')} load, ${ratio('settled')} settled`;
    }
    console.log(text + ` (median of ${runs})`);
  }
}

// What a screen reader finds of the list, and whether the page's height
// holds while it is scrolled to its end.
const context = await browser.newContext(windows[0].options);
const page = await context.newPage();
await page.goto(pathToFileURL(process.argv[2]).href, { waitUntil: 'load' });
const tree = async () => {
  const cdp = await context.newCDPSession(page);
  return (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored);
};
const links = async () => {
  const names = (await tree()).filter((n) => n.role?.value === 'link').map((n) => n.name?.value ?? '');
  return new Set(names.filter((name) => name.startsWith('Mitglied '))).size;
};
// A long list folds its entries' lines, a press on a summary away.
const folds = (await tree()).filter((n) => n.role?.value === 'DisclosureTriangle').length;
const listed = await page.$$eval('.orte a[href^="https:"]', (a) => new Set(a.map((e) => e.textContent)).size);
const height = () => page.evaluate(() => document.documentElement.scrollHeight);
const [atLoad, tallAtLoad] = [await links(), await height()];
await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
await page.waitForTimeout(500);
console.log(`accessibility tree: ${atLoad} of the list's ${listed} linked labels at load, ${await links()} at its end` +
  (folds > 0 ? `, the others in ${folds} folded entries` : '') +
  `; page height ${tallAtLoad} px at load, ${await height()} px at the end`);
await browser.close();
