#pragma once
// Small behaviours that scene objects and mission objects carry, each on its own: a lens flare
// that blinks in the garage, an object turning about its own vertical axis, an arrow texture
// that scrolls, an object that removes itself after a few seconds, and the developer's
// frame-time label.
#include <memory>

#include "engine/content/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace vx {

class LensFlare;
class MeshRenderer;

class LightFlareBlink : public Component {
 public:
  bool blink = true;
  float toggleTime = 0.5f;  // seconds between switches
  float totalTime = 0;
  float nextBlinkTime = 0;
  LensFlare* flare = nullptr;

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("blink", &LightFlareBlink::blink).field("toggleTime", &LightFlareBlink::toggleTime);
  }
};

class RotateScript : public Component {
 public:
  float speed = 10;  // degrees per second

  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("speed", &RotateScript::speed);
  }
};

class VX_ScrollingArrow : public Component {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  MeshRenderer* rend = nullptr;

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("scrollSpeed", &VX_ScrollingArrow::scrollSpeed);
  }
};

class Projectile : public Component {
 public:
  float timer = 0;  // seconds left

  void OnFirstFrame() override;
  void OnFrame() override;
};

class FPSDisplay : public Component {
 public:
  Color color = Color::White();
  TextAlignment textAnchor = TextAlignment::UpperLeft;
  float deltaTime = 0;  // smoothed frame time, seconds

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnImmediateDraw() override;

  template <class B>
  static void Describe(B& t) {
    t.field("color", &FPSDisplay::color).field("textAnchor", &FPSDisplay::textAnchor);
  }

 private:
  bool off_ = false;
};

}  // namespace vx
