// What the page's end-to-end tests share: the shared screen descriptions (printed by the
// expected-screens tool), a page opened from file:// as a user opens it and followed through its
// text mirror, keys as real key events or typed ahead in one burst, a screen the run settles on,
// the end of the run, and the README's pictures when they are asked for.
//   ZELVORIA_PAGE          the page (zelvoria.html)
//   ZELVORIA_SCREENS_TOOL  the expected-screens tool (zelvoria_expected_screens_json.js)
//   ZELVORIA_WEB_SCREENSHOTS=1 with ZELVORIA_WEB_SCREENSHOT_DIR=<dir>: each screen reached is also
//                          saved there once as web-<name>.png, the canvas alone at the PC's 720x400
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { kPictureViewport } from './browser.mjs';
import { differences, readMirror, waitForScreen } from './text_mirror.mjs';

const pageUrl = pathToFileURL(process.env.ZELVORIA_PAGE).href;
const screensTool = process.env.ZELVORIA_SCREENS_TOOL;
export const kEndedLine = 'El programa ha terminado. Vuelva a cargar la página para empezar de nuevo.';

// The screens that take no value, by name (the tool's list).
export const screens = JSON.parse(execFileSync(process.execPath, [screensTool], { encoding: 'utf8' }));

// The code point each of the 256 codes of the code page shows.
export const codePage = JSON.parse(execFileSync(process.execPath, [screensTool, 'codePage'], { encoding: 'utf8' }));

// One screen of a family that takes values, e.g. screen('hearingResult', 1200).
const familyScreens = new Map();
export function screen(family, ...values) {
  const key = JSON.stringify([family, ...values]);
  if (!familyScreens.has(key)) {
    familyScreens.set(key, JSON.parse(execFileSync(process.execPath, [screensTool, family, ...values.map(String)],
      { encoding: 'utf8' })));
  }
  return familyScreens.get(key);
}

const screenshotDir = process.env.ZELVORIA_WEB_SCREENSHOTS ? process.env.ZELVORIA_WEB_SCREENSHOT_DIR : undefined;
const taken = new Set();

// The canvas as web-<name>.png, once a run; written whole under another name first, as another
// test file may be saving the same screen.
export async function shot(page, name) {
  if (!screenshotDir || taken.has(name)) return;
  taken.add(name);
  mkdirSync(screenshotDir, { recursive: true });
  const picture = await (await page.$('#zelvoria-screen')).screenshot();
  const file = path.join(screenshotDir, `web-${name}.png`);
  writeFileSync(`${file}.${process.pid}`, picture);
  renameSync(`${file}.${process.pid}`, file);
}

// Waits for a screen (a name of the fixed list, or a description with the name to report), and
// keeps its picture when asked to.
export async function reach(page, expected, name, timeoutMs = 5000) {
  const description = typeof expected === 'string' ? screens[expected] : expected;
  const shown = name ?? expected;
  await waitForScreen(page, description, shown, timeoutMs);
  await shot(page, shown);
}

export async function presentCount(page) { return page.evaluate(() => zelvoriaPage.presentCount()); }

// Until the program is asleep waiting for a key, with every key it was sent used up.
export async function untilAwaitingKey(page, timeoutMs = 5000) {
  await page.waitForFunction(() => zelvoriaPage.awaitingKey(), { timeout: timeoutMs, polling: 10 });
}

// The screen appears exactly, the program then waits for a key with none left, and the screen is
// still exactly that: the key that led here was used up once, and nothing else was pending.
export async function settlesOn(page, expected, name, timeoutMs = 5000) {
  await reach(page, expected, name, timeoutMs);
  await untilAwaitingKey(page, timeoutMs);
  await reach(page, expected, name, 0);
}

export const settlesOnMenu = (page) => settlesOn(page, 'menu');

// A page of its own, at the notice; `errors` collects the script errors it reports.
export async function openPage(browser, { width = 1000, height = 600, deviceScaleFactor = 1 } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (screenshotDir) await page.setViewport(kPictureViewport);
  else await page.setViewport({ width, height, deviceScaleFactor });
  await page.goto(pageUrl);
  await reach(page, 'notice');
  return { page, errors };
}

export async function toMenu(page) {
  await page.keyboard.press('Enter');
  await reach(page, 'menu');
}

// A fresh page taken to the menu, `steps` on it, no script error on the way, and the page closed.
export async function fromTheMenu(browser, steps, options) {
  const { page, errors } = await openPage(browser, options);
  await toMenu(page);
  await steps(page);
  assert.deepEqual(errors, []);
  await page.close();
}

// Keys typed faster than the program reads them: the events of every character of `keys` queued
// in one go, before the program looks at any, as a burst of bytes reaches the terminal edition.
export async function typeAhead(page, keys) {
  await page.evaluate((text) => {
    for (const character of text) {
      const code = /[a-z]/i.test(character) ? `Key${character.toUpperCase()}`
        : /[0-9]/.test(character) ? `Digit${character}` : '';
      window.dispatchEvent(new KeyboardEvent('keydown', { key: character, code, cancelable: true }));
    }
  }, keys);
}

// Ctrl held with a key, as real key events.
export async function pressWithCtrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// The hearing sweep's bar glyphs on rows 12 to 14 of a mirror reading.
function glyphsIn(rows) {
  return rows.slice(11, 14).reduce((sum, row) => sum + Array.from(row.text).filter((g) => g === '▐').length, 0);
}
export async function sweepGlyphs(page) { return glyphsIn(await readMirror(page)); }

// From the menu: "2", its instructions, a key, the start prompt, a key, and the sweep running with
// at least `glyphs` bar glyphs (a step lasts two ticks: about nine glyphs a second), the screen
// as described for as many glyphs as it shows.
export async function startSweep(page, glyphs) {
  await page.keyboard.type('2');
  await reach(page, 'hearingInstructions');
  await page.keyboard.type('a');
  await reach(page, 'hearingStart');
  await page.keyboard.type('b');
  await page.waitForFunction((least) => Array.from(document.querySelector('#zelvoria-text').textContent)
    .filter((g) => g === '▐').length >= least, { timeout: 5000 + 150 * glyphs, polling: 10 }, glyphs);
  const rows = await readMirror(page);
  assert.deepEqual(differences(rows, screen('hearingSweep', glyphsIn(rows))), []);
}

// From the menu: "1", its instructions, a key, the start prompt, a key, and "¿ PREPARADO ?" shown
// for the pause before the first trial.
export async function startReflexRun(page) {
  await page.keyboard.type('1');
  await reach(page, 'reflexInstructions');
  await page.keyboard.type('a');
  await reach(page, 'reflexStart');
  await page.keyboard.type('b');
  await reach(page, 'ready');
}

// The run has ended: the line under the screen says so, and the screen is cleared.
export async function expectEnded(page, timeoutMs = 5000) {
  await page.waitForSelector('body[data-ended]', { timeout: timeoutMs });
  assert.equal(await page.$eval('#zelvoria-status', (e) => e.textContent), kEndedLine);
  const rows = await readMirror(page);
  assert.equal(rows.length, 25);
  for (const row of rows) assert.equal(row.text.trim(), '', 'the screen is cleared at the end');
}

// "0" at the menu ends the run.
export async function quitFromMenu(page) {
  await page.keyboard.type('0');
  await expectEnded(page);
}

export { readMirror, waitForScreen };
