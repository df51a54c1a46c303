#pragma once
namespace vx {
class Engine;
// The interface widgets: canvases, rectangles, groups, images, texts, outlines, buttons and
// sliders, and the system that lays them out and routes the pointer to them.
void RegisterUi(Engine& engine);
}  // namespace vx
