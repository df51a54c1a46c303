#pragma once
namespace vx {
class Engine;
// Registers the engine's own component and asset types and adds its frame systems. Each
// module of the engine has one line in Modules.cpp.
void RegisterEngineModules(Engine& engine);
}  // namespace vx
