/*
 * Defines the content asset that lists the cars, each entry joining a template and a price to
 * starting looks and to the prices of changing single parts. Loading goes through two Describe
 * tables: the asset's binds the list, and the entry's binds the members of one car. The member
 * initialisers are the values an entry has before content is applied.
 */
#pragma once
// The car catalogue; an entry's index is the car's catalogue index everywhere in the game.
#include <memory>
#include <string>
#include <vector>

#include "core/VX_Price.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_Cars : public Asset {
 public:
  struct Cars {
    std::string Name;
    // Shared ownership: MessengerControl::selectedCar can hold the same template, which lives
    // until its last holder lets go.
    std::shared_ptr<Template> car;
    // An amount of 0 is shown as "FREE" by WorldManager::UpdatePriceText.
    VX_Price price;
    int viewIndex = 0;
    float initialUpgradeCostMultiplier = 1;
    Color initialBodyColor{0, 0, 0, 0};
    Vec2 initialDecal{0, 0};
    Color initialAccessoriesColor{0, 0, 0, 0};
    Color initialRimColor{0, 0, 0, 0};
    Color initialCaliperColor{0, 0, 0, 0};
    Color initialWindowTintColor{0, 0, 0, 0};
    Color initialInteriorLightColor{1, 1, 1, 1};
    int initialWheelIndex = 0;
    int initialRimSizeIndex = 0;
    Color initialLEDColor{0, 0, 0, 1};
    VX_Price bodyPaintPrice;
    VX_Price accessoriesPaintPrice;
    VX_Price rimPaintPrice;
    VX_Price caliperPaintPrice;
    VX_Price windowTintPrice;
    VX_Price interiorLightPrice;
    VX_Price LEDPrice;

    // A new member needs a line here as well as its declaration, or content has no key to set it
    // by.
    static void Describe(Fields<Cars>& f) {
      f.field("Name", &Cars::Name)
          .field("car", &Cars::car)
          .field("price", &Cars::price)
          .field("viewIndex", &Cars::viewIndex)
          .field("initialUpgradeCostMultiplier", &Cars::initialUpgradeCostMultiplier)
          .field("initialBodyColor", &Cars::initialBodyColor)
          .field("initialDecal", &Cars::initialDecal)
          .field("initialAccessoriesColor", &Cars::initialAccessoriesColor)
          .field("initialRimColor", &Cars::initialRimColor)
          .field("initialCaliperColor", &Cars::initialCaliperColor)
          .field("initialWindowTintColor", &Cars::initialWindowTintColor)
          .field("initialInteriorLightColor", &Cars::initialInteriorLightColor)
          .field("initialWheelIndex", &Cars::initialWheelIndex)
          .field("initialRimSizeIndex", &Cars::initialRimSizeIndex)
          .field("initialLEDColor", &Cars::initialLEDColor)
          .field("bodyPaintPrice", &Cars::bodyPaintPrice)
          .field("accessoriesPaintPrice", &Cars::accessoriesPaintPrice)
          .field("rimPaintPrice", &Cars::rimPaintPrice)
          .field("caliperPaintPrice", &Cars::caliperPaintPrice)
          .field("windowTintPrice", &Cars::windowTintPrice)
          .field("interiorLightPrice", &Cars::interiorLightPrice)
          .field("LEDPrice", &Cars::LEDPrice);
    }
  };

  // The order is part of the data: WorldManager::UpgradeCar uses a car index to pick the profile's
  // upgrade levels, so inserting or moving an entry would pair cars with the levels of others. Add
  // new cars at the end.
  std::vector<Cars> cars;

  template <class B>
  static void Describe(B& t) {
    t.field("cars", &VX_Cars::cars);
  }
};

}  // namespace vx
