/*
 * Finds an object by its path, moving on to the next root of the same name when the rest is not
 * below this one.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace vx {

Scene::~Scene() = default;

SceneObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (auto* found = r->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace vx
