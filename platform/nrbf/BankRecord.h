#pragma once
// The whole profile as the save file holds it: the 19 members of the saved DataBank class, in
// file order. A default-constructed record is the starting profile (sound and music on, "HIGH"
// graphics, empty car and completion lists, everything else zero).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf/CarRecord.h"
#include "platform/nrbf/DateTime.h"
#include "platform/nrbf/Member.h"

namespace vx::nrbf {

struct BankRecord {
  using Flags = std::optional<std::vector<bool>>;

  bool alphaSetup = false;
  std::int32_t gold = 0;
  std::int32_t diamond = 0;
  std::int32_t selectedcarIndex = 0;
  std::int32_t playCount = 0;
  bool soundFlag = true;
  bool musicFlag = true;
  std::string graphicsLevel = "HIGH";
  std::int32_t control = 0;
  // Written null by the game and never read, but kept so a file passes through unchanged.
  Flags isFirstColorSet;
  std::optional<std::vector<CarRecord>> cars{std::vector<CarRecord>{}};
  std::int32_t totalWheel = 0;
  Flags speedCameraComplete{std::vector<bool>{}};
  Flags timeRunComplete{std::vector<bool>{}};
  Flags parkourComplete{std::vector<bool>{}};
  Flags driftComplete{std::vector<bool>{}};
  Flags crateBustComplete{std::vector<bool>{}};
  std::int32_t dayAttended = 0;
  DateTime lastBonusAcceptTime;

  friend bool operator==(const BankRecord&, const BankRecord&) = default;
};

inline constexpr std::array<Member<BankRecord>, 19> kBankMembers{{
    {"alphaSetup", MemberType::Bool, &BankRecord::alphaSetup},
    {"gold", MemberType::Int32, &BankRecord::gold},
    {"diamond", MemberType::Int32, &BankRecord::diamond},
    {"selectedcarIndex", MemberType::Int32, &BankRecord::selectedcarIndex},
    {"playCount", MemberType::Int32, &BankRecord::playCount},
    {"soundFlag", MemberType::Bool, &BankRecord::soundFlag},
    {"musicFlag", MemberType::Bool, &BankRecord::musicFlag},
    {"graphicsLevel", MemberType::String, &BankRecord::graphicsLevel},
    {"control", MemberType::Int32, &BankRecord::control},
    {"isFirstColorSet", MemberType::BoolArray, &BankRecord::isFirstColorSet},
    {"cars", MemberType::CarList, &BankRecord::cars},
    {"totalWheel", MemberType::Int32, &BankRecord::totalWheel},
    {"speedCameraComplete", MemberType::BoolList, &BankRecord::speedCameraComplete},
    {"timeRunComplete", MemberType::BoolList, &BankRecord::timeRunComplete},
    {"parkourComplete", MemberType::BoolList, &BankRecord::parkourComplete},
    {"driftComplete", MemberType::BoolList, &BankRecord::driftComplete},
    {"crateBustComplete", MemberType::BoolList, &BankRecord::crateBustComplete},
    {"dayAttended", MemberType::Int32, &BankRecord::dayAttended},
    {"lastBonusAcceptTime", MemberType::DateTime, &BankRecord::lastBonusAcceptTime},
}};

}  // namespace vx::nrbf
