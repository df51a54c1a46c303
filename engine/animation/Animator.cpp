/*
 * Runs the state machine of an AnimationStates asset and writes the blended values to scene
 * objects. Setters only store parameter values; Step, called once a frame, tests the transitions,
 * enters at most one new state and applies the blend. Enter records where each target's value
 * stands, and Apply moves from there to the target by the eased fraction of the duration.
 * EnsureParameters has to run before values or states are used, since it ties the runtime state to
 * the present asset.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"

namespace vx {
namespace {

const char* KindName(AnimParamKind k) {
  return k == AnimParamKind::Int ? "int" : k == AnimParamKind::Bool ? "bool" : "trigger";
}

// The smooth curve starts and ends with zero speed and keeps 0, 0.5 and 1 in place; a fraction of
// 0.25 becomes 0.15625.
float Ease(AnimEase e, float f) { return e == AnimEase::Smooth ? f * f * (3 - 2 * f) : f; }

// Reads the property's present value; false when the object has nothing to carry it.
bool Read(SceneObject& o, AnimProperty p, std::array<float, 4>& v, Quat& q) {
  switch (p) {
    case AnimProperty::Position: {
      Vec3 x = o.transform().localPosition();
      v = {x.x, x.y, x.z, 0};
      return true;
    }
    case AnimProperty::Rotation:
      // A rotation is returned in q alone; v keeps what it held.
      q = o.transform().localRotation();
      return true;
    case AnimProperty::Scale: {
      Vec3 x = o.transform().localScale();
      v = {x.x, x.y, x.z, 0};
      return true;
    }
    case AnimProperty::Alpha:
    case AnimProperty::Color: {
      auto* g = o.Get<UiGraphic>();
      if (!g) return false;
      v = {g->color.r, g->color.g, g->color.b, g->color.a};
      // Alpha is a one-number property and so travels in slot 0, where Write and the target's
      // value have it too.
      if (p == AnimProperty::Alpha) v[0] = g->color.a;
      return true;
    }
    case AnimProperty::GroupAlpha: {
      auto* g = o.Get<UiGroup>();
      if (!g) return false;
      v[0] = g->alpha;
      return true;
    }
    case AnimProperty::UiPosition:
    case AnimProperty::UiSize: {
      auto* r = o.Get<UiRect>();
      if (!r) return false;
      Vec2 x = p == AnimProperty::UiPosition ? r->position : r->size;
      v = {x.x, x.y, 0, 0};
      return true;
    }
    case AnimProperty::Shown:
      v[0] = o.shownSelf() ? 1 : 0;
      return true;
  }
  return false;
}

// Takes both forms of the value and uses q only for a rotation. Components that are absent are
// passed over without an error.
void Write(SceneObject& o, AnimProperty p, const std::array<float, 4>& v, Quat q) {
  switch (p) {
    case AnimProperty::Position:
      o.transform().SetLocalPosition({v[0], v[1], v[2]});
      break;
    case AnimProperty::Rotation:
      o.transform().SetLocalRotation(q);
      break;
    case AnimProperty::Scale:
      o.transform().SetLocalScale({v[0], v[1], v[2]});
      break;
    case AnimProperty::Alpha:
      // Every graphic on the object gets the same alpha, though Read took the start from a single
      // one, so graphics that differed are made equal on the first write.
      for (auto* g : o.GetAll<UiGraphic>()) g->color.a = v[0];
      break;
    case AnimProperty::Color:
      for (auto* g : o.GetAll<UiGraphic>()) g->color = {v[0], v[1], v[2], v[3]};
      break;
    case AnimProperty::GroupAlpha:
      if (auto* g = o.Get<UiGroup>()) g->alpha = v[0];
      break;
    case AnimProperty::UiPosition:
      if (auto* r = o.Get<UiRect>()) r->position = {v[0], v[1]};
      break;
    case AnimProperty::UiSize:
      if (auto* r = o.Get<UiRect>()) r->size = {v[0], v[1]};
      break;
    case AnimProperty::Shown:
      break;  // set once, on entering the state
  }
}

}  // namespace

// Copies the settings and not the running state: the copy shares the asset but starts with no
// parameter values, no current state and no blends.
Animator::Animator(const Animator& o)
    : Component(o),
      states(o.states),
      unscaledTime(o.unscaledTime),
      startEnabled_(o.startEnabled_) {}

// Resets the parameters to their start values and forgets the current state when the asset differs
// from the one they were made for. After it, values_ has one entry per parameter, in the asset's
// order.
void Animator::EnsureParameters() {
  if (!states || paramsOf_ == states.get()) return;
  paramsOf_ = states.get();
  values_.clear();
  for (const auto& p : states->parameters) values_.push_back({p.startInt, p.startBool});
  current_ = -1;
  blends_.clear();
}

// Lookup for the setters: both name and kind must match, otherwise an error is logged and null
// returned. The pointer goes into values_, which a change of asset rebuilds, so it is for
// immediate use only.
Animator::Value* Animator::Param(std::string_view name, AnimParamKind kind, const char* action) {
  EnsureParameters();
  int i = states ? states->FindParameter(name) : -1;
  if (i < 0 || states->parameters[static_cast<std::size_t>(i)].kind != kind) {
    log().Error("animator on \"" + object().name() + "\": cannot " + action + " \"" +
                std::string(name) + "\": it has no " + KindName(kind) + " parameter of that name");
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(i)];
}

// Lookup for the getters, which cannot build the values; null also means that they have not been
// made for this asset yet.
const Animator::Value* Animator::Param(std::string_view name, AnimParamKind kind) const {
  if (!states || paramsOf_ != states.get()) return nullptr;
  int i = states->FindParameter(name);
  if (i < 0 || states->parameters[static_cast<std::size_t>(i)].kind != kind) return nullptr;
  return &values_[static_cast<std::size_t>(i)];
}

void Animator::SetInteger(std::string_view name, int value) {
  if (auto* v = Param(name, AnimParamKind::Int, "set")) v->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (auto* v = Param(name, AnimParamKind::Bool, "set")) v->b = value;
}
void Animator::SetTrigger(std::string_view name) {
  if (auto* v = Param(name, AnimParamKind::Trigger, "set")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* v = Param(name, AnimParamKind::Trigger, "reset")) v->b = false;
}
int Animator::GetInteger(std::string_view name) const {
  if (!states) return 0;
  if (auto* v = Param(name, AnimParamKind::Int)) return v->i;
  // No value is held yet, so the asset's starting value answers.
  int i = states->FindParameter(name);
  return i >= 0 ? states->parameters[static_cast<std::size_t>(i)].startInt : 0;
}
bool Animator::GetBool(std::string_view name) const {
  if (!states) return false;
  if (auto* v = Param(name, AnimParamKind::Bool)) return v->b;
  int i = states->FindParameter(name);
  return i >= 0 && states->parameters[static_cast<std::size_t>(i)].startBool;
}
bool Animator::GetTrigger(std::string_view name) const {
  auto* v = Param(name, AnimParamKind::Trigger);
  return v && v->b;
}

// Skips the transitions and their conditions, and consumes no trigger. Transitions out of the new
// state are tested from the next step on.
bool Animator::Play(std::string_view state) {
  EnsureParameters();
  int s = states ? states->FindState(state) : -1;
  if (s < 0) {
    log().Error("animator on \"" + object().name() + "\": no state \"" + std::string(state) + "\"");
    return false;
  }
  Enter(s);
  return true;
}

std::string_view Animator::currentState() const {
  if (!states || paramsOf_ != states.get() || current_ < 0) return {};
  return states->states[static_cast<std::size_t>(current_)].name;
}

bool Animator::settled() const {
  if (!states || paramsOf_ != states.get() || current_ < 0) return false;
  float d = states->states[static_cast<std::size_t>(current_)].duration;
  // A state with duration 0 is settled as soon as it is entered.
  return elapsed_ >= d;
}

void Animator::OnCreated() { startEnabled_.Apply(*this); }

void Animator::OnActivated() {
  // Whatever moved the values while it was off, the current state takes them over again.
  if (states && paramsOf_ == states.get() && current_ >= 0) Enter(current_);
}

void Animator::OnAfterFrame() {
  const Time& t = engine().time();
  Step(unscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

// Restarts the blend from the present values, also when the state is the one already running. The
// state index must be valid.
void Animator::Enter(int state) {
  current_ = state;
  elapsed_ = 0;
  const AnimState& s = states->states[static_cast<std::size_t>(state)];
  // There is one blend per target at the same index; fresh ones are invalid until a start value
  // has been read.
  blends_.assign(s.targets.size(), Blend{});
  for (std::size_t i = 0; i < s.targets.size(); ++i) {
    const AnimTarget& t = s.targets[i];
    SceneObject* o = t.path.empty() ? &object() : object().FindChild(t.path);
    // A child that is not there yet leaves its blend invalid, and Apply tries it again each step.
    if (!o) continue;
    blends_[i].valid = Read(*o, t.property, blends_[i].from, blends_[i].rotation);
    // Visibility cannot be blended, so it switches here, after which Apply skips it.
    if (t.property == AnimProperty::Shown) o->SetShown(t.value[0] != 0);
  }
}

// All conditions must pass; an empty list passes, which lets a transition depend on "done" alone.
bool Animator::Holds(const AnimTransition& t) const {
  if (t.done && !settled()) return false;
  for (const auto& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    switch (c.test) {
      case AnimCondition::Test::Equals:
        ok = v.i == c.number;
        break;
      case AnimCondition::Test::NotEquals:
        ok = v.i != c.number;
        break;
      case AnimCondition::Test::Above:
        ok = v.i > c.number;
        break;
      case AnimCondition::Test::Below:
        ok = v.i < c.number;
        break;
      case AnimCondition::Test::Is:
        ok = v.b == c.flag;
        break;
      case AnimCondition::Test::Set:
        ok = v.b;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Step(float dt) {
  EnsureParameters();
  if (!states || states->states.empty()) return;
  // The start state is entered before the transitions are tested, so the first step may already
  // leave it.
  if (current_ < 0) Enter(states->start);
  for (const auto& t : states->transitions) {
    // An "any" transition is skipped when its target is already running, or it would restart that
    // state each step. One that names the same state as "from" and "to" is still allowed and
    // restarts the blend.
    if (t.from == -1 ? t.to == current_ : t.from != current_) continue;
    if (!Holds(t)) continue;
    // Only the transition that fires clears triggers; one that was tested and failed leaves them
    // set for later.
    for (const auto& c : t.conditions)
      if (c.test == AnimCondition::Test::Set)
        values_[static_cast<std::size_t>(c.parameter)].b = false;
    Enter(t.to);
    // One transition per step: Enter has changed current_, so going on would test the rest of the
    // list against the new state.
    break;
  }
  // Time is added after the transitions are tested, so "done" fires one step after the blend ends:
  // with a duration of 0.1 and steps of 0.04, the third step reaches 0.12 and the fourth fires.
  elapsed_ += dt;
  const AnimState& s = states->states[static_cast<std::size_t>(current_)];
  // The fraction stops at 1, yet the values are written every step, so the state holds them
  // against other changes. A duration of 0 goes straight to 1 and avoids the division.
  Apply(s.duration > 0 ? std::min(elapsed_ / s.duration, 1.0f) : 1.0f);
}

void Animator::Apply(float fraction) {
  const AnimState& s = states->states[static_cast<std::size_t>(current_)];
  const float e = Ease(s.ease, fraction);
  for (std::size_t i = 0; i < s.targets.size(); ++i) {
    const AnimTarget& t = s.targets[i];
    if (t.property == AnimProperty::Shown) continue;
    SceneObject* o = t.path.empty() ? &object() : object().FindChild(t.path);
    Blend& b = blends_[i];
    // An object that turned up after the state was entered starts from its present value but joins
    // at the current fraction, so it may jump.
    if (o && !b.valid) b.valid = Read(*o, t.property, b.from, b.rotation);
    if (!o || !b.valid) {
      // One flag serves the whole animator, so only the first missing target is logged rather than
      // one per frame.
      if (!warned_)
        log().Error("animator on \"" + object().name() + "\": state \"" + s.name + "\" moves \"" +
                    (t.path.empty() ? object().name() : t.path) +
                    "\", which is missing or has nothing to move");
      warned_ = true;
      continue;
    }
    std::array<float, 4> v;
    // All four slots are blended whatever the property; Write picks the ones it needs.
    for (int k = 0; k < 4; ++k) v[k] = b.from[k] + (t.value[k] - b.from[k]) * e;
    Write(*o, t.property, v, Quat::Slerp(b.rotation, t.rotation, e));
  }
}

}  // namespace vx
