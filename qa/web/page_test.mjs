// The web page itself in Debian's Chromium, opened from file:// as a user opens it: the canvas (the
// PC colours exactly, box-drawing lines that join without seams at any pixel ratio) and the run
// held while the page is hidden. The flows, the keys and the interruptions have files of their
// own (flows_test.mjs, keys_test.mjs, interruption_test.mjs); page_session.mjs says what they share.
//   ZELVORIA_PAGE=<zelvoria.html> ZELVORIA_SCREENS_TOOL=<expected_screens_json.js> node --test page_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { fromTheMenu, reach, readMirror, screens } from './page_session.mjs';

// The PC's 16 text colours, 0xRRGGBB.
const kPcColours = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await closeBrowser(browser); });

// Each cell of the canvas as the colours of its pixels.
async function cellPixels(page, row, column) {
  return page.evaluate((r, c) => {
    const canvas = document.getElementById('zelvoria-screen');
    const x0 = Math.round(c * canvas.width / 80), x1 = Math.round((c + 1) * canvas.width / 80);
    const y0 = Math.round(r * canvas.height / 25), y1 = Math.round((r + 1) * canvas.height / 25);
    const data = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return { width: x1 - x0, height: y1 - y0, pixels };
  }, row, column);
}

// At whole and fractional pixel ratios: cells then differ in width by a device pixel, where seams
// and notches would show. Each page opens at its ratio: a ratio emulated on an open page changes
// without the events a real screen change fires.
for (const ratio of [1, 1.5, 2]) {
  test(`the canvas draws box lines in the PC colours, joined across cells without seams (pixel ratio ${ratio})`, () => fromTheMenu(browser, async (page) => {
    await page.setViewport({ width: 1000, height: 600, deviceScaleFactor: ratio });
    // The canvas follows the new ratio: drawn at the device's own pixels.
    await page.waitForFunction((r) => {
      const canvas = document.getElementById('zelvoria-screen');
      return canvas.width === Math.round(canvas.getBoundingClientRect().width * r);
    }, { timeout: 2000 }, ratio);
    const menu = screens.menu;
    // The menu's double-line top edges: every cell of a run of '═' has the same full-width lines.
    let checked = 0;
    for (let row = 0; row < 25; ++row) {
      const glyphs = Array.from(menu.text[row]);
      for (let column = 0; column < 80; ++column) {
        if (!'═║╔╗╚╝╟╢─'.includes(glyphs[column])) continue;
        const foreground = kPcColours[parseInt(menu.fg[row][column], 16)];
        const background = kPcColours[parseInt(menu.bg[row][column], 16)];
        const cell = await cellPixels(page, row, column);
        const others = cell.pixels.filter((p) => p !== foreground && p !== background);
        assert.equal(others.length, 0, `row ${row + 1} column ${column + 1}: ${glyphs[column]} has pixels in other colours`);
        assert.ok(cell.pixels.includes(foreground), `row ${row + 1} column ${column + 1}: ${glyphs[column]} is not drawn`);
        if (glyphs[column] === '═' || glyphs[column] === '─') {
          // Its lines are whole pixel rows of the foreground, from edge to edge, so they meet the
          // neighbours' lines.
          const lines = [];
          for (let y = 0; y < cell.height; ++y) {
            const line = cell.pixels.slice(y * cell.width, (y + 1) * cell.width);
            if (line.includes(foreground)) {
              assert.ok(line.every((p) => p === foreground), `row ${row + 1} column ${column + 1}: a gap in the line`);
              lines.push(y);
            }
          }
          assert.ok(lines.length > 0);
        }
        checked += 1;
      }
    }
    assert.ok(checked > 40, `only ${checked} box cells found`);
  }, { deviceScaleFactor: ratio }));
}


// The hearing sweep's bar, one glyph a step, on row 12.
async function barLength(page) {
  const rows = await readMirror(page);
  return Array.from(rows[11].text).filter((glyph) => glyph === '▐').length;
}

test('the run holds while the page is hidden and goes on when it is shown again', () => fromTheMenu(browser, async (page) => {
  await page.keyboard.type('2');
  await reach(page, 'hearingInstructions');
  await page.keyboard.press('Enter');
  await reach(page, 'hearingStart');
  await page.keyboard.press('Enter');  // the sweep: a step every two ticks, with no key
  await page.waitForFunction(() => document.querySelector('#zelvoria-text').children[11].textContent.includes('▐'));
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.hidden), true);
  // A step under way when the page was hidden may still show; then nothing for a second, which
  // the sweep would fill with nine steps.
  await new Promise((resolve) => setTimeout(resolve, 300));
  const hidden = await barLength(page);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await barLength(page), hidden, 'the sweep went on while the page was hidden');
  await page.bringToFront();
  await page.waitForFunction((length) => Array.from(document.querySelector('#zelvoria-text').children[11].textContent)
    .filter((glyph) => glyph === '▐').length > length + 3, { timeout: 5000 }, hidden);
  await other.close();
}));
