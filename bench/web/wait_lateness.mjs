// How late the page's waits end against its own clock: 200 waits of 5 to 54 ms through the
// page's timeout-then-MessageChannel scheme, once the program has ended (so nothing else waits).
// performance.now() is coarsened to 0.1 ms in a page without cross-origin isolation.
//   ZELVORIA_PAGE=build-web/zelvoria.html node bench/web/wait_lateness.mjs
import { pathToFileURL } from 'node:url';
import { closeBrowser, launchBrowser } from '../../qa/web/browser.mjs';

const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(process.env.ZELVORIA_PAGE).href);
  await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.includes('IMPORTANTE'));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.includes('OPCIONES'));
  await page.keyboard.type('0');
  await page.waitForSelector('body[data-ended]');
  const late = await page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < 200; ++i) {
      const target = performance.now() + 5 + (i % 50);
      await zelvoriaPage.sleep(target, false);
      out.push(performance.now() - target);
    }
    return out.sort((a, b) => a - b);
  });
  const at = (p) => late[Math.floor(p * (late.length - 1))].toFixed(2);
  console.log(`wait lateness over ${late.length} waits: median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${at(1)} ms`);
} finally {
  await closeBrowser(browser);
}
