#pragma once
// What images and texts share: a colour, whether the pointer stops on them, and a cross-fade.
// The cross-fade changes a separate fade alpha that multiplies the colour's alpha, so the
// authored colour stays as it was; it runs in scaled game time, or in unscaled time when asked
// (a loading overlay fades while the game is paused).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace vx {

class UiGraphic : public Component {
 public:
  Color color = Color::White();
  // Clicks on it stop here (and go to the nearest button or slider it belongs to).
  bool blocksPointer = true;

  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  float fadeAlpha() const { return fade_; }
  bool fading() const { return fadeActive_; }
  // The alpha the front end draws with: colour alpha x fade (group alphas come on top).
  float drawnAlpha() const { return color.a * fade_; }

  void OnFrame() override;

 protected:
  template <class T, class B>
  static void DescribeGraphic(B& t) {
    t.field("color", &T::color).field("blocksPointer", &T::blocksPointer);
  }

 private:
  float fade_ = 1;
  float fadeFrom_ = 1, fadeTo_ = 1, fadeDuration_ = 0, fadeElapsed_ = 0;
  bool fadeActive_ = false, fadeUnscaled_ = false;
  std::uint64_t fadeStartFrame_ = 0;
};

}  // namespace vx
