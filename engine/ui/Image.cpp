#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Content and code may hand in anything; what is read is always a fraction.
float Image::fillAmount() const { return std::isfinite(fill_) ? std::clamp(fill_, 0.0f, 1.0f) : 0; }

void Image::SetFillAmount(float v) { fill_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0; }

Rect Image::ShownPart(const Rect& rect) const {
  if (kind != ImageKind::Filled) return rect;
  const float f = fillAmount();
  Rect r = rect;
  if (fillMethod == FillMethod::Horizontal) {
    r.width = rect.width * f;
    if (fillOrigin == 1) r.x = rect.x + rect.width - r.width;
  } else {
    r.height = rect.height * f;
    if (fillOrigin == 1) r.y = rect.y + rect.height - r.height;
  }
  return r;
}

Rect Image::ShownSpritePart() const { return ShownPart({0, 0, 1, 1}); }

}  // namespace vx
