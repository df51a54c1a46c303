/*
 * Gives a test process one display and checks it by opening a small hidden window there. Ensure
 * starts Xvfb as a child process if it can, else settles for the DISPLAY already set or records
 * "offscreen". The outcome stays in the variables below, which description, hasServer and Shutdown
 * read, so Ensure has to run first.
 */
#include "TestDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "render/Window.h"

namespace vx::test {
namespace {

pid_t g_server = -1;
bool g_tried = false;
std::string g_problem;
std::string g_description;

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // For "/usr/bin:/bin", 13 characters long, the second pass finds no colon, takes 13 as the end
  // and moves start to 14, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path p = std::filesystem::path(dirs.substr(start, end - start)) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
    start = end + 1;
  }
  return {};
}

// Xvfb writes the display number it chose to the descriptor given with -displayfd once it
// accepts connections.
bool StartXvfb(const std::string& program, std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    // The server goes with the test process, even when a test crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // The pipe is made without close-on-exec, so this descriptor keeps its number and stays open
    // in Xvfb.
    std::string fd = std::to_string(fds[1]);
    ::execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
            "1280x720x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // With the parent's write end closed, read returns 0 once the child exits, including after a
  // failed execl, instead of blocking forever.
  std::string number;
  char c;
  // The read ends when Xvfb writes its line or exits; a server that cannot start closes it.
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  g_server = pid;
  display = ":" + number;
  return true;
}

}  // namespace

std::string TestDisplay::Ensure() {
  // A failure is remembered too: later calls return the same reason without another try.
  if (g_tried) return g_problem;
  g_tried = true;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string xvfb = FindProgram("Xvfb");
  std::string display;
  if (!xvfb.empty() && StartXvfb(xvfb, display)) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    g_description = "Xvfb " + display;
    std::atexit(&TestDisplay::Shutdown);
  } else if (const char* d = std::getenv("DISPLAY"); d && *d) {
    g_description = std::string("DISPLAY ") + d;
  } else {
    g_description = "offscreen";
  }
  std::string error;
  WindowOptions o;
  o.hidden = true;
  o.width = 64;
  o.height = 64;
  auto w = Window::Open(o, error);
  if (!w) {
    g_problem = "no display for OpenGL 3.3 (" + g_description + "): " + error;
  } else {
    g_description += " / " + w->glRenderer();
  }
  return g_problem;
}

const std::string& TestDisplay::description() { return g_description; }

// Tests only the prefix, since Ensure may append the renderer's name.
bool TestDisplay::hasServer() { return g_description.rfind("offscreen", 0) != 0; }

void TestDisplay::Shutdown() {
  if (g_server > 0) {
    ::kill(g_server, SIGTERM);
    ::waitpid(g_server, nullptr, 0);
    // Makes a second call harmless: the pid has been reaped and may be reused.
    g_server = -1;
  }
}

}  // namespace vx::test
