#pragma once
// A box in which surfaces reflect the surroundings captured at the probe's position. Day and
// night probe sets are shown and hidden as whole objects.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/StartEnabled.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Vec.h"

namespace vx {

class ReflectionProbe : public Component {
 public:
  Vec3 size{10, 10, 10};  // the box of influence, metres, centred on the object
  float intensity = 1;
  int importance = 1;  // the more important probe wins where boxes overlap
  // The surroundings as seen from the probe: a panorama, longitude across (+z in the middle),
  // latitude up. Empty: glossy surfaces mirror the ambient colours.
  std::shared_ptr<Texture> environment;

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override { RenderRegistry::Of(engine()).Add(*this); }
  void OnDeactivated() override { RenderRegistry::Of(engine()).Remove(*this); }

  template <class B>
  static void Describe(B& t) {
    t.field("size", &ReflectionProbe::size)
        .field("intensity", &ReflectionProbe::intensity)
        .field("importance", &ReflectionProbe::importance)
        .field("environment", &ReflectionProbe::environment)
        .field("enabled", &ReflectionProbe::startEnabled_);
  }

 private:
  StartEnabled startEnabled_;
};

}  // namespace vx
