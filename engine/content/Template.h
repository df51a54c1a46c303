#pragma once
// A scene-object tree loaded from content. Its objects stay dormant (no lifecycle calls); the
// engine's Copy makes live copies that share its assets.
#include <memory>

#include "engine/content/Asset.h"
#include "engine/core/SceneObject.h"

namespace vx {

class Template : public Asset {
 public:
  explicit Template(std::unique_ptr<SceneObject> root) : root_(std::move(root)) {}
  const SceneObject& root() const { return *root_; }
  SceneObject& root() { return *root_; }

 private:
  std::unique_ptr<SceneObject> root_;
};

}  // namespace vx
