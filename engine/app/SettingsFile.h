#pragma once
// The player's own settings file, <data folder>/settings.json, read by several services (time
// endpoint, adverts, expansion file, web links), each taking the keys it knows.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/content/Json.h"

namespace vx {

struct SettingsFile {
  std::filesystem::path path;
  Json root = Json::object();  // empty when the file is missing or not a JSON object
  std::string problem;         // "<file>: not a JSON object" when it exists but is unusable

  // The warning for a key whose value has the wrong kind: "<file>: "key" should be <wanted>;
  // left at default".
  std::string BadValue(std::string_view key, std::string_view wanted) const;
};

SettingsFile ReadSettingsFile(const std::filesystem::path& dataFolder);

}  // namespace vx
