/*
 * Looks the game manager up by object name on the first frame; until that succeeds, a car entering
 * the trigger is ignored.
 */
#include "driving/Catcher.h"

#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"

namespace vx {

void Catcher::OnFirstFrame() {
  if (SceneObject* game = engine().Find(VX_GameManager::kObjectName))
    gameManager = game->Get<VX_GameManager>();
}

void Catcher::OnTriggerEntered(SceneObject& other) {
  if (other.CompareTag("Player") && gameManager) gameManager->ResetToLastCheckpoint();
}

}  // namespace vx
