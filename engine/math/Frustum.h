#pragma once
// The volume a view-projection sees: six planes pointing inwards (left, right, bottom, top,
// near, far) and the eight corners, for culling bounding spheres and boxes against it.
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace vx {

struct Plane {
  Vec3 normal;
  float d = 0;
  float Distance(Vec3 p) const { return Vec3::Dot(normal, p) + d; }
};

struct Frustum {
  Plane planes[6];
  Vec3 corners[8];  // near face then far face; world space

  static Frustum Of(const Mat4& viewProjection);
  bool SeesSphere(Vec3 center, float radius) const {
    for (const Plane& p : planes)
      if (p.Distance(center) < -radius) return false;
    return true;
  }
  // False only when the box lies wholly outside one plane.
  bool SeesBox(Vec3 min, Vec3 max) const;
  // The corners' extent on the ground plane.
  void GroundExtent(float& minX, float& minZ, float& maxX, float& maxZ) const;
};

}  // namespace vx
