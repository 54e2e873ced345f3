/*
 * Turns a monitor recording into gtest expectations, pairing the stretches that sound in it with
 * the played ones purely by their order. CheckRecordedStretches settles the count first, then each
 * pair's timing, and hands the pair to ExpectWholeInPitch, which steps through its tones by their
 * frame counts. JoinAcrossGaps works apart from them, rebuilding a recording without its short
 * silences. No state is kept between calls.
 */
#include "recorded_stretches.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "program_queue.hpp"

namespace zelvoria {

void ExpectWholeInPitch(std::span<const float> recording, const audio_analysis::Stretch& found,
                        const PlayedStretch& played, int rate, double wholeToFrames) {
    std::int64_t expected = 0;
    for (const ScheduledTone& tone : played.tones) expected += FramesOf(tone, rate);
    EXPECT_NEAR(static_cast<double>(found.Length()), static_cast<double>(expected), wholeToFrames);

    // Only the stretch's start comes from the recording. Later tones are placed by adding up
    // nominal lengths, so a frame gained or lost early shifts every window after it.
    std::size_t toneBegin = found.begin;
    for (const ScheduledTone& tone : played.tones) {
        const auto frames = static_cast<std::size_t>(FramesOf(tone, rate));
        const std::size_t trim = static_cast<std::size_t>(rate) / 250;  // past ramps and a one-frame shift
        if (toneBegin + frames > recording.size()) {
            ADD_FAILURE() << "the recording ends inside a tone";
            return;
        }
        // At 48000 Hz trim is 192 frames, 4 ms off each end. A tone must last longer than 8 ms, or
        // the unsigned length wraps.
        const std::span<const float> inside(recording.data() + toneBegin + trim, frames - 2 * trim);
        const double pitch = tone.PitchHz();
        EXPECT_NEAR(audio_analysis::MeasureFrequency(inside, rate, pitch), pitch, pitch * 1e-4) << pitch;
        if (pitch > 14500) {
            const auto floor = audio_analysis::MeasureFloor(inside, rate, pitch);
            EXPECT_GE(floor.fundamentalDb - audio_analysis::StrongestBelowDb(inside, rate, pitch), 100.0) << pitch;
        }
        toneBegin += frames;
    }
}

JoinedRecording JoinAcrossGaps(std::span<const float> recording, std::size_t gapFrames) {
    JoinedRecording joined;
    const auto found = audio_analysis::FindStretches(recording);
    std::size_t copiedTo = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // With gapFrames 60, stretches 100-200 and 250-400 lose the 50 silent frames between them,
        // so frame 250 lands at 200. A longer silence is copied along with the stretch after it.
        if (i > 0 && found[i].begin - found[i - 1].end <= gapFrames) {
            joined.gaps.push_back(found[i].begin - found[i - 1].end);
            copiedTo = found[i].begin;  // the silence is left out
        }
        joined.samples.insert(joined.samples.end(), recording.begin() + static_cast<std::ptrdiff_t>(copiedTo),
                              recording.begin() + static_cast<std::ptrdiff_t>(found[i].end));
        copiedTo = found[i].end;
    }
    joined.samples.insert(joined.samples.end(), recording.begin() + static_cast<std::ptrdiff_t>(copiedTo),
                          recording.end());
    joined.stretches = audio_analysis::FindStretches(joined.samples);
    return joined;
}

std::vector<double> CheckRecordedStretches(const std::vector<float>& recording, int rate,
                                           std::int64_t firstFrameNs, std::int64_t zeroNs,
                                           const std::vector<PlayedStretch>& played) {
    const auto found = audio_analysis::FindStretches(recording);
    std::string foundText;
    for (const auto& stretch : found) foundText += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    EXPECT_EQ(found.size(), played.size()) << "stretches recorded:" << foundText;
    // Pairing by index means nothing once the counts differ. Callers see the empty result as a
    // size mismatch.
    if (found.size() != played.size()) return {};

    std::vector<double> delaysMs;
    for (std::size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        const PlayedStretch& stretch = played[i];
        const double onsetNs = static_cast<double>(firstFrameNs) + static_cast<double>(found[i].begin) * 1e9 / rate;
        const PitDuration hold = stretch.heard - stretch.tones.front().start;
        EXPECT_EQ(hold.count % kPitPerTick, 0);
        EXPECT_GE(hold, PitDuration::Ticks(1));
        // Negative when the recording has the onset earlier than the output said.
        delaysMs.push_back((onsetNs - static_cast<double>(zeroNs + (stretch.heard - PitInstant{}).Nanoseconds())) / 1e6);
        ExpectWholeInPitch(recording, found[i], stretch, rate);
    }
    return delaysMs;
}

}  // namespace zelvoria
