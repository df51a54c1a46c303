/*
 * Lays out the interface, finds what lies under a point and routes pointers to widgets. Collect
 * walks the active canvases into a flat list in drawing order, and HitTest reads that list
 * backwards to find the topmost element. PointerDown records the widget it hit under the pointer's
 * id; moves and the release then go to that widget, wherever the pointer is, until PointerUp,
 * PointerCancel or Forget removes the record. Rectangles are worked out afresh for each query, so
 * a layout change shows at once.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"

namespace vx {
namespace {

// Where an object's own rectangle sits: canvas = local * scale + offset.
struct Frame {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
  // The rectangle in the object's own units, with the pivot at the origin once ChildFrame has made
  // it.
  Rect local;
  Rect OnCanvas() const {
    Vec2 a{local.x * scale.x + offset.x, local.y * scale.y + offset.y};
    Vec2 b{(local.x + local.width) * scale.x + offset.x,
           (local.y + local.height) * scale.y + offset.y};
    // A negative scale swaps the corners, so they are put in order again.
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
  }
};

// Under a 1280 x 720 parent, a default UiRect (anchors and pivot 0.5, size 100) has its pivot at
// (640, 360) and a local rectangle from -50 to 50, so it covers x 590 to 690 and y 310 to 410.
Frame ChildFrame(const SceneObject& o, const Frame& parent) {
  const UiRect* r = o.Get<UiRect>();
  if (!r) return parent;
  const Rect& p = parent.local;
  Vec2 amin{p.x + p.width * r->anchorMin.x, p.y + p.height * r->anchorMin.y};
  Vec2 amax{p.x + p.width * r->anchorMax.x, p.y + p.height * r->anchorMax.y};
  // With the anchors apart, size is a difference: -20 leaves the rectangle 20 units smaller than
  // the anchor box.
  Vec2 size = amax - amin + r->size;
  Vec2 pivotAt{amin.x + (amax.x - amin.x) * r->pivot.x + r->position.x,
               amin.y + (amax.y - amin.y) * r->pivot.y + r->position.y};
  Vec3 s = o.transform().localScale();
  Frame f;
  // The pivot is placed with the parent's scale only; the object's own scale applies to what is
  // measured from the pivot, so it scales in place.
  f.offset = {parent.offset.x + parent.scale.x * pivotAt.x,
              parent.offset.y + parent.scale.y * pivotAt.y};
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  f.local = {-size.x * r->pivot.x, -size.y * r->pivot.y, size.x, size.y};
  return f;
}

Canvas* ActiveCanvas(const SceneObject& o) {
  for (auto* c : o.GetAll<Canvas>())
    if (c->IsActive()) return c;
  return nullptr;
}

struct Walk {
  std::vector<UiElement>& out;
  void Node(SceneObject& o, Canvas* canvas, const Frame& parent, UiElement inherited) {
    if (!o.IsShown()) return;
    // The object of the canvas being walked takes the screen's frame as it is, and a UiRect on it
    // has no effect. An inner canvas is not `canvas`, so it is laid out like a plain child.
    Frame f = canvas == ActiveCanvas(o) ? parent : ChildFrame(o, parent);
    UiElement e = inherited;
    e.object = &o;
    e.canvas = canvas;
    e.rect = f.OnCanvas();
    e.scale = f.scale;
    for (auto* g : o.GetAll<UiGroup>())
      if (g->IsActive()) {
        // Works on this object's copy, which its children inherit: groups of alpha 0.5 inside 0.5
        // give 0.25, and siblings are not affected.
        e.alpha *= g->alpha;
        e.interactable = e.interactable && g->interactable;
        e.blocksPointer = e.blocksPointer && g->blocksPointer;
      }
    // Added before its children, so children draw over their parent and later siblings over
    // earlier ones.
    out.push_back(e);
    for (auto& c : o.children()) Node(*c, canvas, f, e);
  }
};

// Where an object stands in scene order: its scene (loaded scenes in load order, then the
// objects kept across scenes), its root, then the child indices down to it.
std::vector<int> SceneOrder(const Engine& engine, const SceneObject& o) {
  std::vector<int> path;
  const SceneObject* at = &o;
  for (; at->parent(); at = at->parent()) path.push_back(at->parent()->IndexOfChild(at));
  const Scene* scene = at->scene();
  const auto& scenes = engine.loadedScenes();
  // Stands for objects in none of the loaded scenes, which puts them after all of those.
  int sceneIndex = static_cast<int>(scenes.size());
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].get() == scene) sceneIndex = static_cast<int>(i);
  int rootIndex = 0;
  if (scene)
    for (std::size_t i = 0; i < scene->roots().size(); ++i)
      if (scene->roots()[i].get() == at) rootIndex = static_cast<int>(i);
  path.push_back(rootIndex);
  path.push_back(sceneIndex);
  // Gathered from the object upwards, then turned to read scene, root, child and so on. Vectors
  // compare by their first difference, which gives scene order.
  std::reverse(path.begin(), path.end());
  return path;
}

template <class T>
T* ActiveOn(const SceneObject& o) {
  for (auto* t : o.GetAll<T>())
    if (t->IsActive()) return t;
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Of(Engine& engine) {
  if (auto* u = engine.system<UiSystem>()) return *u;
  return engine.AddSystem<UiSystem>(engine);
}

float UiSystem::pixelsPerUnit() const {
  auto* app = engine_.system<Application>();
  float h = app ? static_cast<float>(app->screenHeight()) : kReferenceHeight;
  // On a screen 1080 pixels high this is 1.5, so 1920 pixels across are 1280 canvas units.
  return h / kReferenceHeight;
}

Vec2 UiSystem::canvasSize() const {
  auto* app = engine_.system<Application>();
  Vec2 screen = app ? app->screenSize() : Vec2{1280, kReferenceHeight};
  return {screen.x / pixelsPerUnit(), kReferenceHeight};
}

Vec2 UiSystem::ScreenToCanvas(Vec2 pixel) const { return pixel / pixelsPerUnit(); }
Vec2 UiSystem::CanvasToScreen(Vec2 point) const { return point * pixelsPerUnit(); }

std::vector<UiElement> UiSystem::Collect() const {
  struct Root {
    Canvas* canvas;
    SceneObject* object;
    std::vector<int> order;
  };
  std::vector<Root> canvases;
  for (Canvas* c : canvases_) {
    SceneObject& o = c->object();
    // An object's first active canvas stands for it; a canvas inside a canvas is laid out as
    // part of the outer one.
    if (ActiveCanvas(o) != c) continue;
    bool inner = false;
    for (const SceneObject* p = o.parent(); p && !inner; p = p->parent())
      inner = ActiveCanvas(*p) != nullptr;
    if (!inner) canvases.push_back({c, &o, SceneOrder(engine_, o)});
  }
  std::sort(canvases.begin(), canvases.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder)
      return a.canvas->sortOrder < b.canvas->sortOrder;
    // Equal sort orders fall back to scene order, so the result does not hang on the order in
    // which canvases were activated.
    return a.order < b.order;
  });
  std::vector<UiElement> out;
  Frame root;
  Vec2 size = canvasSize();
  root.local = {0, 0, size.x, size.y};
  Walk walk{out};
  for (const Root& r : canvases) walk.Node(*r.object, r.canvas, root, UiElement{});
  return out;
}

std::optional<Rect> UiSystem::RectOf(const SceneObject& object) const {
  std::vector<const SceneObject*> chain;
  const SceneObject* o = &object;
  // Stops below the nearest object with an active canvas. Without one the object has no rectangle;
  // the canvas object itself leaves the chain empty and gets the full canvas.
  for (; o && !ActiveCanvas(*o); o = o->parent()) chain.push_back(o);
  if (!o) return std::nullopt;
  Frame f;
  Vec2 size = canvasSize();
  f.local = {0, 0, size.x, size.y};
  // The chain runs upwards, but each frame needs its parent's first, so it is read from the end.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(**it, f);
  return f.OnCanvas();
}

UiHit UiSystem::HitTest(Vec2 p) const {
  auto elements = Collect();
  // The last element drawn is on top, so it is asked first.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const UiElement& e = *it;
    if (!e.blocksPointer || !e.rect.Contains(p)) continue;
    bool stops =
        ActiveOn<Button>(*e.object) || ActiveOn<Slider>(*e.object) || ActiveOn<DragArea>(*e.object);
    for (auto* g : e.object->GetAll<UiGraphic>())
      stops = stops || (g->IsActive() && g->blocksPointer);
    // An object with neither an active widget nor a blocking graphic, such as a bare layout
    // rectangle, lets the pointer through.
    if (!stops) continue;
    UiHit hit;
    hit.object = e.object;
    // The click goes to the widget it lands on, or to the nearest one above it (a button's
    // label) inside the same canvas.
    for (SceneObject* w = e.object; w; w = w->parent()) {
      hit.button = ActiveOn<Button>(*w);
      hit.slider = ActiveOn<Slider>(*w);
      hit.area = ActiveOn<DragArea>(*w);
      // Leaves the loop at the first object with a widget, or at the canvas with none found; the
      // hit then still names the object that stopped the pointer.
      if (hit.button || hit.slider || hit.area || w == &e.canvas->object()) break;
    }
    return hit;
  }
  return {};
}

bool UiSystem::PointerDown(int pointer, Vec2 p) {
  // A new press replaces whatever this pointer was holding.
  presses_.erase(pointer);
  UiHit hit = HitTest(p);
  if (!hit) return false;
  Press press;
  if (hit.button && hit.button->AcceptsClicks()) {
    press.button = hit.button;
    hit.button->SetHeld(true);
  }
  if (hit.slider && hit.slider->AcceptsInput()) {
    press.slider = hit.slider;
    // The slider jumps to the pointer on the press itself, before any move.
    Drag(*hit.slider, p);
  }
  if (hit.area && hit.area->AcceptsInput()) {
    press.area = hit.area;
    Drag(*hit.area, p);
  }
  if (press.button || press.slider || press.area) presses_[pointer] = press;
  // True even when no widget took the press: the interface still stopped the pointer.
  return true;
}

void UiSystem::PointerMove(int pointer, Vec2 p) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  if (it->second.slider) Drag(*it->second.slider, p);
  if (it->second.area) Drag(*it->second.area, p);
}

void UiSystem::PointerUp(int pointer, Vec2 p) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  // Copied and erased first, because Drag runs listeners, and one that deactivates the widget
  // makes Forget erase from presses_.
  Press press = it->second;
  presses_.erase(it);
  if (press.slider) Drag(*press.slider, p);
  if (press.area) Drag(*press.area, p);
  if (press.button) {
    press.button->SetHeld(false);
    // Counts as a click only if the release is over the same button; its label counts too, since
    // HitTest climbs from the label to the button.
    if (HitTest(p).button == press.button) press.button->Press();
  }
}

void UiSystem::PointerCancel(int pointer) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  // Lets go without Press(), so a cancelled pointer clicks nothing.
  if (it->second.button) it->second.button->SetHeld(false);
  presses_.erase(it);
}

// Widgets call this on deactivation, since presses_ holds plain pointers to them.
void UiSystem::Forget(const Component* widget) {
  std::erase_if(presses_, [widget](const auto& entry) {
    return entry.second.button == widget || entry.second.slider == widget ||
           entry.second.area == widget;
  });
}

void UiSystem::Drag(Slider& slider, Vec2 p) const {
  auto r = RectOf(slider.object());
  if (!r || r->width <= 0) return;
  // For a rectangle at x 100 with width 200, a pointer at 150 gives 0.25. Places outside it are
  // clamped by the slider.
  slider.SetNormalizedValue((p.x - r->x) / r->width);
}

void UiSystem::Drag(DragArea& area, Vec2 p) const {
  auto r = RectOf(area.object());
  if (!r || r->width <= 0 || r->height <= 0) return;
  area.Follow({(p.x - r->x) / r->width, (p.y - r->y) / r->height});
}

void UiSystem::DrawLabel(Rect screenRect, std::string text, int fontSize, TextAlignment alignment,
                         Color color) {
  // Goes into the list being built; EndFrame clears that list before it calls OnImmediateDraw, so
  // labels have to be added from there to be kept.
  drawing_.push_back({screenRect, std::move(text), fontSize, alignment, color});
}

void UiSystem::EndFrame(Engine& engine) {
  drawing_.clear();
  engine.ForEachActive(Component::kDraw, [](Component& c) { c.OnImmediateDraw(); });
  // Swapped only once the list is complete, so labels_ holds a whole frame's labels; the old list
  // is cleared on the next call.
  labels_.swap(drawing_);
}

}  // namespace vx
