/*
 * Scrolls a window over a large map picture by moving a sprite's rectangle, and places the markers
 * in the same frame of reference. OnFirstFrame loads the picture and creates the window sprite; if
 * that fails window_ stays null and OnFrame returns at once. OnFrame finds the window's centre in
 * world metres, turns it into picture pixels, then positions the car's arrow and the zone markers
 * relative to that centre. Markers are kept in a pool that grows on demand.
 */
#include "driving/Minimap.h"

#include <algorithm>

#include "driving/VX_GameManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiRect.h"

namespace vx {

namespace {
// Where the window's centre may go along one axis so the window stays on the map; a map
// narrower than the window keeps the window on the map's middle.
float ClampCentre(float c, float lo, float hi, float half) {
  // This return also guards the clamp below, which needs its lower bound not above its upper one.
  // On a map from 0 to 1000 with half at 225, a car at 100 gives a centre of 225.
  if (hi - lo <= 2 * half) return (lo + hi) / 2;
  return std::clamp(c, lo + half, hi - half);
}
}  // namespace

void Minimap::OnFirstFrame() {
  if (roads && !roads->minimapImage.empty())
    picture_ = engine().resources().Load<Texture>(roads->minimapImage);
  if (picture_) {
    // A loaded picture implies that roads is set, so it needs no test of its own here.
    worldMin_ = roads->minimapMin;
    worldMax_ = roads->minimapMax;
  }
  if (!picture_ || !map || worldMax_.x <= worldMin_.x || worldMax_.y <= worldMin_.y) {
    if (picture_) log().Error("minimap: its world rectangle is empty; the minimap is hidden");
    object().Hide();
    return;
  }
  window_ = std::make_shared<Sprite>(picture_);
  map->SetSprite(window_);
}

// Makes markers until index i exists and hands back earlier ones unchanged, so objects are reused
// from frame to frame.
SceneObject* Minimap::Marker(std::size_t i) {
  while (markers_.size() <= i) {
    SceneObject& m = engine().CreateObject("Zone", zones);
    auto& r = m.Add<UiRect>();
    r.size = {zoneMarkerSize, zoneMarkerSize};
    auto& image = m.Add<Image>();
    image.sprite = zoneSprite;
    image.color = zoneColor;
    image.blocksPointer = false;
    markers_.push_back(&m);
  }
  return markers_[i];
}

void Minimap::OnFrame() {
  if (!window_) return;
  const SceneObject* player = game ? game->currentCar : nullptr;
  const Vec3 at = player ? player->transform().position() : Vec3{};
  const float half = viewMetres / 2;
  const float cx = ClampCentre(at.x, worldMin_.x, worldMax_.x, half);
  const float cz = ClampCentre(at.z, worldMin_.y, worldMax_.y, half);

  // The window in the image's pixels; image rows run from the top, which is the map's north.
  const float w = static_cast<float>(picture_->width());
  // The vertical offset is measured down from worldMax_.y to the window's north edge, cz + half,
  // because the picture's rows run downwards.
  const float h = static_cast<float>(picture_->height());
  const float px = w / (worldMax_.x - worldMin_.x), pz = h / (worldMax_.y - worldMin_.y);
  window_->rect = {(cx - half - worldMin_.x) * px, (worldMax_.y - (cz + half)) * pz,
                   viewMetres * px, viewMetres * pz};

  const auto* mapRect = map->Get<UiRect>();
  const Vec2 size = mapRect ? mapRect->size : Vec2{200, 200};
  auto place = [&](SceneObject& marker, Vec3 world) {
    auto* r = marker.Get<UiRect>();
    if (!r) return false;
    // Offsets are fractions of the window from its centre, so -0.5 to 0.5 is inside. With the
    // centre held at 225, a car at 100 gets -125 / 450, about -0.28, left of the middle.
    const float u = (world.x - cx) / viewMetres, v = (world.z - cz) / viewMetres;
    r->position = {u * size.x, v * size.y};
    return std::abs(u) <= 0.5f && std::abs(v) <= 0.5f;
  };
  if (car) {
    car->SetShown(player != nullptr);
    if (player) {
      place(*car, at);
      // The sign flips because headings grow clockwise while a turn about z on the canvas grows
      // anticlockwise: heading 90 becomes -90.
      car->transform().SetLocalEulerAngles({0, 0, -player->transform().eulerAngles().y});
    }
  }
  if (!zones || !game) return;
  std::size_t used = 0;
  for (SceneObject* zone : game->allAreaMissions) {
    if (!zone || !zone->IsShown()) continue;
    // Markers go to the shown zones in list order, so one may serve another zone next frame. A
    // zone outside the window still uses its marker, hidden.
    SceneObject* marker = Marker(used);
    marker->SetShown(place(*marker, zone->transform().position()));
    ++used;
  }
  for (std::size_t i = used; i < markers_.size(); ++i) markers_[i]->Hide();
}

}  // namespace vx
