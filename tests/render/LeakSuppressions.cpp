// The GL driver, X and the audio back ends keep a few allocations for the life of the process;
// they are not ours, so the leak checker of sanitizer builds is told to pass over them. A
// suppression matches any frame of a leak's stack, so SDL itself is not among them: our code
// runs under SDL's calls (the audio callback, event handling), and a leak of ours there must
// show.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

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
