#pragma once
// What has to run while the program waits in the page: the web sound renders as the timeline
// reaches its samples, on the page's one thread.

#include "console/pit_time.hpp"

namespace zelvoria {

class WaitWork {
public:
    virtual ~WaitWork() = default;
    // Does what is due at `now`; returns when it must run next (PitInstant::Never() for not
    // until something new is asked of it).
    virtual PitInstant Run(PitInstant now) = 0;
};

}  // namespace zelvoria
