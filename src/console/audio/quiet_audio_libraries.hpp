#pragma once
// The sound libraries print their diagnostics straight to standard error, which would land on the
// program's screen. This turns them off at their source; call it before the sound system starts.

namespace zelvoria {

void SilenceAudioLibraries();

}  // namespace zelvoria
