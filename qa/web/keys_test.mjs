// Every key the terminal edition reads, sent to the page as real key events, checked where the
// program shows what a key does: at the vision instructions one press gives the chart and no more
// (a press read as two keys would skip the chart, one read as none would keep the instructions),
// at the chart it gives the menu, and at the menu a key that is no choice redraws the exact menu
// and leaves nothing half-read. Keys that are no key of the PC's are not read at all; the page
// keeps every key it reads from the browser (no scrolling, no shortcuts).
//   ZELVORIA_PAGE=<zelvoria.html> ZELVORIA_SCREENS_TOOL=<expected_screens_json.js> node --test keys_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, launchBrowser } from './browser.mjs';
import {
  codePage, expectEnded, openPage, presentCount, quitFromMenu, screens, settlesOn, settlesOnMenu, toMenu,
} from './page_session.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await closeBrowser(browser); });

// A key of puppeteer's layout (its key codes and text, as a keyboard gives them) with modifiers
// held around it.
function layoutKey(name, key, ...modifiers) {
  return {
    name,
    send: async (page) => {
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
    },
  };
}

// A key that puppeteer's US layout lacks (a Spanish keyboard's ñ, AltGr's €), as the browser's
// input pipeline receives it from the keyboard: key, place and the text it types.
function typedKey(name, key, code, { alt = false, ctrl = false, text = key } = {}) {
  return {
    name,
    send: async (page) => {
      const session = await page.createCDPSession();
      const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0);
      await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text, unmodifiedText: text, modifiers });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers });
      await session.detach();
    },
  };
}

const kReadKeys = [
  layoutKey('a letter', 'KeyA'),
  layoutKey('a capital letter', 'KeyZ', 'Shift'),
  layoutKey('Space', 'Space'),
  layoutKey('a digit that is no choice', 'Digit7'),
  layoutKey('a punctuation mark', 'Slash', 'Shift'),
  layoutKey('a tilde', 'Backquote', 'Shift'),
  typedKey('ñ', 'ñ', 'Semicolon'),
  typedKey('á', 'á', 'Quote'),
  typedKey('Ç', 'Ç', 'Backslash'),
  typedKey('£', '£', 'Digit3', { alt: true, ctrl: true }),
  typedKey('a character outside the code page (read as "?")', '€', 'KeyE', { alt: true, ctrl: true }),
  layoutKey('Enter', 'Enter'),
  layoutKey('Ctrl+Enter', 'Enter', 'Control'),
  layoutKey('Alt+Enter', 'Enter', 'Alt'),
  layoutKey('the keypad\'s Enter', 'NumpadEnter'),
  layoutKey('Escape', 'Escape'),
  layoutKey('Backspace', 'Backspace'),
  layoutKey('Ctrl+Backspace', 'Backspace', 'Control'),
  layoutKey('Alt+Backspace', 'Backspace', 'Alt'),
  layoutKey('Tab', 'Tab'),
  layoutKey('Shift+Tab', 'Tab', 'Shift'),
  layoutKey('Ctrl+A', 'KeyA', 'Control'),
  layoutKey('Up', 'ArrowUp'),
  layoutKey('Down', 'ArrowDown'),
  layoutKey('Left', 'ArrowLeft'),
  layoutKey('Right', 'ArrowRight'),
  layoutKey('Ctrl+Right', 'ArrowRight', 'Control'),
  layoutKey('Alt+Left', 'ArrowLeft', 'Alt'),
  layoutKey('Shift+Up', 'ArrowUp', 'Shift'),
  layoutKey('Home', 'Home'),
  layoutKey('End', 'End'),
  layoutKey('Page Up', 'PageUp'),
  layoutKey('Page Down', 'PageDown'),
  layoutKey('Ctrl+Page Down', 'PageDown', 'Control'),
  layoutKey('Insert', 'Insert'),
  layoutKey('Delete', 'Delete'),
  layoutKey('Ctrl+Delete', 'Delete', 'Control'),
  layoutKey('the keypad\'s 5 without Num Lock', 'Clear'),
  layoutKey('the keypad\'s 3 without Num Lock (Page Down)', 'Numpad3'),
  ...Array.from({ length: 12 }, (_, i) => layoutKey(`F${i + 1}`, `F${i + 1}`)),
  layoutKey('Shift+F1', 'F1', 'Shift'),
  layoutKey('Ctrl+F5', 'F5', 'Control'),
  layoutKey('Alt+F3', 'F3', 'Alt'),
  layoutKey('Shift+F12', 'F12', 'Shift'),
  layoutKey('Alt+letter', 'KeyX', 'Alt'),
  layoutKey('Alt+1, no choice', 'Digit1', 'Alt'),
  layoutKey('Alt+0, no choice', 'Digit0', 'Alt'),
  layoutKey('Alt+minus', 'Minus', 'Alt'),
];

// Records, for the test, whether the page took each key from the browser: its listener runs
// first, so a listener of the window added later sees the verdict.
async function noteDefaults(page) {
  await page.evaluate(() => {
    window.zelvoriaKeysSeen = [];
    window.addEventListener('keydown', (event) => window.zelvoriaKeysSeen.push([event.key, event.defaultPrevented]));
  });
}
async function keysNotTaken(page) {
  return page.evaluate(() => {
    const notTaken = window.zelvoriaKeysSeen.filter((seen) => !seen[1]).map((seen) => seen[0]);
    window.zelvoriaKeysSeen = [];
    return notTaken;
  });
}

