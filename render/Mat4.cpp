/*
 * Passes on a transform's world matrix, and inverts its position and rotation for cameras.
 */
#include "render/Mat4.h"

#include "engine/core/Transform.h"

namespace vx {

const Mat4& WorldMatrix(const Transform& t) { return t.localToWorld(); }

Mat4 ViewMatrix(const Transform& t) {
  return (Mat4::Translation(t.position()) * Mat4::Rotation(t.rotation())).Inverse();
}

}  // namespace vx
