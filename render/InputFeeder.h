#pragma once
// Turns the window's SDL events into the engine's input: the mouse as pointer 0, each finger
// on a touch screen as pointer 1 and up, keys by their lower-case names ("up", "w", "space",
// "escape"), and game controllers' sticks, triggers and buttons ("a", "b", "start", ...).
// Positions become pixels of the drawable from its bottom-left corner.
#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace vx {

class Input;

class InputFeeder {
 public:
  InputFeeder() = default;
  ~InputFeeder();
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  // The window's size in window units and its drawable in pixels (they differ on high-density
  // screens); needed to place mouse and finger positions.
  void SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // True when the event was input (and fed); other events are left to the caller.
  bool Handle(const SDL_Event& event, Input& input);
  // Lets go of every pointer and key (the window lost focus: nothing stays held down).
  void ReleaseAll(Input& input);
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  float PixelX(float windowX) const;
  float PixelY(float windowY) const;
  int FingerId(std::int64_t finger);

  int windowW_ = 1280, windowH_ = 720, pixelW_ = 1280, pixelH_ = 720;
  bool mouseDown_ = false;
  std::map<std::int64_t, int> fingers_;  // SDL finger -> pointer id
  std::map<std::int32_t, _SDL_GameController*> controllers_;
  std::map<int, bool> keysDown_;  // SDL key codes held, so focus loss can release them
};

}  // namespace vx
