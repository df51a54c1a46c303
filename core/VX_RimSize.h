#pragma once
// The selectable rim sizes; an index is a car's equipedRimSizeIndex.
#include <memory>
#include <vector>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class Engine;

class VX_RimSize : public Asset {
 public:
  struct RimSize {
    float scale = 1;  // the rim's local y and z scale
    std::shared_ptr<Template> tire;
    static void Describe(Fields<RimSize>& f) {
      f.field("scale", &RimSize::scale).field("tire", &RimSize::tire);
    }
  };

  std::vector<RimSize> sizeList;

  // The list at "VX_Assets/VX_RimSizes", loaded on first use and kept for the run; empty (and
  // looked for again on the next call) while the resource is missing or of another type.
  static std::shared_ptr<VX_RimSize> Instance(Engine& engine);

  template <class B>
  static void Describe(B& t) {
    t.field("sizeList", &VX_RimSize::sizeList);
  }

 private:
  // Weak: the engine's resources own the list, and a new engine (a new run) loads it anew.
  static std::weak_ptr<VX_RimSize> rim;
};

}  // namespace vx
