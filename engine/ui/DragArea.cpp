/*
 * Turns the pointer places UiSystem sends into fractions held in 0..1 and hands them to the
 * listeners.
 */
#include "engine/ui/DragArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace vx {

bool DragArea::AcceptsInput() const {
  return interactable && IsActive() && GroupsAllowClicks(object());
}

void DragArea::Follow(Vec2 f) {
  // A coordinate of 1.3 becomes 1, and one that is not finite becomes 0.
  auto unit = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0; };
  const Vec2 at{unit(f.x), unit(f.y)};
  const auto code = listeners_;  // a listener may add or remove listeners
  for (const auto& l : code) l.fn(at);
}

int DragArea::AddListener(std::function<void(Vec2)> fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

void DragArea::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void DragArea::OnDeactivated() {
  // Drops a press that still points at this area, so later pointer moves do not reach it.
  if (auto* ui = engine().system<UiSystem>()) ui->Forget(this);
}

}  // namespace vx
