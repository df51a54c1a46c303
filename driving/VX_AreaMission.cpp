/*
 * Decides from the profile's completion lists whether a zone stays in the scene, on activation and
 * again on the first frame. Trigger events then go to the game controller as offers and
 * withdrawals, except at a speed camera, which tests the speed, records a win in the profile
 * itself and reports the result.
 */
#include "driving/VX_AreaMission.h"

#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

std::vector<bool>* VX_AreaMission::CompletionList(VX_Mission::MissionType kind) {
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d) return nullptr;
  switch (kind) {
    case VX_Mission::MissionType::SpeedCamera:
      return &d->speedCameraComplete;
    case VX_Mission::MissionType::TimeRun:
      return &d->timeRunComplete;
    case VX_Mission::MissionType::Parkour:
      return &d->parkourComplete;
    case VX_Mission::MissionType::Drift:
      return &d->driftComplete;
    case VX_Mission::MissionType::CrateBust:
      return &d->crateBustComplete;
  }
  return nullptr;
}

bool VX_AreaMission::IsComplete(VX_Mission::MissionType kind, int id) {
  const std::vector<bool>* list = CompletionList(kind);
  // IDs count from 1, so ID 3 reads entry 2. The range tests must come first, as the list may be
  // shorter than the ID.
  return list && id >= 1 && static_cast<std::size_t>(id) <= list->size() &&
         (*list)[static_cast<std::size_t>(id - 1)];
}

bool VX_AreaMission::TestMode() {
  return WorldManager::world && WorldManager::world->missionTestMode;
}

void VX_AreaMission::OnActivated() {
  if (!TestMode()) PresenceCheck();
}

void VX_AreaMission::OnFirstFrame() {
  if (!gameManager)
    if (SceneObject* game = engine().Find(VX_GameManager::kObjectName))
      gameManager = game->Get<VX_GameManager>();
  if (!startPosition) startPosition = &transform();
  // The car may not exist yet, so a task waits for it; until then `car` is null and OnFrame does
  // nothing.
  if (isSpeedCamera()) StartTask(GetCar());
  if (!TestMode()) PresenceCheck();
}

void VX_AreaMission::PresenceCheck() {
  if (!mission) return;
  if (IsComplete(mission->missionType, mission->ID)) object().Hide();
  // One incomplete prerequisite is enough to hide the zone.
  for (int p : mission->prereqIDs)
    if (!IsComplete(mission->missionType, p)) object().Hide();
}

Task VX_AreaMission::GetCar() {
  co_await Until([this] { return gameManager && gameManager->currentCar; });
  car = gameManager->currentCar;
}

void VX_AreaMission::OnFrame() {
  if (!isSpeedCamera() || !car || engine().time().frameCount() % kFollowFrames != 0) return;
  const Vec3 here = transform().position();
  const Vec3 there = car->transform().position();
  const float d = (there - here).Length();
  if (d <= kFollowNear || d >= kFollowFar) return;
  // Keeping the camera's own height makes it turn without tilting.
  lookAtPosition = {there.x, here.y, there.z};
  transform().LookAt(lookAtPosition);
}

void VX_AreaMission::OnTriggerEntered(SceneObject& other) {
  if (!other.CompareTag("Player") || !mission || !gameManager) return;
  if (isSpeedCamera())
    SpeedTest();
  else
    gameManager->AreaMission_Enter(mission, startPosition);
}

void VX_AreaMission::OnTriggerExited(SceneObject& other) {
  if (!other.CompareTag("Player") || !mission || !gameManager || isSpeedCamera()) return;
  gameManager->AreaMission_Exit(mission);
}

void VX_AreaMission::SpeedTest() {
  if (!gameManager->currentCarController) return;
  const float s = gameManager->currentCarController->speed;
  // A negative speed stops here too, with neither a win nor a failure.
  if (s <= kIgnoredKmh) return;
  if (s >= mission->minSpeed) {
    if (std::vector<bool>* list = CompletionList(mission->missionType); list && mission->ID >= 1) {
      // A list of 2 entries grows to 5 for ID 5, with the skipped missions left incomplete.
      if (list->size() < static_cast<std::size_t>(mission->ID))
        list->resize(static_cast<std::size_t>(mission->ID), false);
      (*list)[static_cast<std::size_t>(mission->ID - 1)] = true;
      DataFactoryManager::data->Save();
    }
    gameManager->SpeedCameraMission_Complete(mission);
    // The win is recorded before this call, so any camera that checks its presence again already
    // sees it.
    gameManager->ResetAllSpeedCams();
    object().Hide();
  } else {
    gameManager->SpeedCameraMission_Fail(mission);
  }
}

}  // namespace vx
