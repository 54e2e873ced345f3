// The page's text mirror read back as the screen it shows, and compared with a shared screen
// description (printed by the expected-screens tool as JSON).

// The mirror as the description's form: 25 rows of glyphs, foreground and background PC colour
// numbers as hex digits, and '1' where a cell blinks.
export async function readMirror(page) {
  return page.$$eval('#zelvoria-text > div', (rows) => rows.map((row) => {
    let text = '', fg = '', bg = '', blink = '';
    for (const span of row.children) {
      const glyphs = Array.from(span.textContent);
      text += glyphs.join('');
      fg += Number(span.dataset.fg).toString(16).repeat(glyphs.length);
      bg += Number(span.dataset.bg).toString(16).repeat(glyphs.length);
      blink += (span.dataset.blink !== undefined ? '1' : '0').repeat(glyphs.length);
    }
    return { text, fg, bg, blink };
  }));
}

// The rows where `shown` differs from `expected`, described; empty when it matches.
export function differences(shown, expected) {
  const found = [];
  if (shown.length !== expected.text.length) return [`${shown.length} rows instead of ${expected.text.length}`];
  for (let row = 0; row < shown.length; ++row) {
    const problems = [];
    if (shown[row].text !== expected.text[row]) problems.push(`text ${JSON.stringify(shown[row].text)}`);
    const fgOff = [...expected.fg[row]].findIndex((digit, i) => digit !== '.' && digit !== shown[row].fg[i]);
    if (fgOff >= 0) problems.push(`foreground at column ${fgOff + 1}: ${shown[row].fg[fgOff]} for ${expected.fg[row][fgOff]}`);
    if (shown[row].bg !== expected.bg[row]) problems.push(`background ${shown[row].bg}`);
    if (shown[row].blink !== expected.blink[row]) problems.push(`blink ${shown[row].blink}`);
    if (problems.length > 0) {
      found.push(`row ${row + 1}: ${problems.join('; ')}\n   expected ${JSON.stringify(expected.text[row])}`);
    }
  }
  return found;
}

// Waits until the mirror shows `expected`; throws with the last differences after `timeoutMs`.
export async function waitForScreen(page, expected, name, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  let last = [];
  for (;;) {
    last = differences(await readMirror(page), expected);
    if (last.length === 0) return;
    if (Date.now() > deadline) throw new Error(`the page does not show ${name}:\n${last.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
