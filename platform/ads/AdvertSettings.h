#pragma once
// How the rewarded-advert service behaves on this machine, and which game it serves.
//
//   <data folder>/settings.json   {"advertGameId": "5123457",
//                                  "advertReadySeconds": 2,
//                                  "advertSeconds": 5,
//                                  "advertResult": "Finished",
//                                  "advertOtherContent": ["rewardGold"]}
//
// advertResult makes every advert close by itself at the end of its countdown with that result
// (Failed, Skipped or Finished): scripted runs use it. Without it an advert stays until its close
// button is pressed. advertOtherContent names placements whose content is not an advert.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdvertResult.h"

namespace vx {

struct AdvertSettings {
  std::string gameId;  // empty: the game's own default
  double readySeconds = 2;
  double advertSeconds = 5;
  std::optional<AdvertResult> result;
  std::vector<std::string> otherContent;
};

struct LoadedAdvertSettings {
  AdvertSettings settings;
  std::vector<std::string> warnings;
};

LoadedAdvertSettings LoadAdvertSettings(const std::filesystem::path& dataFolder);

// A game identifier as the service issues them: decimal digits only.
bool IsValidAdvertGameId(const std::string& id);

}  // namespace vx
