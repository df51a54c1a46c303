#pragma once
// The wheels the game can fit: an ordered list of wheel templates with their prices. A wheel
// index anywhere in the game is a position in this list.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "platform/vehicle/VX_Price.h"

namespace vx {

class Engine;

class WheelCatalog : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "WheelCatalog";

  struct Entry {
    std::shared_ptr<Template> wheel;
    VX_Price price;
    static void Describe(Fields<Entry>& f) {
      f.field("wheel", &Entry::wheel).field("price", &Entry::price);
    }
  };
  std::vector<Entry> wheels;

  // The run's catalogue, kept by the engine's resources; an empty one (logged) when the
  // content has none.
  static std::shared_ptr<WheelCatalog> Instance(Engine& engine);

  template <class B>
  static void Describe(B& t) {
    t.field("wheels", &WheelCatalog::wheels);
  }
};

}  // namespace vx
