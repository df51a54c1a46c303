/*
 * Prepares the hidden debris on the first frame, then reveals it and removes the crate on the
 * player's hit.
 */
#include "driving/DestructableCrate.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"

namespace vx {

void DestructableCrate::OnFirstFrame() {
  if (!destroyedVersion) return;
  obj = engine().Copy(*destroyedVersion, transform().position(), transform().rotation(),
                      object().parent());
  obj->Hide();
}

void DestructableCrate::OnCollided(const Collision& collision) {
  if (!collision.other || !collision.other->CompareTag("Player")) return;
  if (obj) {
    obj->Show();
    engine().Destroy(obj, kDebrisSeconds);
    // Cleared so that another hit arriving before the crate is gone does not handle the same
    // debris twice.
    obj = nullptr;
  }
  engine().Destroy(&object());
}

}  // namespace vx
