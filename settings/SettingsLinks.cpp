/*
 * Builds the link addresses in two layers: the authored asset first, then any strings from the
 * data folder's settings file on top. Problems are logged and the result is never null, so callers
 * need only check for empty addresses.
 */
#include "settings/SettingsLinks.h"
#include "engine/app/SettingsFile.h"

#include <fstream>
#include <sstream>

#include "engine/content/Json.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {

std::shared_ptr<SettingsLinks> SettingsLinks::Load(Engine& engine) {
  auto links = std::make_shared<SettingsLinks>();
  // Copies the asset's values, so the replacements below do not alter the loaded resource itself.
  if (auto authored = engine.resources().Load<SettingsLinks>(kResourcePath))
    *links = *authored;
  else
    engine.log().Error("settings: no web addresses at \"" + std::string(kResourcePath) +
                       "\"; the link buttons open nothing");

  const SettingsFile file = ReadSettingsFile(engine.dataFolder());
  if (!file.problem.empty()) {
    engine.log().Error(file.problem + "; the web addresses stay as built");
    return links;
  }
  const Json& root = file.root;
  const std::pair<const char*, std::string SettingsLinks::*> keys[] = {
      {"linkPrivacyPolicy", &SettingsLinks::privacyPolicy},
      {"linkFacebook", &SettingsLinks::facebook},
      {"linkInstagram", &SettingsLinks::instagram},
      {"linkYoutube", &SettingsLinks::youtube},
      {"linkTwitter", &SettingsLinks::twitter}};
  for (const auto& [key, member] : keys) {
    auto it = root.find(key);
    if (it == root.end()) continue;
    // With "linkYoutube": 5 the authored address stays and an error is logged; an empty string is
    // still a string and clears the address.
    if (it->is_string())
      (*links).*member = it->get<std::string>();
    else
      engine.log().Error(file.path.string() + ": \"" + key +
                         "\" should be a string; left as built");
  }
  return links;
}

}  // namespace vx
