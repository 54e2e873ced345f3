// Debian's Chromium, headless, driven by puppeteer-core: nothing is downloaded, the browser is the
// one installed (ZELVORIA_CHROMIUM, or chromium on PATH). Sound stays on (puppeteer's default
// mutes it) and may start without a gesture, for the tests that listen to it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function chromiumPath() {
  if (process.env.ZELVORIA_CHROMIUM) return process.env.ZELVORIA_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

const profiles = new WeakMap();

// The window of a page whose pictures are taken: its canvas at the PC's own 720x400.
export const kPictureViewport = { width: 720, height: 440 };

export async function launchBrowser({ width = 1000, height = 600 } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'zelvoria-chromium-'));
  const args = [
    '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox; the tests' users are not root elsewhere.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, ignoreDefaultArgs: ['--mute-audio'],
    defaultViewport: { width, height },
  });
  profiles.set(browser, profile);
  return browser;
}

// Closes the browser, then removes its profile (Chromium writes there until it has exited).
export async function closeBrowser(browser) {
  await browser.close();
  rmSync(profiles.get(browser), { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
