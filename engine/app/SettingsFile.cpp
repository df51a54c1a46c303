/*
 * Reads the player's settings into an object whose root can be searched for keys whatever
 * happened: on failure it stays the empty default.
 */
#include "engine/app/SettingsFile.h"

#include "engine/content/JsonText.h"

namespace vx {

SettingsFile ReadSettingsFile(const std::filesystem::path& dataFolder) {
  SettingsFile f;
  f.path = dataFolder / "settings.json";
  Json root;
  std::string why;
  FileRead::Status status{};
  if (!ReadJsonFile(f.path, kMaxSettingsFileBytes, root, why, &status)) {
    // No settings file: every service keeps its defaults.
    if (status != FileRead::Status::Missing) f.problem = f.path.string() + " " + why;
    return f;
  }
  // Well-formed JSON such as [1, 2] still ends here, so callers can rely on root being an object.
  if (!root.is_object()) {
    f.problem = f.path.string() + ": not a JSON object";
    return f;
  }
  f.root = std::move(root);
  return f;
}

std::string SettingsFile::BadValue(std::string_view key, std::string_view wanted) const {
  return path.string() + ": \"" + std::string(key) + "\" should be " + std::string(wanted) +
         "; left at default";
}

}  // namespace vx
