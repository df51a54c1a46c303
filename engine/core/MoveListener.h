#pragma once
// Told when the world pose of a transform it watches may have changed: the transform itself, a
// parent or its place in the hierarchy moved. The call comes from inside the setter, so the
// listener only notes the key and looks at the pose later.
//
// A transform tells its listeners once and then stays quiet until its world pose is read again,
// so a listener must read the pose (position(), localToWorld(), ...) of every transform it was
// told about, or it hears of no later move. A listener that starts watching reads the pose once
// to begin with.
#include <cstdint>

namespace vx {

class MoveListener {
 public:
  virtual void ObjectMoved(std::uint32_t key) = 0;

 protected:
  ~MoveListener() = default;
};

}  // namespace vx
