// Checkpoint runs (Time Run, Parkour, Drift) and crate busts: building the mission's gates or
// crates at the countdown, passing the gates in order, counting broken crates, and putting
// the car back on the route.
#include <string>

#include "driving/MissionSupport.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "platform/shatter/ShatterBody.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

using namespace mission;

namespace {

bool IsCheckpointRun(const VX_Mission* m) {
  using K = VX_Mission::MissionType;
  return m && (m->missionType == K::TimeRun || m->missionType == K::Parkour ||
               m->missionType == K::Drift);
}

std::string Progress(std::size_t done, std::size_t total) {
  return std::to_string(done) + "/" + std::to_string(total);
}

}  // namespace

void mission::SetUpCheckpoints(VX_GameManager& game) {
  Engine& engine = game.engine();
  game.checkPointSet = CopyExtension(engine, game.selectedMission->checkpointSetName);
  std::vector<SceneObject*>& cps = game.checkpoints;
  cps.clear();
  if (game.checkPointSet)
    for (auto& c : game.checkPointSet->children()) cps.push_back(c.get());
  if (game.checkPointImage && !game.checkPointIconSprites.empty())
    game.checkPointImage->SetSprite(game.checkPointIconSprites[0]);
  if (game.checkpointNumText) {
    game.checkpointNumText->SetText(Progress(0, cps.size()));
    game.checkpointNumText->object().Show();
  }
  // Only a time run's gates carry the background marker, and its last the finish.
  const bool timeRun = game.selectedMission->missionType == VX_Mission::MissionType::TimeRun;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    SceneObject* cp = cps[i];
    cp->Hide();
    if (!timeRun) continue;
    const Vec3 at = cp->transform().position();
    const Quat facing = cp->transform().rotation();
    if (game.checkpointBG) engine.Copy(*game.checkpointBG, at, facing, cp);
    if (game.checkpointFinish && i + 1 == cps.size())
      engine.Copy(*game.checkpointFinish, at, facing, cp);
  }
  if (!cps.empty()) cps[0]->Show();
}

void VX_GameManager::CheckPointTriggered(SceneObject* checkPoint) {
  if (!IsCheckpointRun(selectedMission.get()) || !checkPoint) return;
  const std::size_t n = checkpoints.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (checkpoints[i] != checkPoint) continue;
    checkPoint->Hide();
    if (i + 1 < n) {
      checkpoints[i + 1]->Show();
      if (checkpointNumText) checkpointNumText->SetText(Progress(i + 1, n));
    } else {
      if (checkpointNumText) checkpointNumText->SetText(Progress(n, n));
      StartTask(EndMission(true));  // clears the checkpoints: nothing of the list after this
    }
    return;
  }
}

void VX_GameManager::ResetToLastCheckpoint() {
  if (!currentCarController) return;
  // A crate bust has no route to go back along; its car is set upright where it stands, as
  // while roaming, so a car rolled over among the crates can play on.
  if (!missionOnProgress || checkpoints.empty()) {
    currentCarController->ResetCarBasic();
    if (carCamera) carCamera->ResetCamera();
    return;
  }
  if (checkpoints[0]->shownSelf()) {
    currentCarController->ResetCarToTransform(missionStartPosition);
    if (carCamera) carCamera->ResetCamera();
    return;
  }
  for (std::size_t i = 0; i + 1 < checkpoints.size(); ++i)
    if (checkpoints[i + 1]->shownSelf() && !checkpoints[i]->shownSelf()) {
      currentCarController->ResetCarToTransform(&checkpoints[i]->transform());
      if (carCamera) carCamera->ResetCamera();
    }
}

void VX_GameManager::ProceedToNextCheckpoint() {
  if (!currentCarController) return;
  for (SceneObject* cp : checkpoints)
    if (cp->shownSelf()) {
      currentCarController->ResetCarToTransform(&cp->transform());
      if (carCamera) carCamera->ResetCamera();
    }
}

void mission::SetUpCrates(VX_GameManager& game) {
  game.crates.clear();
  if (game.CBS)
    for (auto& c : game.CBS->children())
      if (auto* crate = c->Get<ShatterBody>()) game.crates.push_back(crate);
  if (game.checkPointImage && game.checkPointIconSprites.size() > 1)
    game.checkPointImage->SetSprite(game.checkPointIconSprites[1]);
  if (game.checkpointNumText) {
    game.checkpointNumText->SetText(Progress(0, game.crates.size()));
    game.checkpointNumText->object().Show();
  }
}

bool mission::CountCrates(VX_GameManager& game) {
  int broken = 0;
  for (ShatterBody* c : game.crates) broken += c->broken;
  game.totalCratesDestroyed = broken;
  if (game.checkpointNumText)
    game.checkpointNumText->SetText(Progress(static_cast<std::size_t>(broken), game.crates.size()));
  // An empty set (its template missing) is no win.
  return !game.crates.empty() && static_cast<std::size_t>(broken) == game.crates.size();
}

}  // namespace vx
