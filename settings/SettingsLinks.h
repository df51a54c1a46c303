#pragma once
// The addresses of the game's web pages that the settings screen opens. They are settings of
// the build, in content ("Settings/Links"); the data folder's settings.json may name others:
//
//   {"linkPrivacyPolicy": "https://...", "linkFacebook": "...", "linkInstagram": "...",
//    "linkYoutube": "...", "linkTwitter": "..."}
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/TypeRegistry.h"

namespace vx {

class Engine;

class SettingsLinks : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "Settings/Links";

  std::string privacyPolicy;
  std::string facebook;
  std::string instagram;
  std::string youtube;
  std::string twitter;

  // The content's addresses with the data folder's replacements applied; empty addresses (with
  // an error line) when the content has none. A replacement that is not a string is logged and
  // left out.
  static std::shared_ptr<SettingsLinks> Load(Engine& engine);

  template <class B>
  static void Describe(B& t) {
    t.field("privacyPolicy", &SettingsLinks::privacyPolicy)
        .field("facebook", &SettingsLinks::facebook)
        .field("instagram", &SettingsLinks::instagram)
        .field("youtube", &SettingsLinks::youtube)
        .field("twitter", &SettingsLinks::twitter);
  }
};

}  // namespace vx
