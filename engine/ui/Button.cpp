#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"

namespace vx {

bool GroupsAllowClicks(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (auto* g : o->GetAll<UiGroup>())
      if (g->IsActive() && !g->interactable) return false;
  return true;
}

bool Button::AcceptsClicks() const {
  return interactable && IsActive() && GroupsAllowClicks(object());
}

void Button::Press() {
  if (!AcceptsClicks()) {
    // Only a call by name gets here (the pointer never presses such a button): say why nothing
    // happened, for scripted runs.
    log().Info("button \"" + object().name() + "\" takes no clicks now; the press is ignored");
    return;
  }
  // Listeners may hide, destroy or rewire things; work on what was wired at the click.
  const auto calls = onClick;
  const auto code = listeners_;
  const std::string who = "button \"" + object().name() + "\"";
  for (const auto& c : calls) c.Invoke(log(), who);
  for (const auto& l : code) l.fn();
}

int Button::AddListener(std::function<void()> fn, bool feedback) {
  listeners_.push_back({nextId_, std::move(fn), feedback});
  return nextId_++;
}

bool Button::HasAction() const {
  return !onClick.empty() || std::any_of(listeners_.begin(), listeners_.end(),
                                         [](const Listener& l) { return !l.feedback; });
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::OnDeactivated() {
  held_ = false;
  if (auto* ui = engine().system<UiSystem>()) ui->Forget(this);
}

}  // namespace vx
