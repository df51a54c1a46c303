/*
 * Finds the rim-size list through a weak pointer, loading it again whenever that pointer no longer
 * leads to a live list.
 */
#include "core/VX_RimSize.h"

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {

std::weak_ptr<VX_RimSize> VX_RimSize::rim;

std::shared_ptr<VX_RimSize> VX_RimSize::Instance(Engine& engine) {
  auto loaded = rim.lock();
  if (!loaded) {
    loaded = engine.resources().Load<VX_RimSize>("VX_Assets/VX_RimSizes");
    if (loaded) rim = loaded;
  }
  return loaded;
}

}  // namespace vx
