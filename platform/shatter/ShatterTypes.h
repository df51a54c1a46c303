#pragma once
namespace vx {
class Engine;
// The breakable-object package's component types.
void RegisterShatterTypes(Engine& engine);
}  // namespace vx
