// A whole reflex run in the page through a private PulseAudio (run under
// qa/audio/with_private_pulse.sh), answered by a user who presses a key 300 ms after perceiving
// each stimulus (qa/web/reflex_answerer.js): a block from when its frame is painted, a tone from
// when the context's timestamp says it is heard. The program's averages for both kinds then read
// the same: five ticks (0.2747 s), as 300 ms after a stimulus shown or heard on a tick's edge is.
// The key lands 25 ms before the sixth tick and 30 ms after the fifth: an answer timed from a
// stimulus a tick off (a tone read before it is heard, a block before it is painted) reads a tick
// off, and loses that margin.
//   ZELVORIA_PAGE=<zelvoria.html> with_private_pulse.sh node --test reflex_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { readMirror } from './text_mirror.mjs';
import { answeredReflexRun, openAtTheMenu } from './answered_reflex_run.mjs';
import { reach, screen } from './page_session.mjs';

const kAnswerMs = 300;
const kTrials = 20;
const kFiveTicks = 5 * 65536 / 1193180;

// The 7-character "##.####" field shown after `label` on the summary screen.
function averageAfter(rows, label) {
  const row = rows.find((r) => r.text.includes(label));
  assert.ok(row, `no "${label}" on the summary`);
  const from = row.text.indexOf(label) + label.length;
  return row.text.slice(from, from + 7);
}

test('a reflex run answered 300 ms after each stimulus reads the same for blocks and tones', { timeout: 180000 }, async () => {
  const browser = await launchBrowser();
  try {
    const page = await openAtTheMenu(browser);
    const counts = await answeredReflexRun(page, kAnswerMs, kTrials);
    assert.equal(counts.answered, kTrials);
    assert.ok(counts.visual > 0 && counts.auditory > 0, `visual ${counts.visual}, auditory ${counts.auditory}`);
    const rows = await readMirror(page);
    const visualField = averageAfter(rows, 'estímulos visuales : ');
    const auditoryField = averageAfter(rows, 'estímulos auditivos: ');
    // The whole summary as described, with the averages it shows.
    await reach(page, screen('reflexSummary', auditoryField, visualField), 'reflexSummary', 0);
    const visual = parseFloat(visualField), auditory = parseFloat(auditoryField);
    console.log(`visual ${visual} s over ${counts.visual}, auditory ${auditory} s over ${counts.auditory}`);
    // One trial of either kind a tick off moves its average by a tick over the trials: allowed
    // once, for a loaded machine's late frame.
    const oneTrialOff = (count) => kFiveTicks / count + 0.0001;
    assert.ok(Math.abs(visual - kFiveTicks) <= oneTrialOff(counts.visual), `visual average ${visual}`);
    assert.ok(Math.abs(auditory - kFiveTicks) <= oneTrialOff(counts.auditory), `auditory average ${auditory}`);
  } finally {
    await closeBrowser(browser);
  }
});
