#pragma once
// How to read the member values of a DataBank or DataCars record whose metadata listed the
// members in a given order: one step per member, except that members stored side by side as
// 4-byte values in both the file and the record are copied in one step. A car's 39 numbers
// then take one copy instead of 39 dispatches.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/nrbf/BankRecord.h"
#include "platform/nrbf/CarRecord.h"

namespace vx::nrbf {

struct ReadStep {
  enum class Op : std::uint8_t { Words, Bool, DateTime, Object };
  Op op;
  std::uint8_t member;   // index into the member table
  std::uint8_t words;    // Words: how many 4-byte values
  std::uint8_t slot;     // Object: index of the reference among the record's object members
  std::uint32_t offset;  // Words: byte offset of the first field within the record
};

// Members whose values are objects (strings, arrays, lists), numbered in table order.
template <class Record, std::size_t N>
constexpr std::size_t ObjectMemberCount(const std::array<Member<Record>, N>& members) {
  std::size_t n = 0;
  for (const auto& m : members) {
    n += m.type == MemberType::String || m.type == MemberType::BoolArray ||
         m.type == MemberType::BoolList || m.type == MemberType::CarList;
  }
  return n;
}

inline constexpr std::size_t kBankObjectMembers = ObjectMemberCount(kBankMembers);
inline constexpr std::size_t kCarObjectMembers = ObjectMemberCount(kCarMembers);
inline constexpr std::size_t kMaxPlanSteps = kCarMembers.size();

class ReadPlan {
 public:
  // `order` holds, for each member in file order, its index in the member table.
  static ReadPlan ForBank(std::span<const std::uint8_t> order);
  static ReadPlan ForCar(std::span<const std::uint8_t> order);

  std::span<const ReadStep> steps() const { return {steps_.data(), count_}; }
  // Index among the object members of table member `member`.
  static std::uint8_t BankSlot(std::size_t member);
  static std::uint8_t CarSlot(std::size_t member);

 private:
  std::array<ReadStep, kMaxPlanSteps> steps_{};
  std::size_t count_ = 0;
};

}  // namespace vx::nrbf
