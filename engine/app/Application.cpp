/*
 * Keeps the screen size and data folder at hand for other code and opens web addresses in the
 * desktop's browser. OpenUrl checks the address, then hands a command to launcher_, which by
 * default is Spawn. Spawn starts the process without waiting and notes its id, and BeginFrame
 * later collects those that have ended.
 */
#include "engine/app/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"

extern char** environ;

namespace vx {
namespace {

constexpr std::size_t kMaxAddressLength = 2048;

// The address as it may appear in a log line: control characters shown as '?', long ones cut.
std::string Printable(std::string_view s) {
  std::string out;
  // The cast makes bytes above 0x7f compare as large values, so UTF-8 text is kept and not taken
  // for control characters.
  for (char c : s.substr(0, 200))
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (s.size() > 200) out += "...";
  return out;
}

}  // namespace

Application::Application(Engine& engine) : engine_(engine) {
  // The callable holds this, so the object must stay at its address while launcher_ is in use.
  launcher_ = [this](const std::vector<std::string>& argv, std::string& error) {
    return Spawn(argv, error);
  };
}

Application::~Application() {
  // Openers still running are left alone; they end by themselves.
  for (int pid : children_) waitpid(pid, nullptr, WNOHANG);
}

// Adds the system on first use, so callers get a reference even when it was not registered
// beforehand.
Application& Application::Of(Engine& engine) {
  if (auto* a = engine.system<Application>()) return *a;
  return engine.AddSystem<Application>(engine);
}

void Application::SetScreenSize(int width, int height) {
  // At least 1 in each direction, so that dividing by the size cannot divide by zero.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

const std::filesystem::path& Application::persistentDataFolder() const {
  return engine_.dataFolder();
}

bool Application::IsWebAddress(std::string_view a) {
  if (a.size() > kMaxAddressLength) return false;
  std::size_t colon = a.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(a.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return false;
  // The whole address is scanned, not just the host, so a line break in the path is refused too.
  for (unsigned char c : a)
    if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
  std::string_view rest = a.substr(colon + 3);
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  // Anything up to the last '@' is user information, so "user@" leaves an empty host and
  // "user@:80" leaves only a port; both are refused.
  if (auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

bool Application::OpenUrl(std::string_view address) {
  if (!IsWebAddress(address)) {
    engine_.log().Error("not opening \"" + Printable(address) +
                        "\": only http and https web addresses are opened");
    return false;
  }
  std::string error;
  // "--" is not passed: the address starts with its scheme, never with a dash.
  if (!launcher_({"xdg-open", std::string(address)}, error)) {
    engine_.log().Error("could not open \"" + Printable(address) + "\": " + error);
    return false;
  }
  return true;
}

bool Application::Spawn(const std::vector<std::string>& argv, std::string& error) {
  std::vector<char*> args;
  // The spawn call wants char* entries; they point into argv's strings, which outlive the call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from /dev/null and so cannot take input from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // No shell is involved, so the address stays one argument whatever characters it has. The call
  // returns its error code directly, so rc is used below and not errno.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  children_.push_back(pid);
  return true;
}

void Application::BeginFrame(Engine&) {
  // waitpid gives 0 while the child still runs; its id (ended) or -1 (nothing to wait for) drops
  // the entry. Without this, ended children would stay behind as zombies.
  std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace vx
