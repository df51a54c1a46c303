#pragma once
// A car body described by a few profile curves and its class details, and the meshes built from
// it: the painted shell lofted from cross-sections with its wheel arches cut round the wheels, the
// glass greenhouse, the accessory parts, lamps and dark trim. Along the car, t runs from the rear
// end (0) to the nose (1); heights are metres above the ground.
#include <string>

#include "Detail.h"
#include "Mesh.h"
#include "Shapes.h"

namespace cargen {

enum class Lamp { Wide, Round, Slim, Square };
enum class Wing { None, Lip, Duck, Roof, Tall, RollBar };

struct BodyDesign {
  const char* car;
  const char* kind;  // what a player would call it
  Curve top;         // the top line: bumpers, boot deck, waist, bonnet
  Curve bottom;      // the underside, before the arches are cut
  Curve halfWidth;   // the plan outline, a share of half the car's width
  float squareness;  // cross-section: 2 is round, 6 is a box with rounded edges
  float tumble;      // the flanks lean in towards the top by this share
  // The greenhouse: windscreen base, roof front, roof rear, rear window base (t), roof height.
  float windscreen, roofFront, roofRear, rearWindow, roofHeight;
  float glassWidth = 0.86f;   // its base, a share of the body's half width
  float glassTumble = 0.22f;  // its roof narrower than its base by this share
  Lamp head = Lamp::Wide, tail = Lamp::Wide;
  Wing wing = Wing::None;
  bool open = false;  // a windscreen and roll hoops, no roof
  bool bed = false;   // an open load bed behind the cab
  bool scoop = false, bullBar = false, roofRack = false;
  float lampTilt = 0;  // headlamps laid from ahead (0) or from above the nose (1)
  float archGap = 0.05f;
};

// Where the wheels are, as the car's physics places them.
struct WheelPlaces {
  float front, rear;  // z of the axles
  float track;        // x of the wheel centres, either side
  float radius;       // the tyre's
};

struct BodyMeshes {
  MeshData body, glass, matte, headlights, tailLights, brakeLights, trim;
  float roofHeight;  // for the interior light under the roof
};

// Every level is lofted from the same stations and cross-sections, sampled more sparsely the
// coarser it is, so it keeps the finest one's outline and decal unwrap; its lamps and trim are
// laid onto its own shell.
BodyMeshes BuildBody(const BodyDesign& d, float length, float width, const WheelPlaces& wheels,
                     Detail detail = Detail::Fine);
// Where the car's parts go coarser, in pixels of the body's outline radius (half its bounding
// box's diagonal, about 2.5 m): the garage's general view (6.8 m off at 40 degrees) shows it
// at about 360 pixels and the chase view (6 m behind and 2.2 m up at 62 degrees) at about 240.
// Between its stations the coarse level strays up to 9 mm from the shape, a pixel at 270 pixels;
// the coarsest up to 25 mm, a pixel at 80.
constexpr DetailSwitch kBodySwitch{270, 80};

// The twelve designs, one per catalogue car; null for a car without one.
const BodyDesign* FindDesign(const std::string& car);

}  // namespace cargen
