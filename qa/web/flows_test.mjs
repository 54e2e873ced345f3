// The program's flows in the page, as the terminal edition's end-to-end suite walks them: the
// notice and the menu, the hearing test, the vision test, the results table, a reflex run
// cancelled by premature presses, and keys typed ahead of the screens that use them. Each screen
// is read through the text mirror and compared with its shared description (texts, colours,
// blink); a screen the run settles on is one where the program waits for a key with none left.
//   ZELVORIA_PAGE=<zelvoria.html> ZELVORIA_SCREENS_TOOL=<expected_screens_json.js> node --test flows_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, launchBrowser } from './browser.mjs';
import {
  expectEnded, fromTheMenu, openPage, quitFromMenu, reach, screen, settlesOn, settlesOnMenu, shot,
  startReflexRun, startSweep, sweepGlyphs, typeAhead,
} from './page_session.mjs';

// The results table refuses for 2 s, then the menu comes back.
const kRefusalDeadlineMs = 4000;
// The results table grows its bar one glyph a tick (80 glyphs take 4.4 s).
const kTableDeadlineMs = 6000;
// The two-second pause after a warning and the warning sweep before it.
const kWarningDeadlineMs = 4000;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await closeBrowser(browser); });

test('the notice, a key, the menu, then "0" ends the run', async () => {
  const { page, errors } = await openPage(browser);
  await page.keyboard.type('a');
  await settlesOnMenu(page);
  await quitFromMenu(page);
  assert.deepEqual(errors, []);
  await page.close();
});

// The key that ends the notice is used up there, whatever it is.
for (const digit of ['0', '1', '2', '3', '4']) {
  test(`"${digit}" at the notice is no menu choice`, async () => {
    const { page } = await openPage(browser);
    await page.keyboard.type(digit);
    await settlesOnMenu(page);
    await quitFromMenu(page);
    await page.close();
  });
}

test('a key typed ahead of the menu is acted on at once', async () => {
  const { page } = await openPage(browser);
  await typeAhead(page, 'x0');  // one for the notice, one for the menu
  await expectEnded(page);
  await page.close();
});

test('the results refuse right after the start, and the menu comes back without a key', () => fromTheMenu(browser, async (page) => {
  await page.keyboard.type('4');
  await reach(page, 'refusal');
  const refusedAt = Date.now();
  await reach(page, 'menu', 'menu', kRefusalDeadlineMs);
  // A pause of two seconds, not an immediate return.
  assert.ok(Date.now() - refusedAt >= 1500, `refusal shown for ${Date.now() - refusedAt} ms`);
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));

test('a key typed during the refusal is acted on by the menu at once', () => fromTheMenu(browser, async (page) => {
  await page.keyboard.type('4');
  await reach(page, 'refusal');
  await page.keyboard.type('3');
  await settlesOn(page, 'visionInstructions', 'visionInstructions', kRefusalDeadlineMs);
  await page.keyboard.type('a');
  await settlesOn(page, 'visionChart');
  await page.keyboard.type('b');
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));

test('the vision test: instructions, an arrow, the chart, a key, the menu', () => fromTheMenu(browser, async (page) => {
  await page.keyboard.type('3');
  await settlesOn(page, 'visionInstructions');
  await page.keyboard.press('ArrowUp');
  await settlesOn(page, 'visionChart');
  await page.keyboard.type('x');
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));

test('a key after some sweep glyphs gives their limit, and the results table shows it', () => fromTheMenu(browser, async (page) => {
  await startSweep(page, 12);
  await shot(page, 'hearingSweep');
  await page.keyboard.type('c');
  // The result's prompt on row 22; the sweep ends at the step whose key test found the key, that
  // step's glyph included.
  const prompt = Array.from(screen('hearingResult', 100).text[21]).slice(12, 64).join('');
  await page.waitForFunction((text) => document.querySelector('#zelvoria-text').children[21].textContent.includes(text),
    { timeout: 5000, polling: 10 }, prompt);
  const limitHz = (await sweepGlyphs(page)) * 100;
  assert.ok(limitHz >= 1200, `hearing limit ${limitHz} Hz`);
  await settlesOn(page, screen('hearingResult', limitHz), 'hearingResult', 0);
  await page.keyboard.type('d');
  await settlesOnMenu(page);
  await page.keyboard.type('4');
  await settlesOn(page, screen('resultsTable', limitHz, ' 0.0000', ' 0.0000'), 'resultsTable', kTableDeadlineMs);
  await page.keyboard.type('e');
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));

// Keys queued in one burst: each wait uses up one key and acts on the next at once.
// The screen each settles on, by name, with the values of a screen that takes them.
const kTypedAhead = [
  { name: 'the vision instructions', keys: '3a', settlesOn: 'visionChart' },
  { name: 'both vision screens', keys: '3ab', settlesOn: 'menu' },
  { name: 'the vision test twice over', keys: '3ab3ab', settlesOn: 'menu' },
  { name: 'the hearing instructions', keys: '2a', settlesOn: 'hearingStart' },
  // The third key is waiting when the sweep starts: its first key test stops it at 100 Hz.
  { name: 'the hearing sweep, stopped at once', keys: '2abc', settlesOn: 'hearingResult', values: [100] },
  { name: 'the reflex instructions', keys: '1a', settlesOn: 'reflexStart' },
];
for (const typed of kTypedAhead) {
  test(`keys typed ahead through ${typed.name} are each used once by the waits that follow`, () => fromTheMenu(browser, async (page) => {
    await typeAhead(page, typed.keys);
    const expected = typed.values ? screen(typed.settlesOn, ...typed.values) : typed.settlesOn;
    await settlesOn(page, expected, typed.settlesOn);
  }));
}

test('the sweep stopped at once stores the lowest limit', () => fromTheMenu(browser, async (page) => {
  await typeAhead(page, '2abcd');
  await settlesOnMenu(page);
  await page.keyboard.type('4');
  const table = screen('resultsTable', 100, ' 0.0000', ' 0.0000');
  assert.ok(table.text.some((row) => row.includes('MUY BAJO')));
  await settlesOn(page, table, 'resultsTable', kTableDeadlineMs);
  await page.keyboard.type('e');
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));

// The keys come where the terminal edition's test sends them, told here by the mirror: a screen
// once shown was presented just before its wait began (the pause before a trial, the pause after
// a warning, both of two seconds), and the program reads the key only at that wait, after it has
// dropped the keys it should.
test('the fourth premature press cancels the reflex run, which stores nothing', () => fromTheMenu(browser, async (page) => {
  await startReflexRun(page);
  await page.keyboard.type('x');  // in the pause before the first trial
  for (let warning = 1; warning <= 3; ++warning) {
    // The trial clears the screen (seen at the first mutation of the mirror that shows it), finds
    // the key waiting, and warns; the key comes in the pause.
    await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.trim() === '',
      { timeout: kWarningDeadlineMs, polling: 'mutation' });
    await reach(page, 'warning', 'warning', kWarningDeadlineMs).catch((error) => {
      throw new Error(`warning ${warning}: ${error.message}`);
    });
    await page.keyboard.type('x');
  }
  // The fourth warning gives way to the cancel screen at once, which waits for a new key.
  await settlesOn(page, 'cancel', 'cancel', kWarningDeadlineMs);
  await page.keyboard.type('y');
  await settlesOnMenu(page);
  await page.keyboard.type('4');
  await reach(page, 'refusal');
  await reach(page, 'menu', 'menu', kRefusalDeadlineMs);
  await settlesOnMenu(page);
  await quitFromMenu(page);
}));
