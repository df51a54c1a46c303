#pragma once
// Base of everything loaded from content/Resources by path: data assets, templates, textures,
// materials, meshes, clips.
#include <string>

namespace vx {

class Asset {
 public:
  virtual ~Asset() = default;
  // Resource path it was loaded from ("VX_Assets/VX_RimSizes"); empty when made in code.
  const std::string& resourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string p) { resourcePath_ = std::move(p); }

 private:
  std::string resourcePath_;
};

}  // namespace vx
