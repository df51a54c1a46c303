#pragma once
// The script actions that drive the player's car and read where things are:
//   tap-on <path> [u v]    a pointer click at (u, v), 0..1 from the bottom-left corner, inside
//                          the rectangle of the shown interface object at the path (default its
//                          centre), through the pointer's own path
//   probe <path>           logs "probe <path> <x> <y> <z> <km/h> <heading>" for a shown object:
//                          world position in metres, speed from its physics body (negative when
//                          it moves backwards along its own forward axis, 0 without a body),
//                          heading in degrees about the vertical axis (0..360, 0 along +z)
//   drive-to <path> [km/h] the player's car drives itself to the object through the driving
//                          axes a player uses (a game controller's sticks, triggers and button),
//                          along the roads at about that speed (default 50); within 6 m it logs
//                          "arrived <path>", brakes to a stop and holds the car there
//   drive-stop             lets go of every driving axis
//   place <path>           puts the player's car at rest at the object's position and heading,
//                          as the missions do, with its driving axes let go
// The player's car is the root object "PlayerCar" of the driving scene.
#include "engine/core/Component.h"
#include "platform/vehicle/RouteFollower.h"

#include <string>

namespace vx {

class Engine;
class Script;
class SceneObject;

void AddDrivingActions(Script& script);

// What drives the player's car for a script (drive-to, drive-mission): a component on the car
// that sets the driving axes every frame. Starting one stops the others.
class AutoDriver : public Component {};

// Sets the game controller the way a player holds it for these axes.
void HoldAxes(Engine& engine, const RouteFollower::Axes& axes);
// Stops every scripted driver on the car and lets go of the axes.
void StopDriving(Engine& engine, SceneObject* car);
// The player's car, or null with the reason in `error`.
SceneObject* PlayerCar(Engine& engine, std::string& error);

}  // namespace vx
