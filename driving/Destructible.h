#pragma once
// An object the player breaks by tapping it: it puts its broken version in its place and goes.
#include <memory>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class Destructible : public Component {
 public:
  std::shared_ptr<Template> destroyedVersion;

  void OnPointerPressed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("destroyedVersion", &Destructible::destroyedVersion);
  }
};

}  // namespace vx
