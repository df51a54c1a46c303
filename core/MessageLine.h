#pragma once
// The one line the game tells the player something with when it cannot go on as usual (the
// boot's expansion-file message, a save file it cannot read): plain text at the top-left corner
// of the screen, 10 pixels in, as wide as the screen allows and 20 pixels high. Call it from a
// component's immediate-mode drawing pass.
#include <string>

namespace vx {

class Engine;

void DrawMessageLine(Engine& engine, const std::string& text);

}  // namespace vx
