#pragma once
// The states an Animator moves between, and when it moves. Each state names target values and
// a duration; entering a state blends from wherever the values stand to the targets over the
// duration, then holds them. Transitions fire on the animator's parameters.
//
//   {"type": "AnimationStates",
//    "parameters": {"State": 0, "Block": false, "Jump": "trigger"},
//    "start": "Clear",
//    "states": {
//      "Clear": {"duration": 0.5, "values": {"alpha": 0}},
//      "Dark":  {"duration": 0.5, "ease": "smooth", "values": {"alpha": 1, "Title/scale": [1, 1,
//      1]}}, "Pop":   {"duration": 0.1, "values": {"scale": [1.2, 1.2, 1]}}},
//    "transitions": [
//      {"from": "Clear", "to": "Dark", "when": {"Block": true}},
//      {"from": "any", "to": "Pop", "when": {"Jump": true}},
//      {"from": "any", "to": "View3", "when": {"State": 3}},
//      {"from": "any", "to": "Other", "when": {"State": {"not": 3}}},
//      {"from": "Pop", "to": "Clear", "done": true}]}
//
// Parameters: a whole number is an int with that starting value, a bool a bool, "trigger" a
// trigger. Conditions: an int equals the number (or {"not": n}, {"above": n}, {"below": n}), a
// bool is the value, a trigger is set (true). "done": the state's blend has finished. The first
// transition in the list that holds fires; "any" never fires into the state already running.
// Firing consumes the triggers its conditions name.
//
// Values: "[child/path/]property". Properties: "position", "rotation" (Euler degrees), "scale"
// (the local pose), "alpha" and "color" (every image and text on the object), "groupAlpha",
// "uiPosition", "uiSize", and "shown" (set on entering).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/math/Quat.h"

namespace vx {

enum class AnimParamKind { Int, Bool, Trigger };
enum class AnimProperty {
  Position,
  Rotation,
  Scale,
  Alpha,
  Color,
  GroupAlpha,
  UiPosition,
  UiSize,
  Shown
};
enum class AnimEase { Linear, Smooth };

struct AnimParam {
  std::string name;
  AnimParamKind kind = AnimParamKind::Int;
  int startInt = 0;
  bool startBool = false;
};

struct AnimTarget {
  std::string path;  // child path from the animator's object; empty: the object itself
  AnimProperty property = AnimProperty::Position;
  std::array<float, 4> value{};  // as many as the property has; rotation in Euler degrees
  Quat rotation;                 // the rotation value as a quaternion
};

struct AnimState {
  std::string name;
  float duration = 0;
  AnimEase ease = AnimEase::Linear;
  std::vector<AnimTarget> targets;
};

struct AnimCondition {
  enum class Test { Equals, NotEquals, Above, Below, Is, Set };
  int parameter = 0;
  Test test = Test::Equals;
  int number = 0;
  bool flag = false;
};

struct AnimTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool done = false;
};

class AnimationStates : public Asset {
 public:
  std::vector<AnimParam> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int start = 0;

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  // Null (after error lines) when the states cannot work: no states, unknown names.
  static std::shared_ptr<AnimationStates> FromJson(const Json& j, BindContext& ctx);
};

}  // namespace vx
