#pragma once
// A currency amount: every price, reward and advert payout. It lives with the vehicle package
// because the package's wheel catalogue prices its wheels with it; the game includes it through
// core/VX_Price.h.
#include <array>
#include <string_view>

#include "engine/content/FieldCodec.h"

namespace vx {

struct VX_Price {
  enum class PriceType { Gold = 0, Diamond = 1 };
  PriceType priceType = PriceType::Gold;
  int amount = 0;  // 0 is free

  static void Describe(Fields<VX_Price>& f) {
    f.field("priceType", &VX_Price::priceType).field("amount", &VX_Price::amount);
  }
};

template <>
struct EnumNames<VX_Price::PriceType> {
  static constexpr std::array<std::string_view, 2> names{"Gold", "Diamond"};
};

}  // namespace vx
