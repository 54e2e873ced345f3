// The page's tones through a private PulseAudio (run under qa/audio/with_private_pulse.sh): the
// hearing sweep, recorded from the null sink's monitor, is one unbroken stretch of tones two
// ticks long each, rising by 100 Hz from 100 Hz, in pitch, no louder than one tone (no chunk
// played twice over another) and with no gap where two chunks meet. The context is started by the
// notice's key, as a user's is.
//   ZELVORIA_PAGE=<zelvoria.html> with_private_pulse.sh node --test sound_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { kRecordingRate, longestQuiet, pitchHz, soundingSpan } from './recorded_tones.mjs';

const kToneSeconds = 2 * 65536 / 1193180;  // two ticks
// The renderer's square peaks at 0.25, 0.295 with its band-limited edges' overshoot (seen here);
// two chunks sounding over each other would pass 0.45.
const kMostPeak = 0.36;
// Samples quieter than 0.01 in a row: a square crosses zero in a sample or two, so a run this
// long inside the stretch is a hole between chunks.
const kLongestQuietInside = 8;
// Tones fully heard before the sweep is stopped (a second and a half of it at least).
const kTonesChecked = 12;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the hearing sweep reaches the sink whole, unbroken and in pitch', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'zelvoria-web-sound-'));
  const recordingPath = path.join(dir, 'monitor.raw');
  const browser = await launchBrowser();
  let recorder = null;
  try {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(process.env.ZELVORIA_PAGE).href);
    await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.includes('IMPORTANTE'));
    await page.keyboard.press('Enter');  // the notice's key starts the audio context
    await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.includes('OPCIONES'));
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => zelvoriaPage.audioContext()?.state === 'running', { timeout: 5000 });

    recorder = spawn('parec', [`--device=${process.env.ZELVORIA_TEST_SINK}.monitor`, '--format=float32le',
      `--rate=${kRecordingRate}`, '--channels=1', '--raw', recordingPath], { stdio: 'ignore' });
    await sleep(500);  // the recording runs before the first tone
    await page.keyboard.press('Enter');  // the sweep starts
    await sleep(1000 * (kTonesChecked * kToneSeconds + 0.6));
    await page.keyboard.press('Enter');  // and stops
    await page.waitForFunction(() => document.querySelector('#zelvoria-text').textContent.includes('ciclos por segundo'));
    await sleep(500);
    const figures = await page.evaluate(() => zelvoriaPage.figures);
    // Chromium's own count of the renders its audio thread missed: silence the page did not make.
    const underruns = await page.evaluate(() => zelvoriaPage.audioContext().playbackStats?.underrunEvents ?? 0);
    console.log(`chunks ${figures.chunks}, late ${figures.lateChunks}, least lead ` +
                `${(figures.leastLeadSeconds * 1000).toFixed(1)} ms, browser underruns ${underruns}`);
    assert.equal(figures.lateChunks, 0, 'every chunk was handed over before its frames were due');
    assert.equal(underruns, 0, 'the browser\'s audio thread missed its turn: this attempt says nothing of the page');
  } finally {
    if (recorder !== null) recorder.kill();
    await closeBrowser(browser);
  }
  const bytes = readFileSync(recordingPath);
  // ZELVORIA_KEEP_RECORDING=<dir> keeps the recording there, to look at a failure.
  if (process.env.ZELVORIA_KEEP_RECORDING) copyFileSync(recordingPath, path.join(process.env.ZELVORIA_KEEP_RECORDING, `monitor-${Date.now()}.raw`));
  rmSync(dir, { recursive: true, force: true });
  const samples = new Float32Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 4));

  const span = soundingSpan(samples);
  assert.ok(span !== null, 'nothing reached the sink');
  const toneFrames = kToneSeconds * kRecordingRate;
  assert.ok(span.last - span.first > kTonesChecked * toneFrames, `only ${((span.last - span.first) / kRecordingRate).toFixed(3)} s of sound`);
  let peak = 0;
  for (let i = span.first; i <= span.last; ++i) peak = Math.max(peak, Math.abs(samples[i]));
  assert.ok(peak <= kMostPeak, `peak ${peak.toFixed(3)}: chunks overlap`);
  const quiet = longestQuiet(samples, span.first, span.last);
  assert.ok(quiet <= kLongestQuietInside, `${quiet} quiet samples in a row inside the sweep`);
  for (let k = 0; k < kTonesChecked; ++k) {
    // The middle of each tone, clear of its neighbours whatever the resampling did to the edges.
    const from = Math.round(span.first + (k + 0.15) * toneFrames);
    const to = Math.round(span.first + (k + 0.85) * toneFrames);
    const expected = 100 * (k + 1);
    const measured = pitchHz(samples, from, to);
    assert.ok(Math.abs(measured - expected) / expected < 0.01, `tone ${k + 1}: ${measured.toFixed(1)} Hz for ${expected} Hz`);
  }
});
