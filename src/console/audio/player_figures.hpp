#pragma once
// The part of a sound output's figures that its TonePlayer keeps, the same for every client.

#include "console/audio/sound_output.hpp"
#include "console/audio/tone_player.hpp"

namespace zelvoria {

inline void AddPlayerFigures(const TonePlayer::Counters& counters, SoundFigures& figures) {
    figures.stretches = counters.stretches;
    figures.lastHoldTicks = counters.lastHoldTicks;
    figures.longestHoldTicks = counters.longestHoldTicks;
    figures.nudges = counters.clock.nudges;
    figures.reanchors = counters.clock.reanchors;
    figures.worstClockErrorMs = counters.clock.worstErrorMs;
    figures.lateTones = counters.lateTones;
    figures.tonesDropped = counters.tonesDropped;
}

}  // namespace zelvoria
