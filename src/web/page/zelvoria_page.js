// The page's side of the web edition: the 80x25 canvas and its text mirror, the key events, the
// waits that give the browser its thread back, the Web Audio context and the lines under the
// screen. The program's C++ calls these through src/web/page_bridge.cpp; it keeps every rule of
// what the keys, screens and tones mean, this script only carries them.
var zelvoriaPage = (function () {
  'use strict';

  const kColumns = 80;
  const kRows = 25;
  // The PC's text cells are 9 by 16 pixels of a 720x400 display, whatever the window's size.
  const kCellWidth = 9;
  const kCellHeight = 16;
  // The PC blinks text 16 frames on and 16 off at 70 frames a second.
  const kBlinkHalfPeriodMs = 16 * 1000 / 70;
  // Nested timeouts are clamped to 4 ms: a wait is timed out to this much before its end, then
  // finished in MessageChannel hops, which are not.
  const kCoarseMarginMs = 5;
  // The page's own subset of DejaVu Sans Mono (in its shell), the same letters everywhere.
  const kFontFamily = '"ZelvoriaMono", monospace';

  const canvas = document.getElementById('zelvoria-screen');
  const statusLine = document.getElementById('zelvoria-status');
  const mirror = document.getElementById('zelvoria-text');
  const context2d = canvas.getContext('2d', { alpha: false });

  let palette = [];   // CSS colours of PC colours 0 to 15
  let glyphs = [];    // the character each code shows
  let cells = new Uint8Array(kColumns * kRows * 4);  // code, foreground, background, blink
  let anyBlink = false;
  let blinkHidden = false;
  let blinkTimer = 0;
  let paintPromise = null;
  let ended = false;
  let presents = 0;  // screens presented, for the tests and tools that follow the run

  // ---- Box-drawing, block and shade glyphs, drawn as geometry so that they join at any size.
  // Each line glyph gives the weight of its arm up, right, down and left: 0 none, 1 single, 2 double.
  const kBoxArms = {
    179: '1010', 180: '1011', 181: '1012', 182: '2021', 183: '0021', 184: '0012', 185: '2022',
    186: '2020', 187: '0022', 188: '2002', 189: '2001', 190: '1002', 191: '0011', 192: '1100',
    193: '1101', 194: '0111', 195: '1110', 196: '0101', 197: '1111', 198: '1210', 199: '2120',
    200: '2200', 201: '0220', 202: '2202', 203: '0222', 204: '2220', 205: '0202', 206: '2222',
    207: '1202', 208: '2101', 209: '0212', 210: '0121', 211: '2100', 212: '1200', 213: '0210',
    214: '0120', 215: '2121', 216: '1212', 217: '1001', 218: '0110',
  };
  const kShadeCoverage = { 176: 0.25, 177: 0.5, 178: 0.75 };

  function columnX(column) { return Math.round(column * canvas.width / kColumns); }
  function rowY(row) { return Math.round(row * canvas.height / kRows); }

  // Arms: [up, right, down, left]. Lines are pixel-aligned rectangles, so neighbours meet exactly.
  function drawBox(arms, x0, y0, x1, y1) {
    const w = x1 - x0, h = y1 - y0;
    const t = Math.max(1, Math.round(w / kCellWidth));          // one PC pixel
    const g = Math.max(t + 1, Math.round(w * 2 / kCellWidth));  // a double line's offset from the centre
    const cx = x0 + Math.floor((w - t) / 2), cy = y0 + Math.floor((h - t) / 2);
    const up = arms[0], right = arms[1], down = arms[2], left = arms[3];
    const rect = (x, y, rw, rh) => { if (rw > 0 && rh > 0) context2d.fillRect(x, y, rw, rh); };
    // Where a line of an arm ends at the crossing, as an offset from the centre line across it;
    // `toward` is -1 for an arm up or left, +1 down or right. A double arm's line on one side stops
    // at the near line of a double arm on that side, runs on into the opposite arm, or turns a
    // corner at the far line of a double arm on the other side; a single arm runs on, stops at
    // the near line of a double line passing across, or meets a double corner's far line.
    const end = (weight, side, otherSide, opposite, toward) => {
      if (weight === 1) {
        if (opposite > 0) return 0;
        if (Math.max(side, otherSide) < 2) return 0;
        return side > 0 && otherSide > 0 ? toward * g : -toward * g;
      }
      if (side === 2) return toward * g;
      if (opposite > 0) return 0;
      if (otherSide === 2) return -toward * g;
      return 0;
    };
    const vertical = (x, toward, e) => {
      if (toward < 0) rect(x, y0, t, cy + e + t - y0);
      else rect(x, cy + e, t, y1 - (cy + e));
    };
    const horizontal = (y, toward, e) => {
      if (toward < 0) rect(x0, y, cx + e + t - x0, t);
      else rect(cx + e, y, x1 - (cx + e), t);
    };
    // (No destructuring here or anywhere in this script: Debian's emcc optimiser drops it.)
    const verticals = [[up, -1, down], [down, 1, up]];
    for (let i = 0; i < 2; ++i) {
      const weight = verticals[i][0], toward = verticals[i][1], opposite = verticals[i][2];
      if (weight === 1) vertical(cx, toward, end(1, left, right, opposite, toward));
      if (weight === 2) {
        vertical(cx - g, toward, end(2, left, right, opposite, toward));
        vertical(cx + g, toward, end(2, right, left, opposite, toward));
      }
    }
    const horizontals = [[left, -1, right], [right, 1, left]];
    for (let i = 0; i < 2; ++i) {
      const weight = horizontals[i][0], toward = horizontals[i][1], opposite = horizontals[i][2];
      if (weight === 1) horizontal(cy, toward, end(1, up, down, opposite, toward));
      if (weight === 2) {
        horizontal(cy - g, toward, end(2, up, down, opposite, toward));
        horizontal(cy + g, toward, end(2, down, up, opposite, toward));
      }
    }
  }

  function drawGlyph(code, x0, y0, x1, y1) {
    const arms = kBoxArms[code];
    if (arms !== undefined) { drawBox(Array.from(arms, Number), x0, y0, x1, y1); return; }
    const w = x1 - x0, h = y1 - y0;
    const halfW = Math.round(w / 2), halfH = Math.round(h / 2);
    switch (code) {
      case 219: context2d.fillRect(x0, y0, w, h); return;                      // full block
      case 220: context2d.fillRect(x0, y0 + halfH, w, h - halfH); return;      // lower half
      case 221: context2d.fillRect(x0, y0, halfW, h); return;                  // left half
      case 222: context2d.fillRect(x0 + halfW, y0, w - halfW, h); return;      // right half
      case 223: context2d.fillRect(x0, y0, w, halfH); return;                  // upper half
      case 0: case 32: case 255: return;
    }
    const coverage = kShadeCoverage[code];
    if (coverage !== undefined) {
      // The dot pattern's share of the foreground, even at sizes where dots would beat.
      context2d.globalAlpha = coverage;
      context2d.fillRect(x0, y0, w, h);
      context2d.globalAlpha = 1;
      return;
    }
    context2d.fillText(glyphs[code], x0 + w / 2, y0 + h / 2 + h * 0.06);
  }

  function drawCell(index) {
    const column = index % kColumns, row = (index / kColumns) | 0;
    const x0 = columnX(column), x1 = columnX(column + 1), y0 = rowY(row), y1 = rowY(row + 1);
    const at = index * 4;
    context2d.fillStyle = palette[cells[at + 2]];
    context2d.fillRect(x0, y0, x1 - x0, y1 - y0);
    if (cells[at + 3] !== 0 && blinkHidden) return;
    context2d.fillStyle = palette[cells[at + 1]];
    drawGlyph(cells[at], x0, y0, x1, y1);
  }

  function setFont() {
    const cellW = canvas.width / kColumns, cellH = canvas.height / kRows;
    // DejaVu Sans Mono's advance is 0.6 em: the letters fill the cell's width and most of its height.
    const size = Math.min(cellH * 0.95, cellW / 0.6);
    context2d.font = size.toFixed(2) + 'px ' + kFontFamily;
    context2d.textAlign = 'center';
    context2d.textBaseline = 'middle';
  }

  function drawAll() {
    setFont();
    for (let i = 0; i < kColumns * kRows; ++i) drawCell(i);
  }

  function fitToWindow() {
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth, height = Math.max(kRows, window.innerHeight - statusLine.offsetHeight);
    const scale = Math.min(width / (kColumns * kCellWidth), height / (kRows * kCellHeight));
    const cssWidth = Math.max(kColumns, Math.floor(kColumns * kCellWidth * scale));
    const cssHeight = Math.max(kRows, Math.floor(kRows * kCellHeight * scale));
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.width = Math.round(cssWidth * ratio);
    canvas.height = Math.round(cssHeight * ratio);
    drawAll();
  }

  // A new pixel ratio (the window moved to another screen, a zoom) fires no resize of its own.
  function followPixelRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', () => { fitToWindow(); followPixelRatio(); }, { once: true });
  }

  // The mirror: one element a row, each a run of spans of one colour with the PC colour numbers.
  function updateMirror() {
    const rows = [];
    for (let row = 0; row < kRows; ++row) {
      const element = document.createElement('div');
      let span = null, key = '';
      for (let column = 0; column < kColumns; ++column) {
        const at = (row * kColumns + column) * 4;
        const runKey = cells[at + 1] + '/' + cells[at + 2] + '/' + cells[at + 3];
        if (span === null || runKey !== key) {
          span = document.createElement('span');
          span.dataset.fg = String(cells[at + 1]);
          span.dataset.bg = String(cells[at + 2]);
          if (cells[at + 3] !== 0) span.dataset.blink = '';
          element.appendChild(span);
          key = runKey;
          span.textContent = '';
        }
        span.textContent += glyphs[cells[at]];
      }
      rows.push(element);
    }
    mirror.replaceChildren(...rows);
  }

  function followBlink() {
    if (anyBlink && blinkTimer === 0) {
      blinkTimer = setInterval(() => {
        blinkHidden = !blinkHidden;
        for (let i = 0; i < kColumns * kRows; ++i) if (cells[i * 4 + 3] !== 0) drawCell(i);
      }, kBlinkHalfPeriodMs);
    } else if (!anyBlink && blinkTimer !== 0) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
      blinkHidden = false;
    }
  }

  function present(newCells) {
    const previous = cells;
    presents += 1;
    cells = Uint8Array.from(newCells);
    anyBlink = false;
    for (let i = 0; i < kColumns * kRows; ++i) {
      const at = i * 4;
      if (cells[at + 3] !== 0) anyBlink = true;
      if (previous[at] !== cells[at] || previous[at + 1] !== cells[at + 1] || previous[at + 2] !== cells[at + 2] ||
          previous[at + 3] !== cells[at + 3]) {
        drawCell(i);
      }
    }
    followBlink();
    updateMirror();
    // The frame with these cells is painted after the next animation frame's callbacks.
    paintPromise = new Promise((resolve) => requestAnimationFrame(() => { paintPromise = null; resolve(); }));
  }

  // ---- Keys: queued as "key\tcode\tmodifiers" for the program to read in its own time.
  const keyEvents = [];
  let sleeping = null;  // the wait under way: { onSound, forKey, finish }

  function onKeyDown(event) {
    if (ended || event.isComposing || event.metaKey) return;
    startAudio();  // a key is a user gesture: the only moment a context may start
    event.preventDefault();
    const modifiers = (event.shiftKey ? 's' : '') + (event.altKey ? 'a' : '') + (event.ctrlKey ? 'c' : '');
    keyEvents.push(event.key + '\t' + event.code + '\t' + modifiers);
    if (sleeping !== null) sleeping.finish();
  }

  function takeKeyEvent() { return keyEvents.length > 0 ? keyEvents.shift() : null; }

  // ---- Waits.
  const hops = new MessageChannel();
  let hopTask = null;
  hops.port1.onmessage = () => { const task = hopTask; hopTask = null; if (task !== null) task(); };

  function whenShown(resolve) {
    // A hidden page holds the run: its waits end only once it is shown again.
    if (!document.hidden) { resolve(); return; }
    const shown = () => {
      if (document.hidden) return;
      document.removeEventListener('visibilitychange', shown);
      resolve();
    };
    document.addEventListener('visibilitychange', shown);
  }

  // `forKey`: the program waits for a key and nothing else (its sound may still wake it to work).
  function sleep(untilMs, onSound, forKey) {
    return new Promise((resolve) => {
      let timer = 0;
      const state = {
        onSound,
        forKey: forKey === true,
        finish: () => {
          if (sleeping !== state) return;
          sleeping = null;
          clearTimeout(timer);
          hopTask = null;
          whenShown(resolve);
        },
      };
      sleeping = state;
      if (keyEvents.length > 0) { state.finish(); return; }
      if (untilMs === Infinity) return;
      const fine = () => {
        if (sleeping !== state) return;
        if (performance.now() >= untilMs) { state.finish(); return; }
        hopTask = fine;
        hops.port2.postMessage(0);
      };
      const coarseMs = untilMs - performance.now() - kCoarseMarginMs;
      if (coarseMs > 0) timer = setTimeout(fine, coarseMs);
      else fine();
    });
  }

  // ---- Sound.
  let audio = null;
  // What the sound did, for the tests and the figures: chunks handed over, those already late, and
  // the least time any chunk had left before the context reached it.
  // heardAtMs: when the program was told the latest stretches' first tones are heard.
  const kHeardAtKept = 64;
  const figures = { chunks: 0, lateChunks: 0, frames: 0, leastLeadSeconds: Infinity, heardAtMs: [] };

  function noteHeardAt(pageMs) {
    if (figures.heardAtMs.length === kHeardAtKept) figures.heardAtMs.shift();
    figures.heardAtMs.push(pageMs);
  }

  // Put to sleep between tones, and until a start or a wake-up has brought fresh timestamps.
  let audioAsleep = false;
  let audioWaking = false;
  // A context's output timestamp describes what it played before it last stopped until it has
  // rendered again: a start or a wake-up is over once the timestamp is of a context time past the
  // one it started from (or, bounded, after a second whatever it says).
  const kFreshTimestampBoundMs = 1000;

  function runAudio() {
    audioWaking = true;
    const from = audio.currentTime;
    const askedAt = performance.now();
    // Whatever the program waits for, it looks again: a context running with nothing to play
    // is put to sleep after a quiet second, the one the first key starts included.
    const woken = () => {
      audioWaking = false;
      if (sleeping !== null) sleeping.finish();
    };
    const whenFresh = () => {
      const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
      const fresh = stamp && stamp.performanceTime > 0 && stamp.contextTime > from;
      if (fresh || performance.now() - askedAt > kFreshTimestampBoundMs) woken();
      else setTimeout(whenFresh, 5);
    };
    audio.resume().then(whenFresh, woken);
  }

  function startAudio() {
    if (audio !== null) return;
    try {
      audio = new AudioContext({ latencyHint: 'interactive' });
    } catch (error) {
      audio = { state: 'failed' };
      return;
    }
    audio.onstatechange = () => { if (sleeping !== null && sleeping.onSound) sleeping.finish(); };
    runAudio();
  }

  function audioState() {
    if (audio === null || audio.state === 'failed' || audio.state === 'closed') return 0;
    return audioAsleep || audioWaking || audio.state !== 'running' ? 1 : 2;
  }

  function sleepAudio() {
    audioAsleep = true;
    audio.suspend().catch(() => {});
  }

  function wakeAudio() {
    audioAsleep = false;
    runAudio();
  }

  function audioTimes() {
    if (audioState() !== 2) return null;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      return [audio.currentTime, stamp.contextTime, stamp.performanceTime, audio.sampleRate];
    }
    // Before the first timestamp: what is rendered now is heard after the stated latencies.
    const latencyMs = ((audio.baseLatency || 0) + (audio.outputLatency || 0)) * 1000;
    return [audio.currentTime, audio.currentTime, performance.now() + latencyMs, audio.sampleRate];
  }

  function playAudio(samples, firstFrame) {
    const buffer = audio.createBuffer(1, samples.length, audio.sampleRate);
    buffer.copyToChannel(samples, 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    const when = firstFrame / audio.sampleRate;
    const now = audio.currentTime;
    figures.chunks += 1;
    figures.frames += samples.length;
    figures.leastLeadSeconds = Math.min(figures.leastLeadSeconds, when - now);
    if (when >= now) {
      source.start(when);
    } else {
      // Late: what is still to come plays at its own time, the rest is lost.
      figures.lateChunks += 1;
      if (now - when < buffer.duration) source.start(now, now - when);
    }
  }

  // ---- Lines under the screen, and the end.
  function showStatus(text) { statusLine.textContent = text; fitToWindow(); }

  function showEnd(text) {
    ended = true;
    cells = new Uint8Array(kColumns * kRows * 4);
    for (let i = 0; i < kColumns * kRows; ++i) cells[i * 4] = 32;
    anyBlink = false;
    followBlink();
    updateMirror();
    showStatus(text);
    document.body.dataset.ended = '';
  }

  function setUp(colours, codeGlyphs) {
    palette = Array.from(colours, (rgb) => '#' + rgb.toString(16).padStart(6, '0'));
    glyphs = Array.from(codeGlyphs, (point) => String.fromCodePoint(point));
    for (let i = 0; i < kColumns * kRows; ++i) { cells[i * 4] = 32; cells[i * 4 + 1] = 7; }
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', fitToWindow);
    followPixelRatio();
    fitToWindow();
    // The embedded font is decoded in the background: what was drawn before is drawn again in it.
    document.fonts.load('16px ' + kFontFamily).then(drawAll, () => {});
    updateMirror();
  }

  // An error the program did not catch (a trap in its WebAssembly among them) shows its message
  // rather than leaving a frozen screen.
  window.addEventListener('error', (event) => showEnd(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => showEnd(String(event.reason)));

  return {
    setUp, present, takeKeyEvent, sleep, audioState, audioTimes, playAudio, sleepAudio, wakeAudio,
    showStatus, showEnd, figures, noteHeardAt,
    painted: () => paintPromise === null ? Promise.resolve() : paintPromise,
    presentCount: () => presents,
    // The program asleep until a key, with none left to read: it has used up every key it had.
    awaitingKey: () => sleeping !== null && sleeping.forKey && keyEvents.length === 0,
    paintPending: () => paintPromise !== null,
    audioContext: () => audio,
  };
})();
