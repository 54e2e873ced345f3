#pragma once
// libpipewire started once per process, with its log turned off at the source: the library and
// the plugins it loads would otherwise print their warnings on standard error, over the screen.

namespace zelvoria {

// Safe to call from any thread, any number of times; only the first call does anything.
void StartPipeWireLibrary();

}  // namespace zelvoria
