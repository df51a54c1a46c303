/*
 * Makes animation available to content: the Animator component gets its type name, and
 * "AnimationStates" documents get a JSON loader that returns what AnimationStates::FromJson
 * builds, including its null when the states cannot work.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/Animator.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterAnimation(Engine& engine) {
  engine.types().AddComponent<Animator>("Animator");
  engine.types().Name(typeid(AnimationStates), "AnimationStates");
  engine.resources().AddJsonLoader("AnimationStates",
                                   [](const Json& j, BindContext& ctx) -> std::shared_ptr<Asset> {
                                     return AnimationStates::FromJson(j, ctx);
                                   });
}

}  // namespace vx
