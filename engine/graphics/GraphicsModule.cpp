/*
 * Hooks the graphics types, asset loaders and systems into an engine, so that content can refer to
 * them by name or file extension.
 */
#include "engine/graphics/GraphicsModule.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFile.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/ReflectionProbe.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace vx {

void RegisterGraphics(Engine& engine) {
  auto& types = engine.types();
  types.AddComponent<MeshRenderer>("MeshRenderer");
  types.AddComponent<Light>("Light");
  types.AddComponent<Camera>("Camera");
  types.AddComponent<Projector>("Projector");
  types.AddComponent<LensFlare>("LensFlare");
  types.AddComponent<ReflectionProbe>("ReflectionProbe");
  types.AddComponent<SceneLighting>("SceneLighting");
  types.AddAsset<Sprite>("Sprite");
  // These three get only a name in the type registry; their own FromJson parsers are attached
  // below under the same names, which must stay in step.
  types.Name(typeid(Mesh), "Mesh");
  types.Name(typeid(Texture), "Texture");
  types.Name(typeid(Material), "Material");

  auto& res = engine.resources();
  res.AddJsonLoader("Mesh", [](const Json& j, BindContext& ctx) -> std::shared_ptr<Asset> {
    return Mesh::FromJson(j, ctx);
  });
  res.AddJsonLoader("Texture", [](const Json& j, BindContext& ctx) -> std::shared_ptr<Asset> {
    return Texture::FromJson(j, ctx);
  });
  res.AddJsonLoader("Material", [](const Json& j, BindContext& ctx) -> std::shared_ptr<Asset> {
    return Material::FromJson(j, ctx);
  });
  // These loaders are chosen by file extension and bypass the JSON parsers above.
  res.AddFileLoader(".png", &Texture::LoadPngFile);
  res.AddFileLoader(".mesh", &MeshFile::Load);

  engine.AddSystem<RenderSettings>();
  // Cameras, lights and lens flares add themselves to this registry when activated and leave it
  // when deactivated. Camera::Main reads it too, and walks the scenes if it is absent.
  engine.AddSystem<RenderRegistry>();
}

}  // namespace vx
