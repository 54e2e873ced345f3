#include "console/audio/shared_library.hpp"

namespace zelvoria {

void* OpenSharedLibrary(const char* soname, std::string& whyNot) {
    // Every function is bound at once, so a library too old for the client fails here as a whole
    // instead of at its first call.
    if (void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
    // The loader's own words name the file and why (not installed, or unusable).
    const char* error = dlerror();
    whyNot = std::string("no se pudo cargar ") + (error != nullptr ? error : soname);
    return nullptr;
}

}  // namespace zelvoria
