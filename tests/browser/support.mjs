// What both browser tests need: the settings run.sh gives them, the npm
// packages it installed, and Chromium started as this machine allows.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';

export const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is not set: run this test through tests/browser/run.sh`);
  return value;
};

// A package of those run.sh installed into SEITE_DEPS.
export const requirePackage = createRequire(path.join(env('SEITE_DEPS'), 'package.json'));

// As root Chromium starts only without its sandbox; the other flags keep it
// from reaching for a network that the tests do not have.
export const launchChromium = () =>
  requirePackage('playwright-core').chromium.launch({
    executablePath: env('SEITE_CHROMIUM'),
    headless: true,
    timeout: 60_000,
    args: [
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--force-color-profile=srgb',
    ],
  });

// One browser for all the tests of a file: started before the first,
// closed after the last; `holder.browser` is it.
export function browserForTests(testOptions) {
  const holder = {};
  before(async () => {
    holder.browser = await launchChromium();
  }, testOptions);
  after(async () => {
    await holder.browser?.close();
  }, testOptions);
  return holder;
}

// A context whose outside links are answered here, since the places' links
// lead off the machine.
export async function newContext(browser, options, timeout) {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(timeout);
  await context.route(/^https?:/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<!DOCTYPE html><title>Ort</title>' }),
  );
  return context;
}

// Opens `url` in `page` and gives back every URL it requested while loading.
export async function openRecording(page, url) {
  const requested = [];
  const listener = (request) => requested.push(request.url());
  page.on('request', listener);
  await page.goto(url, { waitUntil: 'load' });
  page.off('request', listener);
  return requested;
}

// WCAG's relative luminance of a CSS colour "rgb(r, g, b)".
export const luminance = (css) => {
  const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
export const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};
