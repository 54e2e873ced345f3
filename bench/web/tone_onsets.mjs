// The page's tone onsets at the sink against the instants the program is told they are heard
// (HeardAt): a whole reflex run in the page, answered 300 ms after each stimulus is perceived
// (qa/web/reflex_answerer.js), with a private PulseAudio's sink monitor recorded on the server's
// own timing by zelvoria_timed_monitor_recorder (a native tool of the bench build). The page's
// clock is tied to CLOCK_MONOTONIC by the quickest of many round trips to it; its uncertainty is
// printed with the figures.
//   ZELVORIA_PAGE=build-web/zelvoria.html ZELVORIA_RECORDER=build-bench/bench/zelvoria_timed_monitor_recorder \
//     qa/audio/with_private_pulse.sh node bench/web/tone_onsets.mjs
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { closeBrowser, launchBrowser } from '../../qa/web/browser.mjs';
import { answeredReflexRun, openAtTheMenu } from '../../qa/web/answered_reflex_run.mjs';

const kRate = 48000;
const kAnswerMs = 300;
const kTrials = 20;
// A sample this loud is the tone: the renderer's square is 0.25 high, its first sample past half
// of that within a sample or two of its start.
const kSoundThreshold = 0.05;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * (sorted.length - 1) + 0.5))];
}

// CLOCK_MONOTONIC less performance.now(), in ms, from the quickest of `trips` round trips, and
// half that trip (the tie's uncertainty).
async function clockTie(page, trips = 200) {
  let best = { roundTrip: Infinity, offset: 0 };
  for (let i = 0; i < trips; ++i) {
    const before = monotonicMs();
    const pageMs = await page.evaluate(() => performance.now());
    const after = monotonicMs();
    if (after - before < best.roundTrip) best = { roundTrip: after - before, offset: (before + after) / 2 - pageMs };
  }
  return { offsetMs: best.offset, uncertaintyMs: best.roundTrip / 2 };
}

const dir = mkdtempSync(path.join(tmpdir(), 'zelvoria-onsets-'));
const samplesPath = path.join(dir, 'monitor.raw');
const recorder = spawn(process.env.ZELVORIA_RECORDER, [process.env.ZELVORIA_TEST_SINK, samplesPath], { stdio: ['pipe', 'pipe', 'inherit'] });
let recorderOut = '';
recorder.stdout.on('data', (chunk) => { recorderOut += chunk; });
const recorderDone = new Promise((resolve) => recorder.on('close', resolve));
for (let i = 0; i < 100 && !recorderOut.includes('recording'); ++i) await sleep(50);
if (!recorderOut.includes('recording')) throw new Error('the recorder did not start');

const browser = await launchBrowser();
let heardAtMs, tieBefore, tieAfter;
try {
  const page = await openAtTheMenu(browser);
  tieBefore = await clockTie(page);
  await answeredReflexRun(page, kAnswerMs, kTrials);
  await sleep(1000);  // the closing signal heard
  heardAtMs = await page.evaluate(() => zelvoriaPage.figures.heardAtMs);
  tieAfter = await clockTie(page);
} finally {
  await closeBrowser(browser);
  recorder.stdin.end();
  await recorderDone;
}
const firstFrameMs = Number(recorderOut.trim().split('\n').pop()) / 1e6;
const bytes = readFileSync(samplesPath);
rmSync(dir, { recursive: true, force: true });
const samples = new Float32Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 4));

// Each heard instant on the recording's frames, and the first loud sample from 50 ms before it.
const offsetMs = (tieBefore.offsetMs + tieAfter.offsetMs) / 2;
const late = [];
for (const heard of heardAtMs) {
  const expectedFrame = ((heard + offsetMs) - firstFrameMs) * kRate / 1000;
  let frame = Math.max(0, Math.floor(expectedFrame - 0.05 * kRate));
  const last = Math.min(samples.length, expectedFrame + 0.2 * kRate);
  while (frame < last && Math.abs(samples[frame]) <= kSoundThreshold) ++frame;
  if (frame < last) late.push((frame - expectedFrame) * 1000 / kRate);
}
const fixed = (v) => (v >= 0 ? '+' : '') + v.toFixed(2);
console.log(`tone onsets at the sink against HeardAt over ${late.length} of ${heardAtMs.length} stretches: ` +
  `median ${fixed(percentile(late, 0.5))} ms, p5 ${fixed(percentile(late, 0.05))} ms, p95 ${fixed(percentile(late, 0.95))} ms ` +
  `(page clock tied to the monotonic clock within ${Math.max(tieBefore.uncertaintyMs, tieAfter.uncertaintyMs).toFixed(2)} ms, ` +
  `moved ${(tieAfter.offsetMs - tieBefore.offsetMs).toFixed(2)} ms over the run)`);
