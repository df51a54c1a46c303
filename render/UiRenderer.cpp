#include "render/UiRenderer.h"

namespace vx {

UiRenderer::UiRenderer(GpuCache& cache) : cache_(cache) {}
UiRenderer::~UiRenderer() = default;
bool UiRenderer::Init(std::string&) { return true; }
void UiRenderer::Draw(Engine&, int, int) {}

}  // namespace vx
