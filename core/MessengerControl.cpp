/*
 * Keeps the first instance alive across scenes and destroys the object of a later one.
 */
#include "core/MessengerControl.h"

#include "engine/core/Engine.h"

namespace vx {

MessengerControl* MessengerControl::messenger = nullptr;

void MessengerControl::OnCreated() {
  if (!messenger) {
    engine().KeepAcrossScenes(object());
    messenger = this;
  } else if (messenger != this) {
    engine().Destroy(&object());
  }
}

void MessengerControl::OnDestroyed() {
  // A destroyed duplicate must leave the survivor's pointer alone.
  if (messenger == this) messenger = nullptr;
}

}  // namespace vx
