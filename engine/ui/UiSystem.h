#pragma once
// The interface as a whole: where every widget lies on the canvas, in which order they draw,
// which one the pointer is on, the pointer's presses and drags on buttons, sliders and drag
// areas, and the
// labels that components draw in the immediate-mode pass. The front end and the tests use the
// same rules through this one system.
//
// Draw order: canvases by sortOrder, then in scene order (loaded scenes in load order, then the
// objects kept across scenes); inside a canvas depth first, a parent before its children and
// children in order. Later draws on top, and the pointer takes the top-most widget under it.
// Hidden objects, and everything under them, neither draw nor take the pointer.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/graphics/Rect.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace vx {

class Engine;
class SceneObject;
class Component;
class Canvas;
class Button;
class Slider;
class DragArea;

struct UiElement {
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  Rect rect;         // canvas units
  Vec2 scale{1, 1};  // the local scales down to here, multiplied
  float alpha = 1;   // the groups' alphas multiplied; a graphic multiplies its own on top
  bool interactable = true;
  bool blocksPointer = true;
};

struct UiHit {
  SceneObject* object = nullptr;  // what the pointer stopped on
  Button* button = nullptr;       // the button it belongs to (itself or its nearest parent)
  Slider* slider = nullptr;
  DragArea* area = nullptr;
  explicit operator bool() const { return object != nullptr; }
};

// A label of the immediate-mode pass, in screen pixels from the top-left corner.
struct ScreenLabel {
  Rect rect;
  std::string text;
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  Color color = Color::White();
};

class UiSystem : public EngineSystem {
 public:
  static constexpr float kReferenceHeight = 720;

  explicit UiSystem(Engine& engine) : engine_(engine) {}

  // The canvas in reference units (720 high) and the pixels per unit on the current screen.
  Vec2 canvasSize() const;
  float pixelsPerUnit() const;
  Vec2 ScreenToCanvas(Vec2 pixel) const;  // both from the bottom-left corner
  Vec2 CanvasToScreen(Vec2 point) const;

  std::vector<UiElement> Collect() const;
  // The object's rectangle on the canvas; empty when it is under no canvas.
  std::optional<Rect> RectOf(const SceneObject& object) const;
  UiHit HitTest(Vec2 canvasPoint) const;

  // Pointer events in canvas units. A press that lands on the interface returns true (the
  // world below does not see it). A button clicks when the pointer goes up over the button it
  // went down on; a slider and a drag area follow the pointer from the press until it goes up.
  bool PointerDown(int pointer, Vec2 canvasPoint);
  void PointerMove(int pointer, Vec2 canvasPoint);
  void PointerUp(int pointer, Vec2 canvasPoint);
  void PointerCancel(int pointer);
  // A widget that stops being active lets go of its pointers.
  void Forget(const Component* widget);

  // Immediate-mode labels: components add them from OnImmediateDraw, which this system calls
  // at the end of every frame; the list holds the last frame's labels.
  void DrawLabel(Rect screenRect, std::string text, int fontSize, TextAlignment alignment,
                 Color color);
  const std::vector<ScreenLabel>& labels() const { return labels_; }

  void EndFrame(Engine& engine) override;

  // Canvases tell the system when they become active and stop being, so no frame searches the
  // scenes for them.
  void Add(Canvas& canvas) { canvases_.push_back(&canvas); }
  void Remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

  static UiSystem& Of(Engine& engine);

 private:
  struct Press {
    Button* button = nullptr;
    Slider* slider = nullptr;
    DragArea* area = nullptr;
  };
  void Drag(Slider& slider, Vec2 canvasPoint) const;
  void Drag(DragArea& area, Vec2 canvasPoint) const;

  Engine& engine_;
  std::vector<Canvas*> canvases_;  // active, in no particular order
  std::map<int, Press> presses_;
  std::vector<ScreenLabel> labels_;
  std::vector<ScreenLabel> drawing_;
};

}  // namespace vx
