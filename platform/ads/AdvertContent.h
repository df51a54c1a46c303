#pragma once
#include <string>

namespace vx {

// What a placement offers when it is ready. Only advert-showing content can be shown; other
// kinds (a promotion, say) are offered by the service but have no advert to show.
struct AdvertContent {
  enum class Kind { ShowAdvert, Other };
  std::string placementId;
  Kind kind = Kind::ShowAdvert;

  bool showsAdvert() const { return kind == Kind::ShowAdvert; }
};

}  // namespace vx
