#pragma once
namespace vx {
class Engine;
// Quality levels and the application services (screen, platform, web addresses).
void RegisterAppServices(Engine& engine);
}  // namespace vx
