// The GL driver, X and the audio back ends keep a few allocations for the life of the process;
// they are not ours, so the leak checker of sanitizer builds is told to pass over them. A
// suppression matches any frame of a leak's stack, so SDL itself is not among them: our code
// runs under SDL's calls (the audio callback, event handling), and a leak of ours there must
// show.
#if defined(__SANITIZE_ADDRESS__)
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>

// The checker walks the dynamic TLS blocks it saw handed out, and one the GL driver's libraries
// left half made can crash it at exit ("Tracer caught signal 11", a block "at 0x16af"),
// depending only on where things happen to lie in memory. It is told not to watch them being
// handed out, so it never walks them; stacks and static TLS are still searched.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
// SDL's own storage for the main thread (its error text among it) is freed before the check,
// which runs after every exit handler registered once the checker is set up.
namespace {
const bool kSdlStorageFreedAtExit = std::atexit([] { SDL_TLSCleanup(); }) == 0;
}  // namespace

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libEGL_mesa\n"
         "leak:libglapi\n"
         "leak:libdbus\n"
         "leak:libasound\n"
         "leak:libpulse\n";
}

// SDL and Mesa unload their libraries when the window closes, and a leak whose library is gone
// can be neither named nor passed over. Libraries stay loaded in this test program until it
// ends; unloading frees nothing the tests look at.
extern "C" int dlclose(void*) { return 0; }
#endif
