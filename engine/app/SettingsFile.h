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
  // Why a file that exists is unusable: "<file> line 3, column 7: ...", "<file> is a folder, not
  // a file", "<file>: not a JSON object". Empty when it is fine or missing.
  std::string problem;

  // The warning for a key whose value has the wrong kind: "<file>: "key" should be <wanted>;
  // left at default".
  std::string BadValue(std::string_view key, std::string_view wanted) const;
};

SettingsFile ReadSettingsFile(const std::filesystem::path& dataFolder);

}  // namespace vx
