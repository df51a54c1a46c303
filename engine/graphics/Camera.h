#pragma once
// A view of the scene. The main camera is the first active camera marked "main"; it is the one
// the front end draws to the screen (others draw first, by their depth) and the one the game
// turns and zooms.
#include <array>
#include <optional>
#include <string_view>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/StartEnabled.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace vx {

enum class CameraClear { Sky, Color, DepthOnly };
template <>
struct EnumNames<CameraClear> {
  static constexpr std::array<std::string_view, 3> names{"sky", "color", "depth"};
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // degrees, vertical
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height, metres
  float nearClip = 0.3f;
  float farClip = 1000;
  bool isMain = false;
  CameraClear clear = CameraClear::Sky;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;  // drawing order, lower first

  // The first active camera marked main, or null.
  static Camera* Main(const Engine& engine);

  // Screen positions are pixels from the bottom-left corner of a screen of `screen` pixels.
  Ray ScreenPointToRay(Vec2 pixel, Vec2 screen) const;
  // Pixel position (x, y) and distance in front of the camera (z); empty behind it.
  std::optional<Vec3> WorldToScreenPoint(Vec3 world, Vec2 screen) const;

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override { RenderRegistry::Of(engine()).Add(*this); }
  void OnDeactivated() override { RenderRegistry::Of(engine()).Remove(*this); }

  template <class B>
  static void Describe(B& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("main", &Camera::isMain)
        .field("clear", &Camera::clear)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth)
        .field("enabled", &Camera::startEnabled_);
  }

 private:
  StartEnabled startEnabled_;
};

}  // namespace vx
