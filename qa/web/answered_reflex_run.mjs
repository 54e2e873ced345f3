// A whole reflex run in the page answered by reflex_answerer.js, as the reflex test and the page's
// tone figures (bench/web/tone_onsets.mjs) run it: the page opened, the notice's key (which starts
// the audio context), the answerer put in, "1", both instructions, and the summary waited for.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { kPictureViewport } from './browser.mjs';

export async function waitForText(page, text, timeout = 10000) {
  await page.waitForFunction((t) => document.querySelector('#zelvoria-text').textContent.includes(t), { timeout }, text);
}

// At the menu, the audio context started by the notice's key.
export async function openAtTheMenu(browser) {
  const page = await browser.newPage();
  if (process.env.ZELVORIA_WEB_SCREENSHOTS) await page.setViewport(kPictureViewport);
  await page.goto(pathToFileURL(process.env.ZELVORIA_PAGE).href);
  await waitForText(page, 'IMPORTANTE');
  await page.keyboard.press('Enter');
  await waitForText(page, 'OPCIONES');
  return page;
}

// From the menu to the summary, each of `trials` stimuli answered `answerMs` after it is perceived;
// what the answerer counted (window.zelvoriaAnswerer).
export async function answeredReflexRun(page, answerMs, trials) {
  const answerer = readFileSync(new URL('./reflex_answerer.js', import.meta.url), 'utf8');
  await page.evaluate(`(${answerer})(${answerMs}, ${trials})`);
  await page.keyboard.type('1');
  await waitForText(page, 'Pulse para continuar');
  await page.keyboard.press('Enter');
  await waitForText(page, 'comenzar el test');
  await page.keyboard.press('Enter');
  // Twenty trials of one to two seconds' wait, an answer and half a second's reading each.
  await waitForText(page, 'estímulos visuales', 90000).catch(async (error) => {
    const answered = await page.evaluate(() => window.zelvoriaAnswerer);
    throw new Error(`no summary after ${JSON.stringify(answered)}: ${error.message}`);
  });
  return page.evaluate(() => window.zelvoriaAnswerer);
}
