/*
 * Binds a gate to the controller at creation, then reports player entries to it.
 */
#include "driving/VX_CheckPoint.h"

#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"

namespace vx {

void VX_CheckPoint::OnCreated() {
  // Copying a gate drops this pointer, so each copy looks it up; while null, entries are ignored.
  if (SceneObject* game = engine().Find(VX_GameManager::kObjectName))
    gameManager = game->Get<VX_GameManager>();
}

void VX_CheckPoint::OnTriggerEntered(SceneObject& other) {
  if (other.CompareTag("Player") && gameManager) gameManager->CheckPointTriggered(&object());
}

}  // namespace vx
