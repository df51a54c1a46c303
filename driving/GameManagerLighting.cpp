// The two lighting presets of the city, its street lights and the area sets.
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RenderSettings.h"

namespace vx {

namespace {
// Positions of the two presets in the sun, emission, sky and probe lists; the ambient colours have
// one list per preset instead.
constexpr std::size_t kDay = 0, kNight = 1;

// Gives null past the end of the list. Where the entries are pointers the entry itself may also be
// null, so those callers test twice.
template <class T>
const T* At(const std::vector<T>& list, std::size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}
}  // namespace

// dayNightAmount is both the state and the guard: at 0 the shift goes to night and stores 1, at 1
// it goes back to day and stores 0, and at a value between, such as 0.5, nothing changes.
void VX_GameManager::DayNightShift() {
  std::size_t to;
  if (dayNightAmount == 0)
    to = kNight;
  else if (dayNightAmount == 1)
    to = kDay;
  else
    return;
  const bool night = to == kNight;
  dayNightAmount = night ? 1.0f : 0.0f;

  // A preset with an entry missing keeps the scene's own value for that part.
  if (const Color* c = At(sunLightTransition, to); c && sun) sun->color = *c;
  if (nightCarSun) nightCarSun->SetEnabled(night);
  if (const Color* c = At(LCBuildingMatEmmision, to); c && LCBuildingMat)
    LCBuildingMat->SetColor("_EmissionColor", *c);
  // Both probe entries are handled on each shift, one shown and the other hidden, so the index
  // here is fixed rather than `to`.
  if (SceneObject* const* probes = At(reflectionProbes_DN, kDay); probes && *probes)
    (*probes)->SetShown(!night);
  if (SceneObject* const* probes = At(reflectionProbes_DN, kNight); probes && *probes)
    (*probes)->SetShown(night);
  RenderSettings& render = RenderSettings::Of(engine());
  if (const auto* sky = At(skyBoxes, to); sky && *sky) render.SetSkyMaterial(*sky);
  // The order within either list is sky, equator, ground; a list of two colours leaves the ground
  // colour as it was.
  const std::vector<Color>& ambient = night ? nightAmbientColors : dayAmbientColors;
  if (const Color* c = At(ambient, 0)) render.SetAmbientSky(*c);
  if (const Color* c = At(ambient, 1)) render.SetAmbientEquator(*c);
  if (const Color* c = At(ambient, 2)) render.SetAmbientGround(*c);
  for (const CityLights& group : cityLights)
    for (SceneObject* lamp : group.lightInstances)
      if (lamp) lamp->SetShown(night);
}

// Makes a hidden lamp for each stand and records it in lightInstances, the list DayNightShift
// switches. Each call appends, so it is meant to run once per set of stands.
void VX_GameManager::SetupNightElements() {
  for (CityLights& group : cityLights) {
    if (!group.lightTemplate) continue;
    for (Transform* stand : group.lightStands) {
      if (!stand) continue;
      SceneObject* lamp = engine().Copy(*group.lightTemplate, &stand->object());
      lamp->Hide();
      group.lightInstances.push_back(lamp);
    }
  }
}

void VX_GameManager::ToggleArea(int index) {
  if (index < 0 || index >= static_cast<int>(areaSets.size())) {
    log().Error("driving: there is no area set " + std::to_string(index));
    return;
  }
  // Flipping the object's own flag is enough: an AreaSet on it passes the change on to the area
  // scene.
  if (SceneObject* area = areaSets[static_cast<std::size_t>(index)])
    area->SetShown(!area->shownSelf());
}

}  // namespace vx
