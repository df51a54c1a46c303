#pragma once
// What the player does with fingers, mouse, keyboard and gamepad, as one frame sees it.
//
// Touches: the front end (or the headless script) feeds pointer events between frames; at the
// start of each frame they become the frame's touch list, in the order the pointers went down,
// so touch(0) is the finger that has been down longest. The mouse is pointer 0, fingers are
// 1 and up. Positions are screen pixels from the bottom-left corner, x right and y up; a
// touch's delta is its movement since the previous frame. A pointer that goes down and up
// between two frames still shows as began in one frame and ended in the next.
//
// Presses reach the interface first (UiSystem). A press the interface does not take goes to the
// scene object found by the raycast hook (the physics sets one), whose active components get
// OnPointerPressed.
//
// Keys are named in lower case ("up", "w", "space", "escape", "a"...); the driving axes combine
// arrows or WASD, space (handbrake) and the gamepad's left stick, triggers and "a" button.
// Where objects of the interface bind a key (KeyBinding), its press goes to the bindings of the
// top-most of them only (KeyOwner), so an overlay's binding covers the screen beneath.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vec.h"

namespace vx {

class Engine;
class SceneObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int id = 0;
  Vec2 position;
  Vec2 delta;
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct DrivingAxes {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steering = 0;  // -1 (left) .. 1 (right)
  bool handbrake = false;
};

class Input : public EngineSystem {
 public:
  using PointerRaycast = std::function<SceneObject*(Vec2 screenPixel)>;

  explicit Input(Engine& engine) : engine_(engine) {}

  // --- feeding, between frames ---
  void PointerDown(int id, Vec2 position);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  void PointerCancel(int id);
  // A finger that goes down at `from` at the next frame, moves in a straight line and lifts at
  // `to` after `seconds` of unscaled time.
  void Drag(int id, Vec2 from, Vec2 to, float seconds);
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  void SetGamepadAxis(GamepadAxis axis, float value);
  void SetGamepadButton(std::string_view name, bool down);
  void SetAcceleration(Vec3 a) { acceleration_ = a; }
  void SetPointerRaycast(PointerRaycast hook) { raycast_ = std::move(hook); }
  bool HasPointerRaycast() const { return static_cast<bool>(raycast_); }

  // --- this frame ---
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  bool IsKeyHeld(std::string_view name) const;
  bool WasKeyPressed(std::string_view name) const;  // went down since the previous frame
  bool WasKeyReleased(std::string_view name) const;
  // The object whose key bindings take this frame's press of `name`: the last one in the
  // interface's draw order carrying an active binding of it, or null when no object of the
  // interface binds it (bindings outside the interface then all run). Decided once a frame, by
  // the first binding that asks: a binding that closes its overlay does not hand the press on
  // to the screen beneath in the same frame.
  const SceneObject* KeyOwner(std::string_view name);
  float gamepadAxis(GamepadAxis axis) const;  // sticks with their dead zone applied
  bool gamepadButton(std::string_view name) const;
  DrivingAxes driving() const;
  // The device's acceleration in g, as a phone lying face up reads it: (0, 0, -1).
  Vec3 acceleration() const { return acceleration_; }

  void BeginFrame(Engine& engine) override;

  static Input& Of(Engine& engine);

 private:
  struct Event {
    enum class Kind { Down, Move, Up, Cancel } kind;
    int id;
    Vec2 position;
  };
  struct Pointer {
    int id;
    Vec2 position;
    Vec2 framePosition;  // where the previous frame saw it
    bool began = false, ended = false, cancelled = false;
  };
  struct ScriptedDrag {
    int id;
    Vec2 from, to;
    float seconds, elapsed = 0;
  };
  void Route(const Touch& t);

  Engine& engine_;
  std::vector<Event> queue_;
  std::vector<Pointer> pointers_;
  std::vector<Touch> touches_;
  std::vector<ScriptedDrag> drags_;
  std::set<std::string, std::less<>> held_, pressed_, released_;
  std::map<std::string, const SceneObject*, std::less<>> keyOwners_;  // this frame's, by key
  std::vector<std::pair<std::string, bool>> keyQueue_;
  std::map<GamepadAxis, float> axes_;
  std::set<std::string, std::less<>> buttons_;
  Vec3 acceleration_{0, 0, -1};
  PointerRaycast raycast_;
};

}  // namespace vx
