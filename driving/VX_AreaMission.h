#pragma once
// A mission zone of the city: a trigger volume holding one mission. It is present only while
// its mission is incomplete and every prerequisite (of the same kind) is complete; it hides
// itself otherwise, each time it becomes active, and the controller shows the zones again
// after a win so they decide anew. Driving in offers the mission and driving out withdraws the
// offer; a speed camera instead judges the car's speed as it enters, and turns on its own
// vertical axis to face the car while it is neither too near nor too far. Only colliders of
// objects tagged "Player" count.
#include <memory>
#include <vector>

#include "core/VX_Mission.h"
#include "driving/VX_GameManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/math/Vec.h"

namespace vx {

class VX_AreaMission : public Component {
 public:
  // The speed a camera ignores: at or under it nothing happens.
  static constexpr float kIgnoredKmh = 30;
  // A camera turns towards a car between these distances, on every kFollowFrames-th frame.
  static constexpr float kFollowNear = 20, kFollowFar = 300;
  static constexpr int kFollowFrames = 5;

  std::shared_ptr<VX_Mission> mission;
  Transform* startPosition = nullptr;     // unbound: the zone's own point
  VX_GameManager* gameManager = nullptr;  // unbound: the one on "GAME"
  SceneObject* car = nullptr;             // speed cameras only
  Vec3 lookAtPosition{};

  VX_AreaMission() = default;
  // A copy finds its own controller and car.
  VX_AreaMission(const VX_AreaMission& o)
      : Component(o), mission(o.mission), startPosition(o.startPosition) {}

  bool isSpeedCamera() const {
    return mission && mission->missionType == VX_Mission::MissionType::SpeedCamera;
  }
  // The profile's completion list of a kind (null without a profile), and one of its flags;
  // entries the list does not have yet read as not complete.
  static std::vector<bool>* CompletionList(VX_Mission::MissionType kind);
  static bool IsComplete(VX_Mission::MissionType kind, int id);

  void OnActivated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEntered(SceneObject& other) override;
  void OnTriggerExited(SceneObject& other) override;

  template <class B>
  static void Describe(B& t) {
    t.field("mission", &VX_AreaMission::mission)
        .field("startPosition", &VX_AreaMission::startPosition)
        .field("gameManager", &VX_AreaMission::gameManager);
  }

 private:
  static bool TestMode();
  void PresenceCheck();
  Task GetCar();
  void SpeedTest();
};

}  // namespace vx
