#pragma once
// A sound system's client library, opened at run time by its versioned file name rather than
// linked: the program starts without it, runs without it where it is not installed, and maps it
// only once a tone is to be played. Each library has a loader of its own (pulse_library.hpp,
// pipewire_library.hpp, alsa_library.hpp) with a table of the functions its client calls.

#include <dlfcn.h>

#include <string>

namespace zelvoria {

// Opens `soname` for good (never closed: a stream left behind may still run in it); nullptr,
// with `whyNot` naming the file and why, when it cannot be loaded (not installed, most often).
void* OpenSharedLibrary(const char* soname, std::string& whyNot);

// Resolves `name` in `library` into `function`; false, with `whyNot` naming both, when missing.
template <typename Function>
bool ResolveFunction(void* library, const char* soname, const char* name, Function& function, std::string& whyNot) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function != nullptr) return true;
    whyNot = std::string("la biblioteca ") + soname + " no tiene " + name;
    return false;
}

}  // namespace zelvoria

// One field of a loader's table, typed from the library's own prototype.
#define ZELVORIA_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
