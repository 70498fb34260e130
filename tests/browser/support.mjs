// What both browser tests need: the settings run.sh gives them, the npm
// packages it installed, and Chromium started as this machine allows.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';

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
