#pragma once
// The 100,000-object scene of the engine and render benchmarks: boxes 10 m apart on a 3.2 km
// square, in the given paints in turn, and a main camera at street height in one corner seeing
// 200 m ahead, so a few hundred boxes are in view.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"

namespace vx::bench {

inline Camera& LayBoxStreet(Engine& e, const std::vector<std::shared_ptr<Material>>& paints) {
  auto box = std::make_shared<Mesh>(Mesh::Box({2, 3, 2}));
  auto& street = e.CreateObject("Street");
  for (int i = 0; i < 100000; ++i) {
    auto& o = e.CreateObject("Box", &street);
    o.transform().SetLocalPosition(
        {static_cast<float>(i % 316) * 10 - 1580, 1.5f, static_cast<float>(i / 316) * 10 - 1580});
    auto& r = o.Add<MeshRenderer>();
    r.SetMesh(box);
    r.SetSharedMaterial(paints[static_cast<size_t>(i) % paints.size()]);
  }
  auto& eye = e.CreateObject("Eye");
  eye.transform().SetPosition({3, 2, 5});
  eye.transform().LookAt({40, 2, 200});
  auto& cam = eye.Add<Camera>();
  cam.isMain = true;
  cam.farClip = 200;
  return cam;
}

}  // namespace vx::bench
