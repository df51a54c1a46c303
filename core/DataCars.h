#pragma once
// One car of the profile, indexed like the car catalogue. The fields are those the save file
// holds for it, in its order.
#include "core/VX_Cars.h"
#include "platform/nrbf/CarRecord.h"

namespace vx {

struct DataCars : nrbf::CarRecord {
  DataCars() = default;
  explicit DataCars(const nrbf::CarRecord& r) : nrbf::CarRecord(r) {
    if (!isWheelUnlocked) isWheelUnlocked.emplace();
  }
  // A new record from a catalogue entry: its starting look, wheel, rim size and decal, owned
  // exactly when the car is free, every level 0.
  explicit DataCars(const VX_Cars::Cars& entry);

  std::vector<bool>& wheelFlags() {
    if (!isWheelUnlocked) isWheelUnlocked.emplace();
    return *isWheelUnlocked;
  }
};

}  // namespace vx
