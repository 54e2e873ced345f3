// Ctrl+C and Ctrl+Break in the page, as real key events: at every kind of wait the run ends at
// once with nothing more presented, the screen cleared and the line under it saying so; no other
// key is needed.
//   ZELVORIA_PAGE=<zelvoria.html> ZELVORIA_SCREENS_TOOL=<expected_screens_json.js> node --test interruption_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, launchBrowser } from './browser.mjs';
import {
  expectEnded, openPage, presentCount, pressWithCtrl, reach, screen, startReflexRun, startSweep, toMenu,
} from './page_session.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await closeBrowser(browser); });

async function toVisionInstructions(page) {
  await toMenu(page);
  await page.keyboard.type('3');
  await reach(page, 'visionInstructions');
}

async function toReadyPause(page) {
  await toMenu(page);
  await startReflexRun(page);
}

// Every kind of wait: for a key (notice, menu, instructions, chart, the answer of a trial), a
// pause (the ready pause, the refusal of the results table) and the tone queue (the sweep).
const kPlaces = [
  { name: 'the notice', reach: async () => {} },
  { name: 'the menu', reach: toMenu },
  { name: 'the vision instructions', reach: toVisionInstructions },
  {
    name: 'the eye chart',
    reach: async (page) => {
      await toVisionInstructions(page);
      await page.keyboard.type(' ');
      await reach(page, 'visionChart');
    },
  },
  {
    name: 'the pause of the results refusal',
    reach: async (page) => {
      await toMenu(page);
      await page.keyboard.type('4');
      await reach(page, 'refusal');
    },
  },
  { name: 'the pause before the first trial', reach: toReadyPause },
  {
    name: 'the answer of a trial',  // the first trial of a run is always visual, at row 11, column 9
    reach: async (page) => {
      await toReadyPause(page);
      await reach(page, screen('stimulusBlock', 11, 9), 'stimulusBlock', 5000);
    },
  },
  {
    name: 'the hearing sweep',
    reach: async (page) => {
      await toMenu(page);
      await startSweep(page, 3);
    },
    writesMeanwhile: true,  // the sweep goes on writing its bar until the key reaches it
  },
];

// Browsers name Ctrl+Break "Pause" with Ctrl held (or "Cancel").
const kInterrupts = [
  { name: 'Ctrl+C', send: (page) => pressWithCtrl(page, 'KeyC') },
  { name: 'Ctrl+Break', send: (page) => pressWithCtrl(page, 'Pause') },
];

for (const place of kPlaces) {
  for (const interrupt of kInterrupts) {
    test(`${interrupt.name} at ${place.name} ends the run at once`, async () => {
      const { page, errors } = await openPage(browser);
      await place.reach(page);
      const presented = await presentCount(page);
      await interrupt.send(page);
      await expectEnded(page);
      if (!place.writesMeanwhile) assert.equal(await presentCount(page), presented, 'a screen was presented after the key');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
}
