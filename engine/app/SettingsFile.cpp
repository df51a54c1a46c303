#include "engine/app/SettingsFile.h"

#include <fstream>
#include <sstream>

namespace vx {

SettingsFile ReadSettingsFile(const std::filesystem::path& dataFolder) {
  SettingsFile f;
  f.path = dataFolder / "settings.json";
  std::ifstream in(f.path, std::ios::binary);
  if (!in) return f;  // no settings file: every service keeps its defaults
  std::ostringstream text;
  text << in.rdbuf();
  Json root = Json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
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
