#pragma once
// The counts and sums of one reflex run, and the two calculations made on them: the time of one
// trial from two clock readings, and the mean time of one kind of stimulus.

namespace zelvoria {

struct ReflexTally {
    float visualCount = 0;
    float auditoryCount = 0;
    float visualTimeSum = 0;      // seconds
    float auditoryTimeSum = 0;    // seconds
};

// The clock counts seconds since midnight and falls back to 0 there.
inline constexpr float kSecondsPerDay = 86400;

// The time between two clock readings. A second reading below the first was taken the next day:
// it counts a whole day on top, so a trial that spans midnight measures what it really took.
// The day is added as (day - start) + end, which stays exact at 32-bit precision where
// (end + day) - start would round to the coarse grain of numbers near a day.
inline float ReactionSeconds(float start, float end) {
    if (end < start) return (kSecondsPerDay - start) + end;
    return end - start;
}

// The mean of `count` times; a kind that had no trial in the run has the mean 0.
inline float MeanSeconds(float timeSum, float count) { return count > 0 ? timeSum / count : 0; }

}  // namespace zelvoria
