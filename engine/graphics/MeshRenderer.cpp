#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/RenderRegistry.h"

namespace vx {

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  if (IsActive()) RenderRegistry::Of(engine()).MeshChanged(*this);
}

void MeshRenderer::OnActivated() { RenderRegistry::Of(engine()).Add(*this); }
void MeshRenderer::OnDeactivated() { RenderRegistry::Of(engine()).Remove(*this); }

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!ownsInstance_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsInstance_ = true;
  }
  return material_;
}

}  // namespace vx
