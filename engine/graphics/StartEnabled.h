#pragma once
// Content may author a component switched off ("enabled": false). The flag is applied when the
// component is created, so copies of a live object keep the state the original has by then.
#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"

namespace vx {

struct StartEnabled {
  bool value = true;
  void Apply(Component& c) {
    if (!value) c.SetEnabled(false);
    value = true;
  }
};

template <>
struct FieldCodec<StartEnabled> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, StartEnabled& v, BindContext& ctx) {
    return FieldCodec<bool>::Read(j, v.value, ctx);
  }
};

}  // namespace vx
