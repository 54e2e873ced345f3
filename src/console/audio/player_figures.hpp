#pragma once
// The figures every client takes from its TonePlayer once the stream has stopped.

#include "console/audio/sound_output.hpp"
#include "console/sound/tone_player.hpp"

namespace zelvoria {

inline void AddPlayerFigures(SoundFigures& figures, const TonePlayer::Counters& counters) {
    figures.stretches = counters.stretches;
    figures.wakes = counters.wakes;
    figures.lastHoldTicks = counters.lastHoldTicks;
    figures.longestHoldTicks = counters.longestHoldTicks;
    figures.nudges = counters.clock.nudges;
    figures.reanchors = counters.clock.reanchors;
    figures.replays = counters.replays;
    figures.pathChanges = counters.pathChanges;
    figures.worstClockErrorMs = counters.clock.worstErrorMs;
    figures.lateTones = counters.lateTones;
    figures.tonesDropped = counters.tonesDropped;
}

}  // namespace zelvoria
