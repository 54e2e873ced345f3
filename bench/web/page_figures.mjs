// The web page's figures in Debian's Chromium, headless (bench/run.sh web prints them): start to
// the notice painted, present to paint, and what the page costs while it waits at the menu (the
// processor time of the browser's processes over 10 s, and the timers, animation frames and
// MessageChannel hops the page asked for meanwhile: the goal is none). Run it under
// qa/audio/with_private_pulse.sh for a page whose audio context reaches a sound server.
//   ZELVORIA_PAGE=build-web/zelvoria.html node bench/web/page_figures.mjs [loads]
import { readFileSync, readdirSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { closeBrowser, launchBrowser } from '../../qa/web/browser.mjs';

const loads = Number(process.argv[2] ?? 10);
const kTrips = 30;           // vision trips from the menu, three presents each
const kIdleSeconds = 10;
const pageUrl = pathToFileURL(process.env.ZELVORIA_PAGE).href;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * (sorted.length - 1) + 0.5))];
}
const describe = (values) => `median ${percentile(values, 0.5).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms, ` +
  `worst ${Math.max(...values).toFixed(1)} ms (${values.length})`;

// Put into each page before its own script: every present noted with the animation frame after it
// (the frame that shows it is painted once that frame's callbacks have run), and a count of every
// timer, animation frame and MessageChannel message the page asks for.
function instrument() {
  window.zelvoriaBench = { presentToFrameMs: [], noticeFrameMs: null, asked: { timeouts: 0, intervals: 0, frames: 0, hops: 0 } };
  const bench = window.zelvoriaBench;
  const count = (object, name, counter) => {
    const original = object[name];
    object[name] = function (...args) { bench.asked[counter] += 1; return original.apply(this, args); };
  };
  const frame = window.requestAnimationFrame.bind(window);
  count(window, 'setTimeout', 'timeouts');
  count(window, 'setInterval', 'intervals');
  count(window, 'requestAnimationFrame', 'frames');
  count(MessagePort.prototype, 'postMessage', 'hops');
  let page;
  Object.defineProperty(window, 'zelvoriaPage', {
    configurable: true,
    get: () => page,
    set: (value) => {
      const present = value.present;
      value.present = (cells) => {
        const at = performance.now();
        present(cells);
        const notice = bench.noticeFrameMs === null && document.getElementById('zelvoria-text').textContent.includes('IMPORTANTE');
        frame(() => {
          const painted = performance.now();
          bench.presentToFrameMs.push(painted - at);
          if (notice) bench.noticeFrameMs = painted;
        });
      };
      page = value;
    },
  });
}

// The processor time (user and system, in clock ticks) of a process and everything under it.
function treeTicks(rootPid) {
  const stats = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(cmdline)?.[1] ?? 'browser';
      stats.set(Number(entry), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), type });
    } catch { /* gone meanwhile */ }
  }
  const byType = {};
  const add = (pid) => {
    const s = stats.get(pid);
    byType[s.type] = (byType[s.type] ?? 0) + s.ticks;
    for (const [child, c] of stats) if (c.ppid === pid) add(child);
  };
  if (stats.has(rootPid)) add(rootPid);
  return byType;
}

async function untilText(page, text) {
  for (let i = 0; i < 500; ++i) {
    if (await page.evaluate((t) => document.getElementById('zelvoria-text')?.textContent.includes(t) ?? false, text)) return;
    await sleep(10);
  }
  throw new Error(`the page never shows "${text}"`);
}
// Asked from outside (no timer of the page's own): until the program waits for a key, none left.
async function untilAwaitingKey(page) {
  for (let i = 0; i < 500; ++i) {
    if (await page.evaluate(() => zelvoriaPage.awaitingKey())) return;
    await sleep(10);
  }
  throw new Error('the program never waits for a key');
}

const browser = await launchBrowser();
try {
  const noticeMs = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(instrument);
    await page.goto(pageUrl);
    await untilText(page, 'IMPORTANTE');
    await untilAwaitingKey(page);
    noticeMs.push(await page.evaluate(() => zelvoriaBench.noticeFrameMs));
    await page.close();
  }
  console.log(`start to the notice painted (navigation start to the frame after it is presented): ${describe(noticeMs)}`);

  const page = await browser.newPage();
  await page.evaluateOnNewDocument(instrument);
  await page.goto(pageUrl);
  await untilText(page, 'IMPORTANTE');
  await untilAwaitingKey(page);
  await page.keyboard.press('Enter');  // starts the audio context, as a user's first key does
  await untilText(page, 'OPCIONES');
  await untilAwaitingKey(page);
  await page.evaluate(() => { zelvoriaBench.presentToFrameMs = []; });
  for (let trip = 0; trip < kTrips; ++trip) {
    for (const key of ['3', 'a', 'b']) {
      await page.keyboard.type(key);
      await untilAwaitingKey(page);
    }
  }
  await sleep(100);
  const presents = await page.evaluate(() => zelvoriaBench.presentToFrameMs);
  console.log(`present to paint (a screen presented to the animation frame after it, ${kTrips} vision trips): ${describe(presents)}`);

  // At the menu, waiting for a key: first what a start or a tone left behind settles (the audio
  // context's start, its sleep after a quiet second), then the cost of 10 s of waiting.
  await sleep(1500);
  await untilAwaitingKey(page);
  await page.evaluate(() => { for (const key in zelvoriaBench.asked) zelvoriaBench.asked[key] = 0; });
  const rootPid = browser.process().pid;
  const before = treeTicks(rootPid);
  await sleep(kIdleSeconds * 1000);
  const after = treeTicks(rootPid);
  const asked = await page.evaluate(() => zelvoriaBench.asked);
  const audioState = await page.evaluate(() => zelvoriaPage.audioContext()?.state ?? 'none');
  const tick = 100;  // clock ticks a second (USER_HZ)
  const parts = Object.keys(after).map((type) => {
    const ms = ((after[type] - (before[type] ?? 0)) * 1000) / tick;
    return `${type} ${(ms / kIdleSeconds / 10).toFixed(2)} %`;
  });
  const total = Object.keys(after).reduce((sum, type) => sum + after[type] - (before[type] ?? 0), 0);
  console.log(`processor time at the menu over ${kIdleSeconds} s (audio context ${audioState}): ` +
    `${((total * 1000) / tick / kIdleSeconds / 10).toFixed(2)} % of a core in all (${parts.join(', ')})`);
  console.log(`asked by the page at the menu over ${kIdleSeconds} s: ${asked.timeouts} timeouts, ${asked.intervals} intervals, ` +
    `${asked.frames} animation frames, ${asked.hops} MessageChannel hops`);
} finally {
  await closeBrowser(browser);
}
