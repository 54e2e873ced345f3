#pragma once
// Real-time scheduling for the thread that feeds a sound client, asked for the same way by every
// client, so that busy loops on the other cores do not starve it.

namespace zelvoria {

// The calling thread moves to SCHED_FIFO where the system grants it: at a modest priority (below
// the sound server's own threads, above every normal one), or at the most the process's
// RLIMIT_RTPRIO allows; where neither is allowed it quietly stays as it is. Processes forked from
// it start with the normal policy. (The desktop's real-time service over D-Bus is not asked: that
// would take a D-Bus library the program does not otherwise need.)
void AskRealTimeForThisThread();

}  // namespace zelvoria
