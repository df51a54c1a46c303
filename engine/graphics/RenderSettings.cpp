/*
 * Creates the engine's one RenderSettings on first request and copies a SceneLighting's values
 * into it once, at creation, so the component created last decides and later edits to it have no
 * effect.
 */
#include "engine/graphics/RenderSettings.h"

#include "engine/core/Engine.h"

namespace vx {

RenderSettings& RenderSettings::Of(Engine& engine) {
  if (auto* s = engine.system<RenderSettings>()) return *s;
  return engine.AddSystem<RenderSettings>();
}

void SceneLighting::OnCreated() {
  auto& s = RenderSettings::Of(engine());
  s.SetSkyMaterial(skyMaterial);
  s.SetAmbientSky(ambientSky);
  s.SetAmbientEquator(ambientEquator);
  s.SetAmbientGround(ambientGround);
  s.SetAmbientIntensity(ambientIntensity);
  s.fogColor = fogColor;
  s.fogDensity = fogDensity;
}

}  // namespace vx
