#pragma once
// A glare drawn over the screen where its object's position is seen by the camera. On and off
// with the component's enabled flag, which the blinking garage lights toggle.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/StartEnabled.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"

namespace vx {

class LensFlare : public Component {
 public:
  float brightness = 1;
  Color color = Color::White();
  float fadeSpeed = 3;               // how fast it fades when hidden behind something, per second
  std::shared_ptr<Texture> texture;  // empty: a soft round glow

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override { RenderRegistry::Of(engine()).Add(*this); }
  void OnDeactivated() override { RenderRegistry::Of(engine()).Remove(*this); }

  template <class B>
  static void Describe(B& t) {
    t.field("brightness", &LensFlare::brightness)
        .field("color", &LensFlare::color)
        .field("fadeSpeed", &LensFlare::fadeSpeed)
        .field("texture", &LensFlare::texture)
        .field("enabled", &LensFlare::startEnabled_);
  }

 private:
  StartEnabled startEnabled_;
};

}  // namespace vx
