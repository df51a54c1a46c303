/*
 * Reads the expansion keys of the settings file over a set of defaults. Each key is judged by
 * itself: a missing one keeps its default silently, an unusable one keeps it and adds a warning
 * for the caller to report. The package name is checked most closely because ExpansionDownloader
 * builds both a folder and a file name from it.
 */
#include "platform/expansion/ExpansionSettings.h"
#include "engine/app/SettingsFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vx {
namespace {

// Package names as the platform allows them: dot-separated segments of letters, digits and
// underscores, each starting with a letter. Anything else could climb out of the storage root.
bool ValidPackageName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  // True while the next character would open a segment. A dot met in that state closes an empty
  // segment, so ".a" and "a..b" are refused.
  bool segmentStart = true;
  for (char c : name) {
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
      continue;
    }
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (segmentStart && !letter) return false;
    if (!letter && !digit && c != '_') return false;
    segmentStart = false;
  }
  // Still true after a closing dot, which refuses "com.".
  return !segmentStart;
}

}  // namespace

LoadedExpansionSettings LoadExpansionSettings(const std::filesystem::path& dataFolder) {
  LoadedExpansionSettings out;
  const SettingsFile file = ReadSettingsFile(dataFolder);
  if (!file.problem.empty()) {
    out.warnings.push_back(file.problem + "; expansion settings left at defaults");
    return out;
  }
  const nlohmann::json& root = file.root;
  const auto warn = [&](const char* key, const char* wanted) {
    out.warnings.push_back(file.BadValue(key, wanted));
  };
  ExpansionSettings& s = out.settings;
  if (auto it = root.find("expansionAndroid"); it != root.end()) {
    if (it->is_boolean())
      s.android = it->get<bool>();
    else
      warn("expansionAndroid", "true or false");
  }
  if (auto it = root.find("expansionStorageRoot"); it != root.end()) {
    if (it->is_string()) {
      const std::filesystem::path p = it->get<std::string>();
      // With data folder /data, "phone" becomes /data/phone. An empty path is kept as it is, since
      // joining it would give the data folder itself and make unmounted storage look mounted.
      s.storageRoot = p.empty() || p.is_absolute() ? p : dataFolder / p;
    } else {
      warn("expansionStorageRoot", "a folder path");
    }
  }
  if (auto it = root.find("expansionPackageName"); it != root.end()) {
    if (it->is_string() && ValidPackageName(it->get<std::string>()))
      s.packageName = it->get<std::string>();
    else
      warn("expansionPackageName", "a package name like com.example.game");
  }
  if (auto it = root.find("expansionVersionCode"); it != root.end()) {
    // The range is tested as long long before the value is read as int, so 3000000000 brings a
    // warning instead of a cut-down number. The upper limit still fits in a 32-bit int.
    if (it->is_number_integer() && it->get<long long>() > 0 &&
        it->get<long long>() <= 2'100'000'000)
      s.versionCode = it->get<int>();
    else
      warn("expansionVersionCode", "a positive whole number");
  }
  return out;
}

}  // namespace vx
