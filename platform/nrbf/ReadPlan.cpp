/*
 * Turns a file's member order into read steps. PlacesOf measures where each member lies in the
 * record and numbers the object members; Build then walks the order and merges neighbouring 4-byte
 * values. The measurements sit in function-local statics, made on first use and shared by later
 * plans.
 */
#include "platform/nrbf/ReadPlan.h"

#include <variant>

namespace vx::nrbf {

namespace {

template <class Record, std::size_t N>
struct MemberPlaces {
  std::array<std::uint32_t, N> offset{};
  std::array<std::uint8_t, N> slot{};
};

template <class Record, std::size_t N>
MemberPlaces<Record, N> PlacesOf(const std::array<Member<Record>, N>& members) {
  static const Record probe{};
  const auto* base = reinterpret_cast<const unsigned char*>(&probe);
  MemberPlaces<Record, N> places;
  std::uint8_t slot = 0;
  for (std::size_t i = 0; i < N; ++i) {
    std::visit(
        [&](auto field) {
          places.offset[i] = static_cast<std::uint32_t>(
              reinterpret_cast<const unsigned char*>(&(probe.*field)) - base);
        },
        members[i].field);
    // Numbers run in table order, not file order, so a slot means the same for every file. Other
    // members keep 0, which is also the first object's number.
    const MemberType t = members[i].type;
    if (t == MemberType::String || t == MemberType::BoolArray || t == MemberType::BoolList ||
        t == MemberType::CarList) {
      places.slot[i] = slot++;
    }
  }
  return places;
}

const auto& BankPlaces() {
  static const auto places = PlacesOf(kBankMembers);
  return places;
}

const auto& CarPlaces() {
  static const auto places = PlacesOf(kCarMembers);
  return places;
}

// Entries of order must be below N; at most kMaxPlanSteps of them fit the fixed step array.
template <class Record, std::size_t N, class Places>
void Build(const std::array<Member<Record>, N>& members, const Places& places,
           std::span<const std::uint8_t> order, std::array<ReadStep, kMaxPlanSteps>& steps,
           std::size_t& count) {
  count = 0;
  for (std::uint8_t member : order) {
    const MemberType type = members[member].type;
    const std::uint32_t offset = places.offset[member];
    if (type == MemberType::Int32 || type == MemberType::Single) {
      if (count > 0) {
        ReadStep& last = steps[count - 1];
        // A one-word step at offset 8 takes in a member at 12, then one at 16. A member at 20
        // instead would start a new step, as would any step of another kind in between.
        if (last.op == ReadStep::Op::Words && last.offset + 4u * last.words == offset) {
          ++last.words;
          continue;
        }
      }
      steps[count++] = {ReadStep::Op::Words, member, 1, 0, offset};
    } else if (type == MemberType::Bool) {
      steps[count++] = {ReadStep::Op::Bool, member, 0, 0, offset};
    } else if (type == MemberType::DateTime) {
      steps[count++] = {ReadStep::Op::DateTime, member, 0, 0, offset};
    } else {
      steps[count++] = {ReadStep::Op::Object, member, 0, places.slot[member], offset};
    }
  }
}

}  // namespace

ReadPlan ReadPlan::ForBank(std::span<const std::uint8_t> order) {
  ReadPlan plan;
  Build(kBankMembers, BankPlaces(), order, plan.steps_, plan.count_);
  return plan;
}

ReadPlan ReadPlan::ForCar(std::span<const std::uint8_t> order) {
  ReadPlan plan;
  Build(kCarMembers, CarPlaces(), order, plan.steps_, plan.count_);
  return plan;
}

// The same numbering as ReadStep::slot, so the two can be compared directly.
std::uint8_t ReadPlan::BankSlot(std::size_t member) { return BankPlaces().slot[member]; }
std::uint8_t ReadPlan::CarSlot(std::size_t member) { return CarPlaces().slot[member]; }

}  // namespace vx::nrbf
