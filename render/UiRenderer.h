#pragma once
// Draws the engine's interface over the frame.
#include <string>

namespace vx {

class Engine;
class GpuCache;

class UiRenderer {
 public:
  explicit UiRenderer(GpuCache& cache);
  ~UiRenderer();
  bool Init(std::string& error);
  void Draw(Engine& engine, int width, int height);

 private:
  GpuCache& cache_;
};

}  // namespace vx
