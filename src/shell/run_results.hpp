#pragma once
// The results of the run: the only state that outlives a screen. Zero or empty at start.

#include <string>

namespace zelvoria {

struct RunResults {
    float hearingLimitHz = 0;     // Hz; a multiple of 100 once a hearing test has ended
    std::string hearingRating;    // "" until then, then "MUY BAJO" ... "MUY ALTO"
    float visualAverage = 0;      // seconds; 0 until a reflex test has completed
    float auditoryAverage = 0;    // seconds
};

}  // namespace zelvoria
