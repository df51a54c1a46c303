#pragma once
// One of the city's area sets as the driving scene binds it (`VX_GameManager.areaSets`): an
// object of the driving scene standing for an area scene streamed in beside it, since a scene
// file cannot refer to objects of another. Hiding this object hides the area scene's root
// objects, geometry and colliders together, and showing it shows them again; an area that is
// not loaded yet is left alone.
#include <string>

#include "engine/content/TypeRegistry.h"

namespace vx {

class AreaSet : public Component {
 public:
  std::string scene;  // the area scene's name ("06-Palm Spring City")

  void OnActivated() override { Apply(true); }
  void OnDeactivated() override { Apply(false); }

  template <class B>
  static void Describe(B& t) {
    t.field("scene", &AreaSet::scene);
  }

 private:
  void Apply(bool shown);
};

}  // namespace vx