test('each key the program reads answers a wait once and is no menu choice; the page takes it', async (t) => {
  const { page, errors } = await openPage(browser);
  await toMenu(page);
  await noteDefaults(page);
  for (const key of kReadKeys) {
    await t.test(key.name, async () => {
      await page.keyboard.type('3');
      await settlesOn(page, 'visionInstructions');
      await key.send(page);
      await settlesOn(page, 'visionChart');
      await key.send(page);
      await settlesOnMenu(page);
      const presented = await presentCount(page);
      await key.send(page);
      await page.waitForFunction((count) => zelvoriaPage.presentCount() > count, { timeout: 5000, polling: 10 }, presented);
      await settlesOnMenu(page);
      assert.deepEqual(await keysNotTaken(page), [], 'key events the page left to the browser');
    });
  }
  // The keypad's digits (Num Lock on) are the menu's digits.
  await t.test('the keypad\'s digits choose', async () => {
    const keypadThree = typedKey('3', '3', 'Numpad3');
    await keypadThree.send(page);
    await settlesOn(page, 'visionInstructions');
    await keypadThree.send(page);
    await settlesOn(page, 'visionChart');
    await keypadThree.send(page);
    await settlesOnMenu(page);
    await typedKey('0', '0', 'Numpad0').send(page);
    await expectEnded(page);
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// Every printable character of code page 437 (codes 32 to 126 and 128 to 255), typed as real key
// events of a keyboard that has it, is read as one key: five at a time go through five vision
// trips ("3", the character at the instructions, the character again at the chart), and the
// screens presented meanwhile must be exactly the instructions, the chart and the menu, trip after
// trip (a character dropped or read twice would shift them).
test('every printable character of the code page is read as one key', async () => {
  const codes = [...Array(256).keys()].filter((code) => code >= 32 && code !== 127);
  const characters = codes.map((code) => String.fromCodePoint(codePage[code]));
  const { page } = await openPage(browser);
  await toMenu(page);
  await page.evaluate(() => {
    const present = zelvoriaPage.present;
    window.zelvoriaPresented = [];
    zelvoriaPage.present = (cells) => {
      present(cells);
      window.zelvoriaPresented.push(document.getElementById('zelvoria-text').textContent);
    };
  });
  const names = new Map(['visionInstructions', 'visionChart', 'menu'].map((name) => [screens[name].text.join(''), name]));
  const session = await page.createCDPSession();
  const type = async (character) => {
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character, unmodifiedText: character });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
  };
  for (let from = 0; from < characters.length; from += 5) {
    const group = characters.slice(from, from + 5);
    for (const character of group) {
      await page.keyboard.type('3');
      await type(character);
      await type(character);
    }
    await settlesOnMenu(page);
    const presented = await page.evaluate(() => window.zelvoriaPresented.splice(0));
    const shown = presented.map((text) => names.get(text) ?? 'another screen').filter((name, i, all) => i === 0 || name !== all[i - 1]);
    assert.deepEqual(shown, group.flatMap(() => ['visionInstructions', 'visionChart', 'menu']),
      `the characters ${JSON.stringify(group.join(''))} (codes ${codes.slice(from, from + 5).join(', ')})`);
  }
  await session.detach();
  await quitFromMenu(page);
  await page.close();
});

// Events of keys that no PC key stands for: a modifier alone, a dead key (the accent before the
// letter it goes on), Caps Lock. Each is followed by one key that is read: the chart comes, and
// stays.
const kUnreadKeys = [
  layoutKey('Shift alone', 'ShiftLeft'),
  layoutKey('Ctrl alone', 'ControlLeft'),
  layoutKey('Alt alone', 'AltLeft'),
  layoutKey('AltGr alone', 'AltRight'),
  layoutKey('the Windows key alone', 'MetaLeft'),
  layoutKey('Caps Lock', 'CapsLock'),
  typedKey('a dead key', 'Dead', 'BracketLeft', { text: '' }),
];

test('key events that are no key of the PC are not read', async (t) => {
  const { page } = await openPage(browser);
  await toMenu(page);
  for (const key of kUnreadKeys) {
    await t.test(key.name, async () => {
      await page.keyboard.type('3');
      await settlesOn(page, 'visionInstructions');
      await key.send(page);
      await page.keyboard.type('x');
      await settlesOn(page, 'visionChart');
      await page.keyboard.type('x');
      await settlesOnMenu(page);
    });
  }
  await quitFromMenu(page);
  await page.close();
});

// With the page made scrollable, the keys that scroll a page leave it where it is while the
// program runs; once the run has ended the page reads no keys, and the same keys scroll it (the
// page could scroll all along).
test('the arrows, page keys and Space do not scroll the page', async () => {
  const { page } = await openPage(browser);
  await toMenu(page);
  await page.evaluate(() => {
    document.body.style.overflow = 'auto';
    document.documentElement.style.height = 'auto';
    document.body.style.height = 'auto';
    const spacer = document.createElement('div');
    spacer.style.height = '5000px';
    document.body.appendChild(spacer);
  });
  const scrolled = () => page.evaluate(() => window.scrollY);
  for (const key of ['ArrowDown', 'PageDown', 'Space', 'End']) {
    await page.keyboard.press(key);
    await settlesOnMenu(page);
    assert.equal(await scrolled(), 0, `${key} scrolled the page`);
  }
  await quitFromMenu(page);
  await page.keyboard.press('End');
  await page.waitForFunction(() => window.scrollY > 0, { timeout: 2000 });
  await page.close();
});
