// The mission lifecycle shared by Time Run, Parkour, Drift and Crate Bust: the offer when the car
// drives into a zone, the countdown that puts the car on the start line and builds the
// mission's objects, the timer, the result with its reward, retry, continue and the exit from
// the pause screen, and the doubling advert.
#include <algorithm>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "driving/MissionSupport.h"
#include "driving/VX_AreaMission.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

using namespace mission;

// ------------------------------------------------------------------ offer

void VX_GameManager::AreaMission_Enter(const std::shared_ptr<VX_Mission>& mission,
                                       Transform* startPosition) {
  // An offer already on screen stays: entering another zone meanwhile changes neither the texts
  // nor the selected mission.
  if (!mission || !enterMissionCanvas || enterMissionCanvas->IsShown()) return;
  if (enterMissionNameText) enterMissionNameText->SetText(mission->displayName);
  if (enterMissionDetailsText) enterMissionDetailsText->SetText(mission->displayDetails);
  if (WorldManager::world)
    WorldManager::world->UpdatePriceText(mission->reward, enterMissionRewardImage);
  enterMissionCanvas->Show();
  if (enterMissionCanvasAnim) enterMissionCanvasAnim->SetBool("Show", true);
  // Used long after the offer closes: the countdown, Continue and Exit all put the car back here.
  missionStartPosition = startPosition;
  selectedMission = mission;
  log().Info("Area Mission Entered");
}

void VX_GameManager::AreaMission_Exit(const std::shared_ptr<VX_Mission>& /*mission*/) {
  if (!enterMissionCanvas || !enterMissionCanvas->IsShown()) return;
  if (enterMissionCanvasAnim) enterMissionCanvasAnim->SetBool("Show", false);
  // The canvas is hidden half a second after its Show flag drops, which leaves the animation time
  // to play. The selected mission is left as it is.
  StartTask(CloseAfterWait(enterMissionCanvas, 0.5f));
  log().Info("Area Mission Exited");
}

Task VX_GameManager::CloseAfterWait(SceneObject* obj, float delay) {
  co_await Seconds(delay);
  if (obj) obj->Hide();
}

// ------------------------------------------------------------------ start and countdown

void VX_GameManager::StartMission() {
  if (!selectedMission) return;
  if (enterMissionCanvas) enterMissionCanvas->Hide();
  // A limit of 0 means a mission without a clock: missionTimerAvailable stays false and
  // MissionFrame does not end it on time.
  if (selectedMission->timeLimit > 0) {
    missionRemainingTime = selectedMission->timeLimit;
    if (remainingTimeImage) remainingTimeImage->object().Show();
    if (remainingTimeText) remainingTimeText->SetText(F2(selectedMission->timeLimit));
    missionTimerAvailable = true;
  } else {
    if (remainingTimeImage) remainingTimeImage->object().Hide();
    missionTimerAvailable = false;
  }
  if (areaMissionGroup) areaMissionGroup->Hide();
  if (areaDirectionGroup) areaDirectionGroup->Hide();
  // The engine stays off until the countdown reaches \"1\".
  if (currentCarController) currentCarController->KillEngine();
  StartTask(StartMissionCountdown());
}

Task VX_GameManager::StartMissionCountdown() {
  // The waits add up to 1 + 1 + 2 + 3 = 7 seconds before missionOnProgress turns true; one more
  // second passes before the \"GO!\" text is cleared.
  countDownOnProgress = true;
  if (dark) dark->SetBool("Block", true);
  co_await Seconds(1);

  if (onProgressMissionCanvas) onProgressMissionCanvas->Show();
  // The car is moved and the mission's objects are built between the two Block switches, so the
  // player does not watch them change.
  if (currentCarController) currentCarController->ResetCarToTransform(missionStartPosition);
  // A copy still waiting to be cleared from the last result goes now: a retry starts whole.
  ClearMissionObjects(*this);
  // A reference into the mission that selectedMission holds, not a copy. It is read again after
  // several waits, so the selection has to stay put until the start is logged.
  const VX_Mission& m = *selectedMission;
  if (m.checkpointSetAvailable) SetUpCheckpoints(*this);
  if (m.OBJAvailable) OBJ = CopyExtension(engine(), m.OBJName);
  if (m.crateSetAvailable) CBS = CopyExtension(engine(), m.crateSetName);
  // Comes after the copy into CBS, so that a mission with a crate set already has it in place.
  if (m.missionType == VX_Mission::MissionType::CrateBust) SetUpCrates(*this);
  co_await Seconds(1);

  if (carCamera) carCamera->ResetCamera();
  if (dark) dark->SetBool("Block", false);
  co_await Seconds(2);

  for (const char* n : {"3", "2", "1"}) {
    if (countdownText) countdownText->SetText(n);
    if (countdownAnim) countdownAnim->SetBool("Up", true);
    // The engine comes on with the last digit, a second before missionOnProgress turns true.
    if (n[0] == '1') {
      if (currentCarController) currentCarController->StartEngine();
      PlayEngineStart();
    }
    co_await Seconds(1);
  }

  if (countdownText) countdownText->SetText("GO!");
  if (countdownAnim) countdownAnim->SetBool("Up", true);
  countDownOnProgress = false;
  missionOnProgress = true;
  log().Info(MissionLogLine("started", m));
  co_await Seconds(1);
  if (countdownText) countdownText->SetText("");
}

