// Runs the game's content from scene 0 without a window, at a fixed frame step, for a given
// time or until its script ends. The log goes to stdout. Exit status: 0, 1 when the content is
// missing or a script line failed, 2 on a bad command line.
#include <cstdio>

#include "app/common/GameApp.h"

namespace {

const char* const kUsage =
    "usage: vxdrive-headless [--data DIR] [--content DIR] [--seconds N] [--script FILE] [--dt S]\n"
    "                        [--time-endpoint URL] [--time-ca FILE]\n"
    "                        [--time-connect-timeout S] [--time-transfer-timeout S]\n"
    "       vxdrive-headless --help | --version\n"
    "  --data DIR      the persistent data folder (default: $VXDRIVE_DATA, else\n"
    "                  $XDG_DATA_HOME/vxdrive, else ~/.local/share/vxdrive)\n"
    "  --content DIR   the game's content (default: the installed or built content)\n"
    "  --seconds N     run N seconds of game time (default: until the script ends, else 10)\n"
    "  --script FILE   timed actions, one a line: \"<seconds> <action> <args>\"\n"
    "  --dt S          the fixed frame step in seconds (default 1/60)\n"
    "  --time-...      the network time endpoint and its time-outs\n";

}  // namespace

int main(int argc, char** argv) {
  vx::AppOptions options;
  std::string error;
  if (!vx::ParseAppFlags(argc, argv, options, error)) {
    std::fprintf(stderr, "vxdrive-headless: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.showHelp) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.showVersion) {
    std::printf("vxdrive-headless %s\n", vx::kVersion);
    return 0;
  }
  options.logEcho = stdout;
  vx::GameApp app(options);
  return app.RunHeadless();
}
