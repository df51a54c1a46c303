// Runs the game's content from scene 0 without a window, at a fixed frame step, for a given
// time or until its script ends. The log goes to stdout.
#include <cstdio>

#include "app/common/GameApp.h"

int main(int argc, char** argv) {
  vx::AppOptions options;
  std::string error;
  if (!vx::ParseAppFlags(argc, argv, options, error)) {
    std::fprintf(stderr,
                 "vxdrive-headless: %s\n"
                 "usage: vxdrive-headless [--data DIR] [--content DIR] [--seconds N] "
                 "[--script FILE] [--dt S]\n",
                 error.c_str());
    return 2;
  }
  options.logEcho = stdout;
  vx::GameApp app(options);
  return app.RunHeadless();
}
