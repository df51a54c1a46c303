#pragma once
// The matrices the renderer takes from the scene's transforms. The matrix type itself belongs to
// the engine (engine/math/Mat4.h).
#include "engine/math/Mat4.h"

namespace vx {

class Transform;

// The world matrix of a transform: its local parts times its parents'. The transform keeps it
// until it or a parent moves.
const Mat4& WorldMatrix(const Transform& t);
// The view matrix of a camera at this transform (its scale ignored).
Mat4 ViewMatrix(const Transform& t);

}  // namespace vx
