#pragma once
// The lighting every drawn scene shares: the sky material and the ambient colours (sky from
// above, equator from the sides, ground from below). One engine system holds the values in
// force; the game changes them there. A scene authors its own lighting with a SceneLighting
// component, which puts its values in force when it is created (the area scenes added on top of
// a scene carry none, so they keep the lighting of the scene they join). The sun is whichever
// active directional light is brightest; the game changes its colour on the light itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/graphics/Material.h"
#include "engine/math/Color.h"

namespace vx {

struct AmbientColors {
  Color sky{0.21f, 0.23f, 0.26f, 1};
  Color equator{0.11f, 0.12f, 0.13f, 1};
  Color ground{0.05f, 0.04f, 0.04f, 1};
};

class RenderSettings : public EngineSystem {
 public:
  const std::shared_ptr<Material>& skyMaterial() const { return sky_; }
  void SetSkyMaterial(std::shared_ptr<Material> m) { sky_ = std::move(m); }
  const AmbientColors& ambient() const { return ambient_; }
  void SetAmbientSky(Color c) { ambient_.sky = c; }
  void SetAmbientEquator(Color c) { ambient_.equator = c; }
  void SetAmbientGround(Color c) { ambient_.ground = c; }
  float ambientIntensity() const { return ambientIntensity_; }
  void SetAmbientIntensity(float v) { ambientIntensity_ = v; }
  // Fog: off when the density is 0.
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0;

  static RenderSettings& Of(Engine& engine);

 private:
  std::shared_ptr<Material> sky_;
  AmbientColors ambient_;
  float ambientIntensity_ = 1;
};

class SceneLighting : public Component {
 public:
  std::shared_ptr<Material> skyMaterial;
  Color ambientSky = AmbientColors{}.sky;
  Color ambientEquator = AmbientColors{}.equator;
  Color ambientGround = AmbientColors{}.ground;
  float ambientIntensity = 1;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0;

  void OnCreated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("skyMaterial", &SceneLighting::skyMaterial)
        .field("ambientSky", &SceneLighting::ambientSky)
        .field("ambientEquator", &SceneLighting::ambientEquator)
        .field("ambientGround", &SceneLighting::ambientGround)
        .field("ambientIntensity", &SceneLighting::ambientIntensity)
        .field("fogColor", &SceneLighting::fogColor)
        .field("fogDensity", &SceneLighting::fogDensity);
  }
};

}  // namespace vx
