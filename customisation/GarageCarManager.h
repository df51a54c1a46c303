#pragma once
// Shows one car of a list at a time, with next and previous buttons that stop at the ends.
#include <vector>

#include "engine/content/TypeRegistry.h"

namespace vx {

class GarageCarManager : public Component {
 public:
  static constexpr float kFirstCarDelay = 0.1f;

  std::vector<SceneObject*> cars;
  int index = 0;

  void ShowFirstCar();
  void NextButtonFunc();
  void PreviousButtonFunc();

  void OnFirstFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("cars", &GarageCarManager::cars).field("index", &GarageCarManager::index);
    t.op("NextButtonFunc", &GarageCarManager::NextButtonFunc);
    t.op("PreviousButtonFunc", &GarageCarManager::PreviousButtonFunc);
  }

 private:
  SceneObject* Car(int i) const;
  void Switch(int from, int to);
};

}  // namespace vx
