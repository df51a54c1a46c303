/*
 * Defines the content asset for one mission, together with two tables indexed by mission kind: the
 * kinds' names and their resource folders. One record serves all five kinds, so it carries the
 * settings of each, and those that content leaves out keep their defaults.
 */
#pragma once
// One mission; its completion flag is entry ID - 1 of its kind's list in the profile.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/VX_Price.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_Mission : public Asset {
 public:
  // The values count from 0 without gaps because the names and kMissionFolders below are listed in
  // the same order: Drift is 3, and entry 3 of each table is Drift's. A new kind needs an entry in
  // both.
  enum class MissionType { SpeedCamera = 0, TimeRun = 1, Parkour = 2, Drift = 3, CrateBust = 4 };

  MissionType missionType = MissionType::SpeedCamera;
  int ID = 0;
  std::string displayName;
  std::string displayDetails;
  VX_Price reward;
  std::vector<int> prereqIDs;
  bool checkpointSetAvailable = false;
  std::string checkpointSetName;
  bool OBJAvailable = false;
  std::string OBJName;
  bool crateSetAvailable = false;
  std::string crateSetName;
  float minSpeed = 0;   // km/h
  float timeLimit = 0;  // seconds; timed only when above 0

  // IDs count from 1, so ID 1 gives entry 0. The default ID of 0 gives -1, so check the range
  // before indexing with the result.
  int CompletionIndex() const { return ID - 1; }

  template <class B>
  static void Describe(B& t) {
    t.field("missionType", &VX_Mission::missionType)
        .field("ID", &VX_Mission::ID)
        .field("displayName", &VX_Mission::displayName)
        .field("displayDetails", &VX_Mission::displayDetails)
        .field("reward", &VX_Mission::reward)
        .field("prereqIDs", &VX_Mission::prereqIDs)
        .field("checkpointSetAvailable", &VX_Mission::checkpointSetAvailable)
        .field("checkpointSetName", &VX_Mission::checkpointSetName)
        .field("OBJAvailable", &VX_Mission::OBJAvailable)
        .field("OBJName", &VX_Mission::OBJName)
        .field("crateSetAvailable", &VX_Mission::crateSetAvailable)
        .field("crateSetName", &VX_Mission::crateSetName)
        .field("minSpeed", &VX_Mission::minSpeed)
        .field("timeLimit", &VX_Mission::timeLimit);
  }
};

template <>
struct EnumNames<VX_Mission::MissionType> {
  static constexpr std::array<std::string_view, 5> names{"SpeedCamera", "TimeRun", "Parkour",
                                                         "Drift", "CrateBust"};
};

// Resource folders of the mission assets, by kind.
inline constexpr std::array<std::string_view, 5> kMissionFolders{
    "VX_Assets/Missions/Speed Camera", "VX_Assets/Missions/Time Run", "VX_Assets/Missions/Parkour",
    "VX_Assets/Missions/Drift", "VX_Assets/Missions/Crate Bust"};

}  // namespace vx
