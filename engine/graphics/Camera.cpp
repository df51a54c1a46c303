/*
 * Picks the main camera and converts between screen pixels and world space. Both conversions go
 * through view coordinates running from -1 to 1 across the screen, with the aspect ratio widening
 * the horizontal axis, so they must use the same formulas in opposite directions.
 */
#include "engine/graphics/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"

namespace vx {

Camera* Camera::Main(const Engine& engine) {
  // The registry knows the active cameras; only when several are main does the order of the
  // scenes decide, which takes a walk.
  Camera* found = nullptr;
  if (auto* registry = engine.system<RenderRegistry>()) {
    int mains = 0;
    for (Camera* c : registry->cameras())
      if (c->isMain && ++mains == 1) found = c;
    if (mains <= 1) return found;
  }
  for (Camera* c : engine.FindComponents<Camera>())
    if (c->isMain) return c;
  return nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screen) const {
  const Transform& t = transform();
  const float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
  // On a screen 1920 wide, pixel 1440 becomes 0.5 and the centre becomes 0.
  const float nx = pixel.x / w * 2 - 1, ny = pixel.y / h * 2 - 1, aspect = w / h;
  if (orthographic) {
    Vec3 origin = t.position() + t.right() * (nx * orthographicSize * aspect) +
                  t.up() * (ny * orthographicSize) + t.forward() * nearClip;
    return {origin, t.forward()};
  }
  // Dividing by 360 halves the angle and converts it to radians at once: 60 degrees gives
  // tan(30°), about 0.577.
  const float half = std::tan(fieldOfView * std::numbers::pi_v<float> / 360);
  Vec3 dir = t.forward() + t.right() * (nx * half * aspect) + t.up() * (ny * half);
  return {t.position(), dir.Normalized()};
}

std::optional<Vec3> Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Transform& t = transform();
  // Only rotation and position are undone, so the object's scale does not alter the depth returned
  // in z.
  Vec3 local = t.rotation().Inverse() * (world - t.position());
  const float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1, aspect = w / h;
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect);
    ny = local.y / orthographicSize;
  } else {
    if (local.z <= 1e-6f) return std::nullopt;
    const float half = std::tan(fieldOfView * std::numbers::pi_v<float> / 360);
    nx = local.x / (local.z * half * aspect);
    ny = local.y / (local.z * half);
  }
  // Nothing is clamped, so a point outside the view gives a pixel outside the screen.
  return Vec3{(nx + 1) / 2 * w, (ny + 1) / 2 * h, local.z};
}

}  // namespace vx
