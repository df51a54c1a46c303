// The game in a window: runs the content from scene 0 at the display's pace until the window is
// closed (or the time or the script ends). With --screenshot it runs the same game offscreen at
// a fixed frame step and writes a PNG of the last frame.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "render/FrontEnd.h"

namespace {

// Also lists the shared flags that ParseAppFlags reads, so a change to either parser may need a
// change here.
const char* const kUsage =
    "usage: vxdrive [--fullscreen] [--size WxH] [--no-vsync] [--mute] [--msaa N] [--data DIR]\n"
    "               [--content DIR] [--script FILE] [--seconds N] [--time-... flags]\n"
    "       vxdrive --screenshot FILE [--seconds N] [--script FILE] [--dt S] [--size WxH]\n"
    "               [--msaa N]\n"
    "       vxdrive --help | --version\n"
    "  --fullscreen        start in full screen (F11 switches)\n"
    "  --size WxH          window or picture size in pixels (default 1280x720)\n"
    "  --no-vsync          do not wait for the display; frames are capped at 60 a second\n"
    "  --mute              no audio device\n"
    "  --msaa N            N samples of multisampling (0: off) at every quality level; by\n"
    "                      default the level's, and off on a software renderer\n"
    "  --data DIR          the persistent data folder (default: $VXDRIVE_DATA, else\n"
    "                      $XDG_DATA_HOME/vxdrive, else ~/.local/share/vxdrive)\n"
    "  --content DIR       the game's content (default: the installed or built content)\n"
    "  --script FILE       timed actions, one a line: \"<seconds> <action> <args>\"\n"
    "  --seconds N         stop after N seconds\n"
    "  --screenshot FILE   run offscreen at a fixed step and write a PNG of the last frame\n"
    "  --dt S              the fixed frame step of --screenshot (default 1/60)\n"
    "  --time-endpoint URL, --time-ca FILE, --time-connect-timeout S,\n"
    "  --time-transfer-timeout S\n"
    "                      the network time endpoint and its time-outs\n";

// An empty screenshot name selects the window. An unset msaa leaves the choice to the quality
// level, unlike 0, which turns multisampling off. Screenshot uses the file name, size and msaa;
// fullscreen, vsync and audio have no effect there.
struct GameFlags {
  std::string screenshot;
  bool fullscreen = false;
  bool vsync = true;
  bool audio = true;
  int width = 1280, height = 720;
  std::optional<int> msaa;
};

// Splits at the first 'x' and wants a whole integer from 64 to 8192 on both sides: "1280x720"
// passes, while "1280x", "1280x720x2" and "32x720" are refused. w and h may already be overwritten
// when it returns false, so the caller must not go on with them.
bool ParseSize(const char* text, int& w, int& h) {
  std::string_view s(text);
  auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  auto [p1, e1] = std::from_chars(s.data(), s.data() + x, w);
  auto [p2, e2] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  return e1 == std::errc() && e2 == std::errc() && p1 == s.data() + x &&
         p2 == s.data() + s.size() && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// Takes the window's own flags out of argv and leaves the shared ones for ParseAppFlags.
bool ParseGameFlags(int argc, char** argv, GameFlags& f, std::vector<char*>& rest,
                    std::string& error) {
  // The program name goes first because ParseAppFlags gets `rest` in place of argv. The pointers
  // are argv's own; no text is copied.
  rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--screenshot" || a == "--size" || a == "--msaa") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // The next word is taken as the value whatever it looks like, even with leading dashes.
      const char* v = argv[++i];
      if (a == "--screenshot") {
        if (!*v) {
          error = "--screenshot needs a file name";
          return false;
        }
        f.screenshot = v;
      } else if (a == "--msaa") {
        // The whole value has to be an integer, so "4x" is refused along with -1 and 17.
        int samples = -1;
        std::string_view t(v);
        auto [p, e] = std::from_chars(t.data(), t.data() + t.size(), samples);
        if (e != std::errc() || p != t.data() + t.size() || samples < 0 || samples > 16) {
          error = "--msaa needs a number of samples from 0 (off) to 16";
          return false;
        }
        f.msaa = samples;
      } else if (!ParseSize(v, f.width, f.height)) {
        error = "--size needs WIDTHxHEIGHT, for example 1280x720";
        return false;
      }
    } else if (a == "--fullscreen") {
      f.fullscreen = true;
    } else if (a == "--no-vsync") {
      f.vsync = false;
    } else if (a == "--mute") {
      f.audio = false;
    } else {
      // Unknown words are passed on rather than refused, since the shared flags and their values
      // are among them.
      rest.push_back(argv[i]);
    }
  }
  return true;
}

