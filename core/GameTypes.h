#pragma once
namespace vx {
class Engine;
// Registers every component and asset type of the game and of the platform stand-ins it uses.
void RegisterGameTypes(Engine& engine);

// One per subsystem folder, each defined in that folder.
void RegisterCoreTypes(Engine& engine);
void RegisterGarageTypes(Engine& engine);
void RegisterCustomisationTypes(Engine& engine);
void RegisterDrivingTypes(Engine& engine);
// The missions' components, also in driving/.
void RegisterMissionTypes(Engine& engine);
void RegisterAdvertTypes(Engine& engine);
void RegisterSettingsTypes(Engine& engine);
}  // namespace vx
