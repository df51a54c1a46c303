/*
 * Turns the advert keys of the settings file into an AdvertSettings, starting from the defaults
 * and replacing a field only when its key holds a usable value. A missing key is passed over
 * silently, while an unusable one adds a warning. Nothing is logged here, so the caller has to
 * report the warnings. The identifier check also serves AdvertService::Initialize, which keeps
 * both to one rule.
 */
#include "platform/ads/AdvertSettings.h"
#include "engine/app/SettingsFile.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vx {

const char* ToString(AdvertResult result) {
  switch (result) {
    case AdvertResult::Failed:
      return "Failed";
    case AdvertResult::Skipped:
      return "Skipped";
    case AdvertResult::Finished:
      return "Finished";
  }
  return "Failed";
}

std::optional<AdvertResult> AdvertResultFromName(std::string_view name) {
  // Comparing against ToString keeps the two directions in step. Case counts: "finished" gives no
  // result.
  for (AdvertResult r : {AdvertResult::Failed, AdvertResult::Skipped, AdvertResult::Finished})
    if (name == ToString(r)) return r;
  return std::nullopt;
}

bool IsValidAdvertGameId(const std::string& id) {
  if (id.empty() || id.size() > 20) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

LoadedAdvertSettings LoadAdvertSettings(const std::filesystem::path& dataFolder) {
  LoadedAdvertSettings out;
  const SettingsFile file = ReadSettingsFile(dataFolder);
  if (!file.problem.empty()) {
    // One warning stands for the whole file, as no key can be looked at.
    out.warnings.push_back(file.problem + "; advert settings left at defaults");
    return out;
  }
  const nlohmann::json& root = file.root;
  const auto warn = [&](const char* key, const char* wanted) {
    out.warnings.push_back(file.BadValue(key, wanted));
  };
  AdvertSettings& s = out.settings;
  if (auto it = root.find("advertGameId"); it != root.end()) {
    if (it->is_string() && IsValidAdvertGameId(it->get<std::string>()))
      s.gameId = it->get<std::string>();
    else
      warn("advertGameId", "a string of decimal digits");
  }
  // Both bounds are allowed: 0 and 3600 pass, 3600.5 and the text "2" are warned about. The type
  // is tested first because get<double>() throws on a text value.
  const auto seconds = [&](const char* key, double& field) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0 &&
        it->get<double>() <= 3600)
      field = it->get<double>();
    else
      warn(key, "a number of seconds from 0 to 3600");
  };
  seconds("advertReadySeconds", s.readySeconds);
  seconds("advertSeconds", s.advertSeconds);
  if (auto it = root.find("advertResult"); it != root.end()) {
    // Stays empty for a value that is not text as well as for an unknown name, so one warning
    // covers both.
    std::optional<AdvertResult> r;
    if (it->is_string()) r = AdvertResultFromName(it->get<std::string>());
    if (r)
      s.result = r;
    else
      warn("advertResult", "\"Failed\", \"Skipped\" or \"Finished\"");
  }
  if (auto it = root.find("advertOtherContent"); it != root.end()) {
    // The list is taken whole or not at all: ["a", 3] adds no placement, not even "a".
    bool ok = it->is_array();
    if (ok)
      for (const auto& p : *it) ok = ok && p.is_string();
    if (ok)
      for (const auto& p : *it) s.otherContent.push_back(p.get<std::string>());
    else
      warn("advertOtherContent", "a list of placement names");
  }
  return out;
}

}  // namespace vx
