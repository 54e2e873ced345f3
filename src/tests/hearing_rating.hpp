#pragma once
// The five bands of the hearing limit: the word shown at the end of the result sentence and the
// word kept for the results table.

#include <string_view>

namespace zelvoria {

struct HearingRating {
    std::string_view shown;   // feminine, with the full stop that ends the sentence
    std::string_view stored;  // masculine, no full stop
};

HearingRating RateHearingLimit(float limitHz);

}  // namespace zelvoria
