#include "driving/AreaSet.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace vx {

void AreaSet::Apply(bool shown) {
  // Leaving with the driving scene is no reason to touch the areas.
  if (object().dying()) return;
  if (Scene* area = engine().scenes().Find(scene))
    for (const auto& root : area->roots()) root->SetShown(shown);
}

}  // namespace vx