// ------------------------------------------------------------------ running

void VX_GameManager::MissionFrame() {
  if (missionTimerAvailable) {
    if (missionRemainingTime > 0) {
      missionRemainingTime -= engine().time().deltaTime();
      // The clock stops at zero rather than showing the last frame's overshoot.
      if (remainingTimeText) remainingTimeText->SetText(F2(std::max(0.0f, missionRemainingTime)));
    }
    // Tested apart from the countdown above so that the frame crossing zero also ends the mission:
    // with 0.010 s left, a 0.016 s frame gives -0.006, which is set to 0 and counts as a loss.
    if (missionRemainingTime <= 0) {
      missionRemainingTime = 0;
      StartTask(EndMission(false));
    }
  } else if (remainingTimeText) {
    remainingTimeText->SetText("");
  }
  // After the timer, so a last crate broken as the time runs out still wins.
  if (selectedMission && selectedMission->missionType == VX_Mission::MissionType::CrateBust &&
      CountCrates(*this))
    StartTask(EndMission(true));
}

// ------------------------------------------------------------------ result

Task VX_GameManager::EndMission(bool win) {
  // Everything down to the first wait runs in one piece: the mission is closed, the panel filled
  // and a win paid and saved before another frame can pass. The mission's objects then go in
  // stages: checkpoints at once, OBJ a frame after the panel appears, the crates a second after
  // that.
  if (currentCarController) currentCarController->KillEngine();
  missionOnProgress = false;
  missionRemainingTime = 0;
  if (onProgressMissionCanvas) onProgressMissionCanvas->Hide();
  if (gameCanvas) gameCanvas->Hide();
  DestroyCheckpoints(*this);

  const VX_Mission& m = *selectedMission;
  if (endMissionNameText) endMissionNameText->SetText(m.displayName);
  auto shownOn = [](SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
  };
  // Entry 0 is the win picture and entry 1 the lose picture; a shorter list just shows fewer.
  if (missionResults.size() > 0) shownOn(missionResults[0], win);
  if (missionResults.size() > 1) shownOn(missionResults[1], !win);
  shownOn(endMissionCanvasWinSet, win);
  shownOn(endMissionCanvasLoseSet, !win);
  // All the buttons go first, so a loss offers no doubling and a win starts from a clean state
  // before OfferDoubling.
  for (SceneObject* b : doubleAdButtons) shownOn(b, false);

  if (win) {
    OfferDoubling(doubleAdButtons, m.reward);
    if (endMissionRewardTitle) endMissionRewardTitle->SetText("reward");
    if (endMissionRewardIcon) endMissionRewardIcon->object().Show();
    if (WorldManager::world) WorldManager::world->UpdatePriceText(m.reward, endMissionRewardIcon);
    Pay(m.reward);
    // A speed camera win is paid without being marked complete. Payment and marking both come
    // before Save so that one save follows both.
    if (m.missionType != VX_Mission::MissionType::SpeedCamera) MarkComplete(m);
    if (DataFactoryManager::data) DataFactoryManager::data->Save();
    ResetAllAreaMissions();
    log().Info(MissionLogLine("won", m));
  } else {
    if (endMissionRewardTitle) endMissionRewardTitle->SetText("");
    if (endMissionRewardText) endMissionRewardText->SetText("");
    if (endMissionRewardIcon) endMissionRewardIcon->object().Hide();
    log().Info(MissionLogLine("lost", m));
  }
  if (endMissionCanvas) endMissionCanvas->Show();
  co_await NextFrame();

  if (OBJ) {
    engine().Destroy(OBJ);
    OBJ = nullptr;
  }
  // The set is remembered across the wait. If CBS has been cleared or replaced by then, the
  // pointers differ and this task leaves the new set alone.
  if (SceneObject* set = CBS) {
    // The broken crates stay in view behind the panel for a second.
    co_await Seconds(1);
    if (CBS == set) DestroyCrates(*this);
  }
}

