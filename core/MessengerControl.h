#pragma once
// Carries the car the player chose in the garage into the driving scene.
#include <memory>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class MessengerControl : public Component {
 public:
  static MessengerControl* messenger;

  // The catalogue car model chosen in the garage; shared with the catalogue.
  std::shared_ptr<Template> selectedCar;

  void OnCreated() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("selectedCar", &MessengerControl::selectedCar);
  }
};

}  // namespace vx