// Runs the game behind a hidden front end, then draws and saves one frame. Returns 3 when the
// front end does not open, RunHeadless's code when that is not 0 (no picture is written then), 1
// when the file cannot be written, else 0. front is declared after app and so is destroyed first,
// while the engine it was opened with still exists.
int Screenshot(const vx::AppOptions& options, const GameFlags& flags) {
  vx::GameApp app(options);
  vx::FrontEndOptions fo;
  fo.window.hidden = true;
  fo.window.width = flags.width;
  fo.window.height = flags.height;
  fo.audio = false;
  fo.antiAliasing = flags.msaa;
  std::string error;
  auto front = vx::FrontEnd::Open(fo, app.engine(), error);
  if (!front) {
    std::fprintf(stderr, "vxdrive: cannot draw offscreen: %s\n", error.c_str());
    return 3;
  }
  // The state of the game does not depend on drawing, so only the last frame is drawn.
  int code = app.RunHeadless([&] { front->BeginFrame(app.engine()); });
  if (code != 0) return code;
  // The callback above calls BeginFrame alone. This frame goes on to EndFrame, so the Capture
  // after it gets the state at the end of the run.
  front->BeginFrame(app.engine());
  front->EndFrame(app.engine());
  if (!vx::WritePng(flags.screenshot, front->Capture(), error)) {
    std::fprintf(stderr, "vxdrive: cannot write %s: %s\n", flags.screenshot.c_str(), error.c_str());
    return 1;
  }
  std::printf("vxdrive: wrote %s (%dx%d, %.2f s of game time)\n", flags.screenshot.c_str(),
              flags.width, flags.height, app.engine().time().realTimeSinceLaunch());
  return 0;
}

// Takes the options by value because it changes two of them for a window. Returns 3 when no window
// opens, 1 when the game does not start or ScriptFailed reports a failure, else 0. As in
// Screenshot, front must be declared after app.
int Windowed(vx::AppOptions options, const GameFlags& flags) {
  // A window never waits for the scene loader: frames keep coming while it works.
  options.waitForLoader = false;
  // Real time since launch is the wall clock's, not the sum of the pacer's capped deltas.
  options.wallClock = true;
  vx::GameApp app(options);
  vx::FrontEndOptions fo;
  fo.window.width = flags.width;
  fo.window.height = flags.height;
  fo.window.fullscreen = flags.fullscreen;
  fo.window.vsync = flags.vsync;
  fo.audio = flags.audio;
  fo.antiAliasing = flags.msaa;
  std::string error;
  auto front = vx::FrontEnd::Open(fo, app.engine(), error);
  if (!front) {
    std::fprintf(stderr,
                 "vxdrive: cannot open a window: %s\n"
                 "(without a display, `vxdrive --screenshot FILE` draws a frame offscreen)\n",
                 error.c_str());
    return 3;
  }
  if (!app.Start()) return 1;
  const double limit = options.seconds;
  // Events are taken before the game steps, so a frame can react to them. A quit asked for during
  // Frame lets that frame finish, since the flag is tested on the next pass.
  while (front->PollEvents(app.engine()) && !app.quitRequested()) {
    front->BeginFrame(app.engine());
    app.Frame(front->frameDelta());
    front->EndFrame(app.engine());
    // A limit of 0 or less means none. The test follows EndFrame, so the frame that reaches the
    // limit is still completed.
    if (limit > 0 && app.engine().time().realTimeSinceLaunch() >= limit) break;
  }
  char line[128];
  std::snprintf(line, sizeof line, "window: closed after %llu frames, %.1f ms a frame at the end",
                static_cast<unsigned long long>(app.engine().time().frameCount()),
                front->frameMs());
  app.engine().log().Info(line);
  return app.ScriptFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  GameFlags flags;
  std::vector<char*> rest;
  vx::AppOptions options;
  std::string error;
  // The order matters: the first parser fills `rest` for the second, and || skips the second after
  // a failure, so `error` keeps the first message. Both run before --help is looked at, so a bad
  // --size beside --help still ends with 2.
  if (!ParseGameFlags(argc, argv, flags, rest, error) ||
      !vx::ParseAppFlags(static_cast<int>(rest.size()), rest.data(), options, error)) {
    std::fprintf(stderr, "vxdrive: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.showHelp) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.showVersion) {
    std::printf("vxdrive %s\n", vx::kVersion);
    return 0;
  }
  // Echoing the log to stderr leaves stdout to the line Screenshot prints.
  options.logEcho = stderr;
  return flags.screenshot.empty() ? Windowed(options, flags) : Screenshot(options, flags);
}
