/*
 * Chooses the data and content folders from a list of sources, taking the first that is set. The
 * command-line value comes before environment variables, and those come before built-in defaults.
 * Nothing here creates a folder.
 */
#include "engine/core/DataFolder.h"

#include <cstdlib>

namespace vx {
namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one look the same to callers, so both fall through to the next
  // source.
  return v ? std::string(v) : std::string();
}
}  // namespace

std::filesystem::path ResolveDataFolder(const std::string& flagValue) {
  if (!flagValue.empty()) return flagValue;
  if (auto v = Env("VXDRIVE_DATA"); !v.empty()) return v;
  if (auto v = Env("XDG_DATA_HOME"); !v.empty()) return std::filesystem::path(v) / "vxdrive";
  if (auto v = Env("HOME"); !v.empty())
    return std::filesystem::path(v) / ".local" / "share" / "vxdrive";
  return std::filesystem::current_path() / "vxdrive-data";
}

std::filesystem::path InstalledContentFolder() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // A program at /opt/x/bin/app gives /opt/x/share/vxdrive.
  auto content = (program.parent_path() / ".." / "share" / "vxdrive").lexically_normal();
  // The build list must exist as well, so a bare folder does not hide the later choices.
  return std::filesystem::is_regular_file(content / "Scenes" / "build.json", ec)
             ? content
             : std::filesystem::path();
}

std::filesystem::path ResolveContentFolder(const std::string& flagValue) {
  if (!flagValue.empty()) return flagValue;
  if (auto v = Env("VXDRIVE_CONTENT"); !v.empty()) return v;
  if (auto installed = InstalledContentFolder(); !installed.empty()) return installed;
#ifdef VX_BUILT_CONTENT_DIR
  return VX_BUILT_CONTENT_DIR;
#else
  return std::filesystem::current_path() / "content";
#endif
}

}  // namespace vx
