// Linked only into AddressSanitizer builds. The sound libraries load plugins with dlopen and
// unload them at the end; memory those plugins keep in their globals then looks leaked, from an
// "unknown module" that no suppression can name. Keeping every library loaded until the process
// ends lets the leak checker see that memory as still reachable, so it reports only real leaks.

extern "C" int dlclose(void* /*handle*/) { return 0; }
