#pragma once
// Draws a mesh with a material. The shared material is the asset itself: every renderer that
// names it, and every copy of a template holding such a renderer, draws with that one object,
// so a change shows on all of them. material() gives the renderer its own copy the first time
// it is asked and that copy from then on (sharedMaterial() then returns the copy too).
// While active it is in the engine's RenderRegistry, which keeps its bounds.
//
// Content may give coarser meshes of the same shape, each with the share of a view's height
// below which it stands in: the renderer draws, in each view, the coarsest one whose share the
// renderer's bounding sphere is under, and the sun's shadow from the coarsest of all. Bounds,
// culling and everything else go by mesh() alone. A new mesh set by SetMesh() has none.
// Content may also give a share below which the renderer is not drawn at all (detail too thin to
// see from afar, such as lamp posts); it still casts its shadow.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/StartEnabled.h"

namespace vx {

struct CoarserMesh {
  std::shared_ptr<Mesh> mesh;
  float below = 0;  // the bounding sphere's radius over half the view's height

  static void Describe(Fields<CoarserMesh>& f) {
    f.field("mesh", &CoarserMesh::mesh).field("below", &CoarserMesh::below);
  }
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // A copy shares the original's current material and owns no instance yet.
  MeshRenderer(const MeshRenderer& o)
      : Component(o),
        castShadows(o.castShadows),
        receiveShadows(o.receiveShadows),
        hideBelow(o.hideBelow),
        startEnabled_(o.startEnabled_),
        mesh_(o.mesh_),
        coarser_(o.coarser_),
        material_(o.material_) {}

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> m);
  const std::vector<CoarserMesh>& coarserMeshes() const { return coarser_; }
  // The mesh for a view where the bounding sphere's radius is `share` of half its height.
  const std::shared_ptr<Mesh>& MeshFor(float share) const;
  // The mesh for the sun's shadow.
  const std::shared_ptr<Mesh>& ShadowMesh() const;
  bool castShadows = true;
  bool receiveShadows = true;
  // The bounding sphere's radius over half the view's height under which it is left out of the
  // view; 0: drawn however small.
  float hideBelow = 0;

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsInstance_ = false;
  }
  // The renderer's own instance, made on first request from the shared material (or a plain
  // white "Lit" material when there is none).
  const std::shared_ptr<Material>& material();
  bool hasOwnMaterial() const { return ownsInstance_; }

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override;
  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("mesh", &MeshRenderer::mesh_)
        .field("coarserMeshes", &MeshRenderer::coarser_)
        .field("hideBelow", &MeshRenderer::hideBelow)
        .field("material", &MeshRenderer::material_)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("enabled", &MeshRenderer::startEnabled_);
  }

 private:
  friend class RenderRegistry;
  StartEnabled startEnabled_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<CoarserMesh> coarser_;
  std::shared_ptr<Material> material_;
  bool ownsInstance_ = false;
  int registrySlot_ = -1;
};

}  // namespace vx
