// The mission operations of the driving controller. Until the missions arrive the city has no
// mission zones, so nothing offers a mission and none of these is reached; each does nothing.
#include "driving/VX_GameManager.h"

namespace vx {

void VX_GameManager::AreaMission_Enter(const std::shared_ptr<VX_Mission>&, Transform*) {}
void VX_GameManager::AreaMission_Exit(const std::shared_ptr<VX_Mission>&) {}
void VX_GameManager::StartMission() {}
void VX_GameManager::ExitMission() {}
void VX_GameManager::Continue_EndMission() {}
void VX_GameManager::Retry_EndMission() {}
void VX_GameManager::ShowReward_Double() {}
void VX_GameManager::RefreshDoubleReward() {}
void VX_GameManager::SpeedCameraMission_Complete(const std::shared_ptr<VX_Mission>&) {}
void VX_GameManager::SpeedCameraMission_Fail(const std::shared_ptr<VX_Mission>&) {}
void VX_GameManager::ContinueSpeedCamera() {}
void VX_GameManager::ResetAllSpeedCams() {}
void VX_GameManager::CheckPointTriggered(SceneObject*) {}
void VX_GameManager::ResetToLastCheckpoint() {}
void VX_GameManager::ProceedToNextCheckpoint() {}
void VX_GameManager::MissionFrame() {}

}  // namespace vx
