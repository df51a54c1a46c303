#pragma once
// Pieces the controller's mission files share: the names and log lines of missions, the
// reward and completion bookkeeping, the doubling buttons, and the mission's extension objects
// ("VX_Mission Extensions/" templates) with their clean-up.
#include <string>
#include <string_view>
#include <vector>

#include "core/VX_Mission.h"
#include "engine/math/Vec.h"

namespace vx {

class Engine;
class SceneObject;
class VX_GameManager;

namespace mission {

inline constexpr std::string_view kExtensionFolder = "VX_Mission Extensions/";

// "TimeRun" and the like, as the log lines name the kinds.
std::string KindName(VX_Mission::MissionType kind);
// "Mission won: TimeRun 2".
std::string MissionLogLine(const char* what, const VX_Mission& m);
// Seconds with two decimals, as the mission clock shows them.
std::string F2(float seconds);

// Adds the reward to the profile's gold or diamonds (not saved).
void Pay(const VX_Price& reward);
// Sets the mission's completion flag in the profile (not saved).
void MarkComplete(const VX_Mission& m);
// Shows each doubling button when the doubling advert is ready, with `reward` as what it pays.
void OfferDoubling(const std::vector<SceneObject*>& buttons, const VX_Price& reward);

// A copy of the named extension template at its own pose, or null (logged) when there is none.
SceneObject* CopyExtension(Engine& engine, const std::string& name);
void DestroyCheckpoints(VX_GameManager& game);
void DestroyCrates(VX_GameManager& game);
// The checkpoint set, the extra object and the crate set, those that exist.
void ClearMissionObjects(VX_GameManager& game);

// The countdown's set-up of a checkpoint run (the gates from the mission's checkpoint set, all
// hidden but the first) and of a crate bust (the crates of the copied set), with their icon
// and the "0/N" progress.
void SetUpCheckpoints(VX_GameManager& game);
void SetUpCrates(VX_GameManager& game);
// Counts the broken crates into the progress text; true when every crate is broken.
bool CountCrates(VX_GameManager& game);

// Where the running mission goes next, seen from `from`: the one shown checkpoint of a run, or
// the nearest crate still whole. False when there is nothing to go for.
bool NextTarget(const VX_GameManager& game, Vec3 from, Vec3& target);

}  // namespace mission
}  // namespace vx
