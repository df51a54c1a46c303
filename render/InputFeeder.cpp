/*
 * Translates one SDL event at a time: Handle switches on its type, converts positions and names,
 * and passes the result straight to Input. What it keeps is what is held (mouse button, finger
 * ids, key codes) and the open controllers. Those records drop strays and let ReleaseAll undo what
 * is down. SetGeometry must follow changes of window size, as later positions are scaled by it.
 */
#include "render/InputFeeder.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/input/Input.h"

namespace vx {
namespace {

std::string KeyName(SDL_Keycode key) {
  std::string s = SDL_GetKeyName(key);
  // Going through unsigned char matters: tolower is undefined for negative values, which the bytes
  // of non-ASCII key names can be.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The range is lopsided: -32768 / 32767 falls just below -1, so the clamp holds it to -1.
float Stick(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// Controllers opened in Handle are owned here until they are unplugged or the feeder goes.
InputFeeder::~InputFeeder() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void InputFeeder::SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // At least 1 each, since PixelX and PixelY divide by the window's size.
  windowW_ = std::max(windowWidth, 1);
  windowH_ = std::max(windowHeight, 1);
  pixelW_ = std::max(pixelWidth, 1);
  pixelH_ = std::max(pixelHeight, 1);
}

// With a 1280 wide window over 2560 pixels, x = 100 gives 200.
float InputFeeder::PixelX(float x) const {
  return x * static_cast<float>(pixelW_) / static_cast<float>(windowW_);
}

// With 720 rows over 1440 pixels, y = 180 gives 1440 - 360 = 1080.
float InputFeeder::PixelY(float y) const {
  // Window rows run down from the top; the engine's run up from the bottom.
  return static_cast<float>(pixelH_) -
         y * static_cast<float>(pixelH_) / static_cast<float>(windowH_);
}

// Finds the finger's pointer or gives it one, so it also adds to the map. With 1 and 3 taken, a
// new finger gets 2.
int InputFeeder::FingerId(std::int64_t finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // The lowest free pointer above the mouse's 0.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& kv) { return kv.second == id; }))
    ++id;
  fingers_[finger] = id;
  return id;
}

// Input events that are dropped, such as right clicks and key repeats, also return true.
bool InputFeeder::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens also send made-up mouse events; the fingers are fed on their own.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      Vec2 p{PixelX(static_cast<float>(e.button.x)), PixelY(static_cast<float>(e.button.y))};
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A second press with no release between ends the first, so presses stay paired.
        if (mouseDown_) input.PointerUp(0, p);
        input.PointerDown(0, p);
        mouseDown_ = true;
      } else if (mouseDown_) {
        // A release whose press was never fed, or was cancelled by ReleaseAll, is ignored.
        input.PointerUp(0, p);
        mouseDown_ = false;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // Movement counts only while the button is held; hovering is not passed on.
      if (mouseDown_)
        input.PointerMove(
            0, {PixelX(static_cast<float>(e.motion.x)), PixelY(static_cast<float>(e.motion.y))});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      Vec2 p{e.tfinger.x * static_cast<float>(pixelW_),
             (1.0f - e.tfinger.y) * static_cast<float>(pixelH_)};
      const std::int64_t f = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN) {
        // The entry stays in the map, so FingerId below returns the same pointer for the new
        // press.
        if (fingers_.count(f)) input.PointerUp(fingers_[f], p);
        input.PointerDown(FingerId(f), p);
      } else if (auto it = fingers_.find(f); it != fingers_.end()) {
        if (e.type == SDL_FINGERMOTION) {
          input.PointerMove(it->second, p);
        } else {
          input.PointerUp(it->second, p);
          // Erased only after its id has been used; the id is then free for the next finger.
          fingers_.erase(it);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would otherwise look like fresh presses.
      if (e.key.repeat) return true;
      const SDL_Keycode k = e.key.keysym.sym;
      if (e.type == SDL_KEYDOWN) {
        keysDown_[k] = true;
        input.KeyDown(KeyName(k));
      } else {
        keysDown_.erase(k);
        input.KeyUp(KeyName(k));
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // When a device is added, `which` is its index; the later events carry the instance id,
      // hence the map's key.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // Opening a device twice raises SDL's reference count, so the extra open is given back.
        if (controllers_.count(id))
          SDL_GameControllerClose(c);
        else
          controllers_[id] = c;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      // Whatever it held lets go.
      for (GamepadAxis a :
           {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::RightX, GamepadAxis::RightY,
            GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger})
        input.SetGamepadAxis(a, 0);
      // Buttons without a name in SDL are skipped.
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* n =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
          input.SetGamepadButton(n, false);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = Stick(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          input.SetGamepadAxis(GamepadAxis::LeftX, v);
          break;
        // Controllers report a stick pushed up as negative; the engine's y runs up.
        case SDL_CONTROLLER_AXIS_LEFTY:
          input.SetGamepadAxis(GamepadAxis::LeftY, -v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          input.SetGamepadAxis(GamepadAxis::RightX, v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          input.SetGamepadAxis(GamepadAxis::RightY, -v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          // Triggers rest at 0 and have no negative side.
          input.SetGamepadAxis(GamepadAxis::LeftTrigger, std::max(v, 0.0f));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          input.SetGamepadAxis(GamepadAxis::RightTrigger, std::max(v, 0.0f));
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (const char* n = SDL_GameControllerGetStringForButton(
              static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        input.SetGamepadButton(n, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    default:
      return false;
  }
}

// Pointers are cancelled rather than lifted, and the records cleared, so a late mouse or finger
// release does nothing.
void InputFeeder::ReleaseAll(Input& input) {
  if (mouseDown_) input.PointerCancel(0);
  mouseDown_ = false;
  for (auto& [f, id] : fingers_) input.PointerCancel(id);
  fingers_.clear();
  for (auto& [k, down] : keysDown_) input.KeyUp(KeyName(k));
  keysDown_.clear();
}

}  // namespace vx
