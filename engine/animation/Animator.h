#pragma once
// Moves its object (and named children) between the states of an AnimationStates asset,
// driven by int, bool and trigger parameters. It runs after the frame's other work, in scaled
// game time (or unscaled with "unscaledTime"), only while it is active:
//  - a trigger stays set until a transition that names it fires;
//  - a disabled animator neither moves nor fires transitions, so parameters set meanwhile take
//    effect when it is enabled again;
//  - enabling it again blends the current state's values anew from where they stand.
// Content: {"type": "Animator", "states": "Anim/Counter", "unscaledTime": false,
//           "enabled": true}
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationStates.h"
#include "engine/core/Component.h"
#include "engine/graphics/StartEnabled.h"

namespace vx {

class Animator : public Component {
 public:
  std::shared_ptr<AnimationStates> states;
  bool unscaledTime = false;

  Animator() = default;
  Animator(const Animator& o);

  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool GetTrigger(std::string_view name) const;  // set and not yet consumed

  // Enters a state at once (blending from where the values stand); false when there is none.
  bool Play(std::string_view state);
  // The state running, or "" before the first step.
  std::string_view currentState() const;
  float stateTime() const { return elapsed_; }
  // The current state has reached its values.
  bool settled() const;

  void OnCreated() override;
  void OnActivated() override;
  void OnAfterFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("states", &Animator::states)
        .field("unscaledTime", &Animator::unscaledTime)
        .field("enabled", &Animator::startEnabled_);
  }

 private:
  struct Value {
    int i = 0;
    bool b = false;
  };
  struct Blend {
    std::array<float, 4> from{};
    Quat rotation;
    bool valid = false;
  };
  void EnsureParameters();
  Value* Param(std::string_view name, AnimParamKind kind, const char* action);
  const Value* Param(std::string_view name, AnimParamKind kind) const;
  void Enter(int state);
  bool Holds(const AnimTransition& t) const;
  void Apply(float fraction);
  void Step(float dt);

  StartEnabled startEnabled_;
  const AnimationStates* paramsOf_ = nullptr;  // the asset the parameter values belong to
  std::vector<Value> values_;
  int current_ = -1;
  float elapsed_ = 0;
  std::vector<Blend> blends_;  // one per target of the current state
  bool warned_ = false;
};

}  // namespace vx
