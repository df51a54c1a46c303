#pragma once
// One car of the profile, indexed like the car catalogue. The fields are those the save file
// holds for it, in its order.
#include <string>
#include <type_traits>
#include <variant>

#include "core/VX_Cars.h"
#include "engine/content/FieldCodec.h"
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

  // Authorable in content under the names the save file gives its members, so a starting
  // profile can hold cars: {"realName": "Falcon", "unlocked": true, "bodyColorR": 0.8, ...}.
  static void Describe(Fields<DataCars>& f) {
    for (const auto& m : nrbf::kCarMembers)
      std::visit(
          [&](auto member) {
            using M = std::remove_reference_t<decltype(std::declval<DataCars&>().*member)>;
            // Cars hold no car lists and no dates; those alternatives only share the table's type.
            if constexpr (!std::is_same_v<M, nrbf::Member<nrbf::CarRecord>::CarVector> &&
                          !std::is_same_v<M, nrbf::DateTime>)
              f.field(std::string(m.name), member);
          },
          m.field);
  }
};

}  // namespace vx
