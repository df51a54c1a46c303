/*
 * The broken copy takes the object's position, rotation and parent before the object is destroyed;
 * without a template the object simply goes.
 */
#include "driving/Destructible.h"

#include "engine/core/Engine.h"

namespace vx {

void Destructible::OnPointerPressed() {
  if (destroyedVersion)
    engine().Copy(*destroyedVersion, transform().position(), transform().rotation(),
                  object().parent());
  engine().Destroy(&object());
}

}  // namespace vx
