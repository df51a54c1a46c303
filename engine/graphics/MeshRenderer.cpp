#include "engine/graphics/MeshRenderer.h"

namespace vx {

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!ownsInstance_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsInstance_ = true;
  }
  return material_;
}

}  // namespace vx
