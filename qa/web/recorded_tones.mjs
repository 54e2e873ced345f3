// What a null sink's monitor recorded (mono float samples), read as tones: where the sound starts
// and ends, each tone's pitch from its rising zero crossings, the longest silence inside.

export const kRecordingRate = 48000;

export function soundingSpan(samples, threshold = 0.05) {
  let first = -1, last = -1;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) > threshold) {
      if (first < 0) first = i;
      last = i;
    }
  }
  return first < 0 ? null : { first, last };
}

// The pitch of samples [from, to): the mean period between the first and last rising crossings of
// zero (found with hysteresis, placed between samples by linear interpolation).
export function pitchHz(samples, from, to, hysteresis = 0.05) {
  const crossings = [];
  let low = false;
  for (let i = from + 1; i < to; ++i) {
    if (samples[i] < -hysteresis) low = true;
    if (low && samples[i] > 0 && samples[i - 1] <= 0) {
      crossings.push(i - 1 + (-samples[i - 1]) / (samples[i] - samples[i - 1]));
      low = false;
    }
  }
  if (crossings.length < 3) return 0;
  return (crossings.length - 1) / ((crossings[crossings.length - 1] - crossings[0]) / kRecordingRate);
}

// The longest run of samples quieter than `threshold` in [from, to).
export function longestQuiet(samples, from, to, threshold = 0.01) {
  let run = 0, longest = 0;
  for (let i = from; i < to; ++i) {
    run = Math.abs(samples[i]) < threshold ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  return longest;
}
