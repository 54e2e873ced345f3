/*
 * Grades a hearing limit in hertz by testing rising ceilings; the first match wins.
 */
#include "tests/hearing_rating.hpp"

namespace zelvoria {

HearingRating RateHearingLimit(float limitHz) {
    if (limitHz <= 10000) return {"MUY BAJA.", "MUY BAJO"};
    // Strict, unlike its neighbours: exactly 14000 is MEDIA.
    if (limitHz < 14000) return {"BAJA.", "BAJO"};
    if (limitHz <= 16000) return {"MEDIA.", "MEDIO"};
    if (limitHz <= 18000) return {"ALTA.", "ALTO"};
    return {"MUY ALTA.", "MUY ALTO"};
}

}  // namespace zelvoria
