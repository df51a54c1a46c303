/*
 * Hides the listed cars on the first frame, shows the one at index after a short delay, and lets
 * the buttons move index by one, swapping the two cars involved.
 */
#include "customisation/GarageCarManager.h"

#include <string>

#include "engine/core/Engine.h"

namespace vx {

// Out of range positions and empty entries both give null, so callers need one test.
SceneObject* GarageCarManager::Car(int i) const {
  return i >= 0 && i < static_cast<int>(cars.size()) ? cars[static_cast<std::size_t>(i)] : nullptr;
}

void GarageCarManager::OnFirstFrame() {
  for (SceneObject* car : cars)
    if (car) car->Hide();
  CallAfter(kFirstCarDelay, [this] { ShowFirstCar(); });
}

void GarageCarManager::ShowFirstCar() {
  if (SceneObject* car = Car(index))
    car->Show();
  else
    log().Error("GarageCarManager on \"" + object().name() + "\": no car at position " +
                std::to_string(index));
}

void GarageCarManager::Switch(int from, int to) {
  if (SceneObject* car = Car(from)) car->Hide();
  if (SceneObject* car = Car(to)) car->Show();
}

void GarageCarManager::NextButtonFunc() {
  index += 1;
  const int count = static_cast<int>(cars.size());
  if (index < count) {
    Switch(index - 1, index);
  } else {
    // With 3 cars, index 2 becomes 3 and returns to 2 with no switch; an empty list gives 0.
    index = count > 0 ? count - 1 : 0;
  }
}

void GarageCarManager::PreviousButtonFunc() {
  index -= 1;
  if (index < 0) {
    index = 0;
  } else {
    Switch(index + 1, index);
  }
}

}  // namespace vx
