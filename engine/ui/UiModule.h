#pragma once
namespace vx {
class Engine;
// The interface widgets: canvases, rectangles, groups, images, texts, outlines, buttons,
// sliders, drag areas and colour fields, and the system that lays them out and routes the pointer
// to them.
void RegisterUi(Engine& engine);
}  // namespace vx
