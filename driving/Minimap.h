#pragma once
// The HUD's minimap: a window of the city's map picture centred on the player's car (north, +z,
// up), the car as an arrow turned to its heading, and a marker on every mission zone on show.
// The road graph names the picture and the world rectangle it covers; near the map's edge the
// window stops at the edge and the car moves off centre. Without a picture the minimap hides
// itself.
#include <memory>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/ui/Image.h"
#include "platform/vehicle/RoadGraph.h"

namespace vx {

class VX_GameManager;

class Minimap : public Component {
 public:
  VX_GameManager* game = nullptr;
  Image* map = nullptr;              // shows the window of the map
  SceneObject* car = nullptr;        // the car's arrow, a child of the map's area
  SceneObject* zones = nullptr;      // the zone markers are made under it
  std::shared_ptr<RoadGraph> roads;  // names the map picture and the rectangle it covers
  float viewMetres = 450;            // across the window
  std::shared_ptr<Sprite> zoneSprite;
  Color zoneColor{0.25f, 0.85f, 1, 1};
  float zoneMarkerSize = 18;  // canvas units

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("game", &Minimap::game)
        .field("map", &Minimap::map)
        .field("car", &Minimap::car)
        .field("zones", &Minimap::zones)
        .field("roads", &Minimap::roads)
        .field("viewMetres", &Minimap::viewMetres)
        .field("zoneSprite", &Minimap::zoneSprite)
        .field("zoneColor", &Minimap::zoneColor)
        .field("zoneMarkerSize", &Minimap::zoneMarkerSize);
  }

 private:
  SceneObject* Marker(std::size_t i);

  std::shared_ptr<Texture> picture_;
  Vec2 worldMin_, worldMax_;        // x, z of the picture's bottom-left and top-right corners
  std::shared_ptr<Sprite> window_;  // this minimap's own sprite over the picture
  std::vector<SceneObject*> markers_;
};

}  // namespace vx
