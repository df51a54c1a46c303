/*
 * Defines the plain value for one car and, next to it, the table that ties each file member name
 * to its type tag and its field. The decoder turns the table into the names it expects and
 * addresses members by table position, so the table drives both the metadata check and the storing
 * of values. A field without a row is neither read nor checked, so a new field needs a row in the
 * same change.
 */
#pragma once
// One car of the profile as the save file holds it: the 42 members of the saved DataCars
// class, in the order the file lists them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf/Member.h"

namespace vx::nrbf {

// The 39 fields from equipedWheelIndex to nitroLevel are four bytes wide each and stand together,
// 156 bytes in all. The decoder copies runs of such fields straight into the record by offset, so
// keep them 4-byte, trivially copyable types and check the read plan before moving one.
struct CarRecord {
  std::string realName;
  bool unlocked = false;
  // nullopt stands for a null list in the file and is a different value from an empty list. A
  // fresh record starts with the empty list, while the decoder assigns this field from the file in
  // either case.
  std::optional<std::vector<bool>> isWheelUnlocked{std::vector<bool>{}};
  std::int32_t equipedWheelIndex = 0;
  std::int32_t equipedRimSizeIndex = 0;
  float bodyColorR = 0.0f;
  float bodyColorG = 0.0f;
  float bodyColorB = 0.0f;
  float bodyColorA = 0.0f;
  float accessoriesColorR = 0.0f;
  float accessoriesColorG = 0.0f;
  float accessoriesColorB = 0.0f;
  float accessoriesColorA = 0.0f;
  float rimColorR = 0.0f;
  float rimColorG = 0.0f;
  float rimColorB = 0.0f;
  float rimColorA = 0.0f;
  float caliperColorR = 0.0f;
  float caliperColorG = 0.0f;
  float caliperColorB = 0.0f;
  float caliperColorA = 0.0f;
  float windowTintColorR = 0.0f;
  float windowTintColorG = 0.0f;
  float windowTintColorB = 0.0f;
  float windowTintColorA = 0.0f;
  float interiorLightColorR = 0.0f;
  float interiorLightColorG = 0.0f;
  float interiorLightColorB = 0.0f;
  float interiorLightColorA = 0.0f;
  std::int32_t equipedDecalIndex = 0;
  std::int32_t equipedDecalPattern = 0;
  float LEDColorR = 0.0f;
  float LEDColorG = 0.0f;
  float LEDColorB = 0.0f;
  float LEDColorA = 0.0f;
  std::int32_t engineLevel = 0;
  std::int32_t turboLevel = 0;
  std::int32_t suspensionLevel = 0;
  std::int32_t brakeLevel = 0;
  std::int32_t wheelLevel = 0;
  std::int32_t transmissionLevel = 0;
  std::int32_t nitroLevel = 0;

  // Compares the fields one by one, so a null wheel list differs from an empty one, and a record
  // with a NaN colour is not equal even to itself.
  friend bool operator==(const CarRecord&, const CarRecord&) = default;
};

// Names must match the file's letter for letter, the spelling "equiped" included, since the
// decoder compares them as text. The tag in each row must fit the field's C++ type, for the
// decoder picks the typed access by tag: Single for float, Int32 for a 32-bit integer, BoolList
// for the optional vector.
inline constexpr std::array<Member<CarRecord>, 42> kCarMembers{{
    {"realName", MemberType::String, &CarRecord::realName},
    {"unlocked", MemberType::Bool, &CarRecord::unlocked},
    {"isWheelUnlocked", MemberType::BoolList, &CarRecord::isWheelUnlocked},
    {"equipedWheelIndex", MemberType::Int32, &CarRecord::equipedWheelIndex},
    {"equipedRimSizeIndex", MemberType::Int32, &CarRecord::equipedRimSizeIndex},
    {"bodyColorR", MemberType::Single, &CarRecord::bodyColorR},
    {"bodyColorG", MemberType::Single, &CarRecord::bodyColorG},
    {"bodyColorB", MemberType::Single, &CarRecord::bodyColorB},
    {"bodyColorA", MemberType::Single, &CarRecord::bodyColorA},
    {"accessoriesColorR", MemberType::Single, &CarRecord::accessoriesColorR},
    {"accessoriesColorG", MemberType::Single, &CarRecord::accessoriesColorG},
    {"accessoriesColorB", MemberType::Single, &CarRecord::accessoriesColorB},
    {"accessoriesColorA", MemberType::Single, &CarRecord::accessoriesColorA},
    {"rimColorR", MemberType::Single, &CarRecord::rimColorR},
    {"rimColorG", MemberType::Single, &CarRecord::rimColorG},
    {"rimColorB", MemberType::Single, &CarRecord::rimColorB},
    {"rimColorA", MemberType::Single, &CarRecord::rimColorA},
    {"caliperColorR", MemberType::Single, &CarRecord::caliperColorR},
    {"caliperColorG", MemberType::Single, &CarRecord::caliperColorG},
    {"caliperColorB", MemberType::Single, &CarRecord::caliperColorB},
    {"caliperColorA", MemberType::Single, &CarRecord::caliperColorA},
    {"windowTintColorR", MemberType::Single, &CarRecord::windowTintColorR},
    {"windowTintColorG", MemberType::Single, &CarRecord::windowTintColorG},
    {"windowTintColorB", MemberType::Single, &CarRecord::windowTintColorB},
    {"windowTintColorA", MemberType::Single, &CarRecord::windowTintColorA},
    {"interiorLightColorR", MemberType::Single, &CarRecord::interiorLightColorR},
    {"interiorLightColorG", MemberType::Single, &CarRecord::interiorLightColorG},
    {"interiorLightColorB", MemberType::Single, &CarRecord::interiorLightColorB},
    {"interiorLightColorA", MemberType::Single, &CarRecord::interiorLightColorA},
    {"equipedDecalIndex", MemberType::Int32, &CarRecord::equipedDecalIndex},
    {"equipedDecalPattern", MemberType::Int32, &CarRecord::equipedDecalPattern},
    {"LEDColorR", MemberType::Single, &CarRecord::LEDColorR},
    {"LEDColorG", MemberType::Single, &CarRecord::LEDColorG},
    {"LEDColorB", MemberType::Single, &CarRecord::LEDColorB},
    {"LEDColorA", MemberType::Single, &CarRecord::LEDColorA},
    {"engineLevel", MemberType::Int32, &CarRecord::engineLevel},
    {"turboLevel", MemberType::Int32, &CarRecord::turboLevel},
    {"suspensionLevel", MemberType::Int32, &CarRecord::suspensionLevel},
    {"brakeLevel", MemberType::Int32, &CarRecord::brakeLevel},
    {"wheelLevel", MemberType::Int32, &CarRecord::wheelLevel},
    {"transmissionLevel", MemberType::Int32, &CarRecord::transmissionLevel},
    {"nitroLevel", MemberType::Int32, &CarRecord::nitroLevel},
}};

}  // namespace vx::nrbf
