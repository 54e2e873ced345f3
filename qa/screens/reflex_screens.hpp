#pragma once
// The screens of the reflex test as they must appear.

#include <string_view>

#include "expected_screen.hpp"

namespace zelvoria::qa {

ExpectedScreen ReflexInstructionsScreen();
ExpectedScreen ReflexStartScreen();
// "¿ PREPARADO ?" during the pause before the first trial.
ExpectedScreen ReadyScreen();
// A visual stimulus: seven full blocks from (row, column) on an otherwise empty screen.
ExpectedScreen StimulusBlockScreen(int row, int column);
// A stand-in for a 7-character time field, where only the words around it are looked at.
inline constexpr std::string_view kAnyTime = " 0.0000";
// The time of a trial, a 7-character "##.####" field.
ExpectedScreen TrialTimeScreen(std::string_view seconds);
// A premature press: the warning on row 10.
ExpectedScreen WarningScreen();
ExpectedScreen CancelScreen();
// After the 20th trial: both averages, 7-character "##.####" fields.
ExpectedScreen ReflexSummaryScreen(std::string_view auditoryAverage,
                                   std::string_view visualAverage);

}  // namespace zelvoria::qa
