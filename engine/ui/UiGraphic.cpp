/*
 * Runs the cross-fade of a graphic: CrossFadeAlpha sets it up and OnFrame moves it on.
 */
#include "engine/ui/UiGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace vx {

void UiGraphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
  // Written as a negation so that a NaN duration also sets the alpha at once.
  if (!(duration > 0)) {
    fade_ = alpha;
    fadeActive_ = false;
    return;
  }
  // Starting from the present fade avoids a jump when one fade replaces another midway.
  fadeFrom_ = fade_;
  fadeTo_ = alpha;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeUnscaled_ = ignoreTimeScale;
  fadeActive_ = true;
  // It moves from the next frame on, whichever component of this frame asked for it.
  fadeStartFrame_ = engine().time().frameCount();
}

void UiGraphic::OnFrame() {
  if (!fadeActive_ || engine().time().frameCount() == fadeStartFrame_) return;
  const Time& t = engine().time();
  fadeElapsed_ += fadeUnscaled_ ? t.unscaledDeltaTime() : t.deltaTime();
  // Held at 1 so a long frame cannot overshoot the target.
  float f = std::min(fadeElapsed_ / fadeDuration_, 1.0f);
  fade_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * f;
  if (f >= 1) fadeActive_ = false;
}

}  // namespace vx