// Shows each zone in the list without looking at whether its mission is complete.
void VX_GameManager::ResetAllAreaMissions() {
  for (SceneObject* zone : allAreaMissions)
    if (zone) zone->Show();
}

void VX_GameManager::Continue_EndMission() {
  if (gameCanvas) gameCanvas->Show();
  if (endMissionCanvas) endMissionCanvas->Hide();
  if (areaMissionGroup) areaMissionGroup->Show();
  if (areaDirectionGroup) areaDirectionGroup->Show();
  StartTask(Continue_EndMissionThread());
}

Task VX_GameManager::Continue_EndMissionThread() {
  // The engine starts only after 1 + 1 + 2 = 4 seconds, once the car has been moved and the view
  // is back; the exit task starts it together with the move, after 1 second.
  if (dark) dark->SetBool("Block", true);
  co_await Seconds(1);
  if (currentCarController) currentCarController->ResetCarToTransform(missionStartPosition);
  co_await Seconds(1);
  if (dark) dark->SetBool("Block", false);
  co_await Seconds(2);
  if (currentCarController) currentCarController->StartEngine();
  PlayEngineStart();
}

void VX_GameManager::Retry_EndMission() {
  if (currentCarController) currentCarController->StartEngine();
  PlayEngineStart();
  if (gameCanvas) gameCanvas->Show();
  if (endMissionCanvas) endMissionCanvas->Hide();
  // The selection and the start position are still those of the offer, so the same mission begins
  // again with a full clock. StartMission stops the engine once more, and the countdown brings it
  // back on \"1\".
  StartMission();
}

// ------------------------------------------------------------------ exit from the pause screen

void VX_GameManager::ExitMission() {
  // Works only from \"GO!\" until the result, since a fresh countdown has not yet set the flag.
  if (!missionOnProgress) return;
  missionOnProgress = false;
  missionRemainingTime = 0;
  if (onProgressMissionCanvas) onProgressMissionCanvas->Hide();
  // No result panel follows an exit, so the objects are cleared at once instead of in EndMission's
  // stages.
  ClearMissionObjects(*this);
  Resume();
  if (currentCarController) currentCarController->KillEngine();
  StartTask(Continue_ExitMissionThread());
  if (areaMissionGroup) areaMissionGroup->Show();
  if (areaDirectionGroup) areaDirectionGroup->Show();
  if (selectedMission) log().Info(MissionLogLine("exited", *selectedMission));
}

Task VX_GameManager::Continue_ExitMissionThread() {
  if (dark) dark->SetBool("Block", true);
  co_await Seconds(1);
  if (currentCarController) {
    // The car is moved a second after Block is set and the camera reset a second later, both
    // before Block is released, so the jump is not on view.
    currentCarController->ResetCarToTransform(missionStartPosition);
    currentCarController->StartEngine();
  }
  PlayEngineStart();
  co_await Seconds(1);
  if (carCamera) carCamera->ResetCamera();
  if (dark) dark->SetBool("Block", false);
  co_await Seconds(2);
}

// ------------------------------------------------------------------ doubling

void VX_GameManager::ShowReward_Double() {
  // The buttons go before the advert is asked for, so the same offer cannot be pressed twice.
  for (SceneObject* b : doubleAdButtons)
    if (b) b->Hide();
  if (AdsManager::ads) AdsManager::ads->ShowReward_Double();
}

// Changes only the text of the panel in view; the speed camera panel is preferred if both are
// shown. Nothing is paid here.
void VX_GameManager::RefreshDoubleReward() {
  if (!AdsManager::ads) return;
  // The LL factor makes the product at least 64 bits wide: 1500 shows as 3000, and 1500000000
  // shows as 3000000000, which a 32-bit int could not hold.
  const std::string doubled = std::to_string(2LL * AdsManager::ads->doubleRewardAmount.amount);
  if (speedCameraCompleteCanvas && speedCameraCompleteCanvas->IsShown()) {
    if (speedCamRewardText) speedCamRewardText->SetText(doubled);
  } else if (endMissionCanvas && endMissionCanvas->IsShown()) {
    if (endMissionRewardText) endMissionRewardText->SetText(doubled);
  }
}

}  // namespace vx
