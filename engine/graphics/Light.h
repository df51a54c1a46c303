#pragma once
// A light source: the sun (directional), a lamp (point) or a cone (spot). Switched on and off
// with the component's enabled flag ("enabled" in content).
#include <array>
#include <string_view>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/StartEnabled.h"
#include "engine/math/Color.h"

namespace vx {

enum class LightKind { Directional, Point, Spot };
template <>
struct EnumNames<LightKind> {
  static constexpr std::array<std::string_view, 3> names{"directional", "point", "spot"};
};

class Light : public Component {
 public:
  LightKind kind = LightKind::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;      // metres, point and spot lights
  float spotAngle = 30;  // degrees, the full cone
  bool shadows = false;

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override { RenderRegistry::Of(engine()).Add(*this); }
  void OnDeactivated() override { RenderRegistry::Of(engine()).Remove(*this); }

  template <class B>
  static void Describe(B& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("enabled", &Light::startEnabled_);
  }

 private:
  StartEnabled startEnabled_;
};

}  // namespace vx
