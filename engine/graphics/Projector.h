#pragma once
// Casts its material's main texture, tinted by the material's main colour, onto the surfaces in
// front of it (along the object's forward axis) between nearClip and farClip: the LED glow under
// a car. The material is an asset, shared by every copy of the template.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/StartEnabled.h"

namespace vx {

class Projector : public Component {
 public:
  std::shared_ptr<Material> material;
  bool orthographic = true;
  float orthographicSize = 1;  // half the height of the projected area, metres
  float fieldOfView = 60;      // degrees, when not orthographic
  float aspectRatio = 1;
  float nearClip = 0.1f;
  float farClip = 2;  // how far the projection reaches

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override { RenderRegistry::Of(engine()).Add(*this); }
  void OnDeactivated() override { RenderRegistry::Of(engine()).Remove(*this); }

  template <class B>
  static void Describe(B& t) {
    t.field("material", &Projector::material)
        .field("orthographic", &Projector::orthographic)
        .field("orthographicSize", &Projector::orthographicSize)
        .field("fieldOfView", &Projector::fieldOfView)
        .field("aspectRatio", &Projector::aspectRatio)
        .field("nearClip", &Projector::nearClip)
        .field("farClip", &Projector::farClip)
        .field("enabled", &Projector::startEnabled_);
  }

 private:
  StartEnabled startEnabled_;
};

}  // namespace vx
