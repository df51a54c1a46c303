#pragma once
// The shipped advert settings of the game, at resource "Settings/Adverts". The data folder's
// settings.json ("advertGameId") wins over them, so a build can be pointed at another account
// without touching content.
#include <string>

#include "engine/content/TypeRegistry.h"

namespace vx {

class AdsConfig : public Asset {
 public:
  std::string gameId;  // issued by the advert service: decimal digits

  static constexpr const char* kPath = "Settings/Adverts";

  template <class B>
  static void Describe(B& t) {
    t.field("gameId", &AdsConfig::gameId);
  }
};

}  // namespace vx
