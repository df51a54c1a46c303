/*
 * Keeps a renderer's meshes and material, tells the RenderRegistry of changes while it is active,
 * and copies the shared material on first request.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/RenderRegistry.h"

namespace vx {

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  coarser_.clear();  // they were of the old shape
  if (IsActive()) RenderRegistry::Of(engine()).MeshChanged(*this);
}

void MeshRenderer::OnActivated() { RenderRegistry::Of(engine()).Add(*this); }
void MeshRenderer::OnDeactivated() { RenderRegistry::Of(engine()).Remove(*this); }

const std::shared_ptr<Mesh>& MeshRenderer::MeshFor(float share) const {
  // The smallest `below` above the share wins: with 0.1 and 0.02, share 0.05 takes the first, 0.01
  // the second and 0.3 the full mesh.
  const CoarserMesh* pick = nullptr;
  for (const CoarserMesh& c : coarser_)
    if (c.mesh && share < c.below && (!pick || c.below < pick->below)) pick = &c;
  return pick ? pick->mesh : mesh_;
}

const std::shared_ptr<Mesh>& MeshRenderer::ShadowMesh() const { return MeshFor(0); }

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!ownsInstance_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsInstance_ = true;
  }
  return material_;
}

}  // namespace vx
