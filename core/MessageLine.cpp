/*
 * Draws the text as a white label whose width is taken from the screen at each call, so a changed
 * screen size is followed.
 */
#include "core/MessageLine.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace vx {

void DrawMessageLine(Engine& engine, const std::string& text) {
  const float width = static_cast<float>(Application::Of(engine).screenWidth());
  UiSystem::Of(engine).DrawLabel({10, 10, width - 10, 20}, text, 14, TextAlignment::UpperLeft,
                                 Color::White());
}

}  // namespace vx
