/*
 * Collects what the front end feeds between frames and turns it into one settled picture per
 * frame. Pointer and key calls only append to queues; BeginFrame drains them, first keys, then
 * scripted drags, which queue pointer events of their own, then pointer events, and finally builds
 * the touch list and routes it. Queries about keys and touches therefore keep the same answer
 * until the next BeginFrame, while gamepad axes and buttons are stored directly and change at
 * once. Key and button names are lowered on the way in and on lookup, so callers may use any case.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/KeyBinding.h"
#include "engine/ui/UiSystem.h"

namespace vx {
namespace {

// A fraction of the stick's travel; triggers have no dead zone.
constexpr float kStickDeadZone = 0.15f;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Positions carry over into the next frame's delta, so one NaN let in here would spread to later
// touches.
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Input& Input::Of(Engine& engine) {
  if (auto* i = engine.system<Input>()) return *i;
  return engine.AddSystem<Input>(engine);
}

void Input::PointerDown(int id, Vec2 p) {
  if (Finite(p)) queue_.push_back({Event::Kind::Down, id, p});
}
void Input::PointerMove(int id, Vec2 p) {
  if (Finite(p)) queue_.push_back({Event::Kind::Move, id, p});
}
void Input::PointerUp(int id, Vec2 p) {
  if (Finite(p)) queue_.push_back({Event::Kind::Up, id, p});
}
void Input::PointerCancel(int id) { queue_.push_back({Event::Kind::Cancel, id, {}}); }

// A new drag replaces one still running for the same id. Negative durations become 0, which lifts
// the pointer on the drag's first step.
void Input::Drag(int id, Vec2 from, Vec2 to, float seconds) {
  std::erase_if(drags_, [id](const ScriptedDrag& d) { return d.id == id; });
  PointerDown(id, from);
  drags_.push_back({id, from, to, std::max(seconds, 0.0f)});
}

void Input::KeyDown(std::string_view name) { keyQueue_.emplace_back(Lower(name), true); }
void Input::KeyUp(std::string_view name) { keyQueue_.emplace_back(Lower(name), false); }

// A non-finite reading counts as centred, because std::clamp would let NaN through.
void Input::SetGamepadAxis(GamepadAxis axis, float value) {
  axes_[axis] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
}

void Input::SetGamepadButton(std::string_view name, bool down) {
  if (down)
    buttons_.insert(Lower(name));
  else if (auto it = buttons_.find(Lower(name)); it != buttons_.end())
    buttons_.erase(it);
}

bool Input::IsKeyHeld(std::string_view name) const { return held_.count(Lower(name)) > 0; }
bool Input::WasKeyPressed(std::string_view name) const { return pressed_.count(Lower(name)) > 0; }
bool Input::WasKeyReleased(std::string_view name) const { return released_.count(Lower(name)) > 0; }
bool Input::gamepadButton(std::string_view name) const { return buttons_.count(Lower(name)) > 0; }

// Each match overwrites the one before, so the last element in Collect's order wins.
const SceneObject* Input::KeyOwner(std::string_view name) {
  const std::string key = Lower(name);
  if (auto it = keyOwners_.find(key); it != keyOwners_.end()) return it->second;
  const SceneObject* owner = nullptr;
  // Only frames with a bound key going down pay for the walk.
  if (const UiSystem* ui = engine_.system<UiSystem>())
    for (const UiElement& e : ui->Collect())
      for (const KeyBinding* b : e.object->GetAll<KeyBinding>())
        if (b->IsActive() && Lower(b->key) == key) owner = e.object;
  // A null answer is stored too, so later askers in the frame neither repeat the walk nor get a
  // different result.
  keyOwners_.emplace(key, owner);
  return owner;
}

float Input::gamepadAxis(GamepadAxis axis) const {
  auto it = axes_.find(axis);
  float v = it == axes_.end() ? 0 : it->second;
  bool stick = axis != GamepadAxis::LeftTrigger && axis != GamepadAxis::RightTrigger;
  if (!stick) return std::clamp(v, 0.0f, 1.0f);
  // Output starts from 0 at the edge of the zone instead of jumping to 0.15: a reading of 0.575
  // gives (0.575 - 0.15) / 0.85 = 0.5, and copysign restores the direction.
  if (std::abs(v) < kStickDeadZone) return 0;
  // Rescaled past the dead zone, so the stick still reaches 1.
  return std::copysign((std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

DrivingAxes Input::driving() const {
  auto key = [&](const char* a, const char* b) {
    return IsKeyHeld(a) || IsKeyHeld(b) ? 1.0f : 0.0f;
  };
  DrivingAxes d;
  d.throttle = std::max(key("up", "w"), gamepadAxis(GamepadAxis::RightTrigger));
  d.brake = std::max(key("down", "s"), gamepadAxis(GamepadAxis::LeftTrigger));
  // Keys and stick add up, so left and right held together cancel, and the left key against a
  // stick pushed fully right gives 0. The clamp keeps key plus stick within -1..1.
  d.steering = std::clamp(key("right", "d") - key("left", "a") + gamepadAxis(GamepadAxis::LeftX),
                          -1.0f, 1.0f);
  d.handbrake = IsKeyHeld("space") || gamepadButton("a");
  return d;
}

void Input::BeginFrame(Engine& engine) {
  // Keys.
  pressed_.clear();
  released_.clear();
  // Ownership holds for one frame only; clearing it also drops object pointers that might not
  // outlive the frame.
  keyOwners_.clear();
  for (auto& [name, down] : keyQueue_) {
    // The insert succeeds only for a key not yet held, so repeated downs from a held key do not
    // count as new presses. A down and an up queued together leave the key both pressed and
    // released this frame, but not held.
    if (down && held_.insert(name).second) pressed_.insert(name);
    if (!down)
      if (auto it = held_.find(name); it != held_.end()) {
        held_.erase(it);
        released_.insert(name);
      }
  }
  keyQueue_.clear();

  // Pointers that ended last frame are gone; the others start the frame where they were.
  std::erase_if(pointers_, [](const Pointer& p) { return p.ended || p.cancelled; });
  // Moving the reference point here makes each delta cover just this frame's movement.
  for (auto& p : pointers_) {
    p.framePosition = p.position;
    p.began = false;
  }

  // Scripted drags move on with unscaled time.
  const float dt = engine.time().unscaledDeltaTime();
  // Runs before the queue is read, so the moves and lifts queued here take effect in this same
  // frame.
  for (auto it = drags_.begin(); it != drags_.end();) {
    auto ptr = std::find_if(pointers_.begin(), pointers_.end(),
                            [&](const Pointer& p) { return p.id == it->id; });
    if (ptr == pointers_.end()) {  // its press is still queued: it goes down this frame
      ++it;
      continue;
    }
    // Time counts only once the pointer is down: a 0.5 s drag with steps of 0.25 s shows its
    // start, then the halfway point, then the end.
    it->elapsed += dt;
    // Frame deltas summed in floats fall just short of the length: a microsecond is the end.
    float f = it->elapsed + 1e-6f >= it->seconds ? 1 : it->elapsed / it->seconds;
    Vec2 at = it->from + (it->to - it->from) * f;
    // A zero duration always lands here, since the test above picks 1 before any division by zero.
    if (f >= 1) {
      PointerUp(it->id, it->to);
      it = drags_.erase(it);
    } else {
      PointerMove(it->id, at);
      ++it;
    }
  }

  // Queued pointer events. An end that arrives in the frame its pointer went down waits a
  // frame, so the press is seen.
  std::vector<Event> later;
  for (const Event& e : queue_) {
    auto ptr = std::find_if(pointers_.begin(), pointers_.end(),
                            [&](const Pointer& p) { return p.id == e.id; });
    switch (e.kind) {
      case Event::Kind::Down:
        if (ptr != pointers_.end()) {  // down again without an end between: it moved there
          if (!ptr->ended && !ptr->cancelled) ptr->position = e.position;
          break;
        }
        // Both positions start at the press, so a move queued right after it shows up as delta
        // while the phase stays Began.
        pointers_.push_back({e.id, e.position, e.position, true});
        break;
      // Several moves in one frame collapse into the last position. Moves for a pointer that is
      // not down, such as a hovering mouse, are ignored.
      case Event::Kind::Move:
        if (ptr != pointers_.end() && !ptr->ended && !ptr->cancelled) ptr->position = e.position;
        break;
      case Event::Kind::Up:
      case Event::Kind::Cancel:
        if (ptr == pointers_.end() || ptr->ended || ptr->cancelled) break;
        if (ptr->began) {
          later.push_back(e);
          break;
        }
        if (e.kind == Event::Kind::Up) {
          ptr->position = e.position;
          ptr->ended = true;
        } else {
          // The position stays where it was last seen, as a cancel event carries none.
          ptr->cancelled = true;
        }
        break;
    }
  }
  // Has to come before routing: listeners may queue events there, and assigning afterwards would
  // throw them away. Held-back ends also stay ahead of anything fed later.
  queue_ = std::move(later);

  // The phase tests run from strongest to weakest, so a pointer that ends while moving reports
  // Ended and still carries its delta.
  touches_.clear();
  for (const auto& p : pointers_) {
    Touch t{p.id, p.position, p.position - p.framePosition, TouchPhase::Stationary};
    if (p.began)
      t.phase = TouchPhase::Began;
    else if (p.cancelled)
      t.phase = TouchPhase::Cancelled;
    else if (p.ended)
      t.phase = TouchPhase::Ended;
    else if (t.delta.x != 0 || t.delta.y != 0)
      t.phase = TouchPhase::Moved;
    touches_.push_back(t);
  }
  // Routing may run button listeners that feed more input; that goes to the next frame.
  const auto frame = touches_;
  for (const Touch& t : frame) Route(t);
}

// The interface gets canvas coordinates, the raycast hook raw screen pixels. Only a press can
// reach the scene; moves, ends and cancels go to the interface alone.
void Input::Route(const Touch& t) {
  UiSystem* ui = engine_.system<UiSystem>();
  Vec2 at = ui ? ui->ScreenToCanvas(t.position) : t.position;
  switch (t.phase) {
    case TouchPhase::Began: {
      if (ui && ui->PointerDown(t.id, at)) return;
      if (!raycast_) return;
      SceneObject* hit = raycast_(t.position);
      if (!hit || !hit->IsShown()) return;
      const auto& cs = hit->components();
      // Gathered before any handler runs, so a handler that adds components cannot upset the
      // iteration, and one that deactivates a sibling does not stop its call for this press.
      std::vector<Component*> targets;
      for (const auto& c : cs)
        if (c->IsActive()) targets.push_back(c.get());
      for (Component* c : targets) c->OnPointerPressed();
      return;
    }
    case TouchPhase::Moved:
      if (ui) ui->PointerMove(t.id, at);
      return;
    case TouchPhase::Ended:
      if (ui) ui->PointerUp(t.id, at);
      return;
    case TouchPhase::Cancelled:
      if (ui) ui->PointerCancel(t.id);
      return;
    case TouchPhase::Stationary:
      return;
  }
}

}  // namespace vx
