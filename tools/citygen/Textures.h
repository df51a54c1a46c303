#pragma once
// The city's pictures (City/Textures/<name>.png), drawn from noise and a few shapes: ground,
// road surfaces with their markings, the facade picture of the lit building material and its
// window lights, roofs, metal, palms, ramps and cargo.
#include "tools/citygen/Output.h"

namespace citygen {

void WriteTextures(Output& out);

}  // namespace citygen
