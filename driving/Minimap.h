#pragma once
// The HUD's minimap: a window of the city's map image centred on the player's car (north, +z,
// up), the car as an arrow turned to its heading, and a marker on every mission zone on show.
// The map image covers the world rectangle from worldMin to worldMax (x and z, metres); near
// the map's edge the window stops at the edge and the car moves off centre. Without an image
// the minimap hides itself.
#include <memory>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/ui/Image.h"

namespace vx {

class VX_GameManager;

class Minimap : public Component {
 public:
  VX_GameManager* game = nullptr;
  Image* map = nullptr;          // shows the window of the map
  SceneObject* car = nullptr;    // the car's arrow, a child of the map's area
  SceneObject* zones = nullptr;  // the zone markers are made under it
  std::shared_ptr<Texture> mapTexture;
  Vec2 worldMin{-750, -750};  // x, z of the image's left and bottom edges
  Vec2 worldMax{750, 750};    // x, z of its right and top edges
  float viewMetres = 450;     // across the window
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
        .field("mapTexture", &Minimap::mapTexture)
        .field("worldMin", &Minimap::worldMin)
        .field("worldMax", &Minimap::worldMax)
        .field("viewMetres", &Minimap::viewMetres)
        .field("zoneSprite", &Minimap::zoneSprite)
        .field("zoneColor", &Minimap::zoneColor)
        .field("zoneMarkerSize", &Minimap::zoneMarkerSize);
  }

 private:
  SceneObject* Marker(std::size_t i);

  std::shared_ptr<Sprite> window_;  // this minimap's own sprite over the map image
  std::vector<SceneObject*> markers_;
};

}  // namespace vx
