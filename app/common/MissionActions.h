#pragma once
// The script action that plays a running mission:
//   drive-mission   the player's car drives the running mission itself, through the driving
//                   axes a player uses: each checkpoint in turn for a checkpoint run (along the
//                   lanes when the gates stand on roads, straight across open ground when they
//                   do not), each crate still whole for a crate bust, putting the car back with
//                   the recovery button as a player would when it is stuck or off the course;
//                   when the mission ends (won or lost) it logs "mission drive done" and lets
//                   go. Given during the countdown it waits for "GO!".
namespace vx {

class Script;

void AddMissionActions(Script& script);

}  // namespace vx
