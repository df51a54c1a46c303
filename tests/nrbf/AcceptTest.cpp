// Layouts the format allows that our writer never produces: the reader takes them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "platform/nrbf/Decoder.h"
#include "tests/nrbf/StreamBuilder.h"

namespace vx::nrbf {
namespace {

using testing::InOrder;
using testing::StreamBuilder;

// Writes the value of one member that isn't a plain scalar: a string, a list, an array or a null.
// It must write exactly one value, or the reader takes the following members from the wrong bytes.
template <class Record>
using Slot = std::function<void(StreamBuilder&, const Member<Record>&)>;

// Scalar values tell where they were read from: each Int32 or Single member holds its table
// position plus one, booleans are true, the date-time is zero. Object members come from `slot`.
template <class Record, std::size_t N>
void Values(StreamBuilder& b, const std::array<Member<Record>, N>& members,
            const std::vector<std::size_t>& order, const Slot<Record>& slot) {
  // The order sets only the sequence of the bytes. The number written comes from the member's
  // place in its table, so gold, at index 1, is 2 in whichever order it is written.
  for (std::size_t i : order) {
    const auto& m = members[i];
    // Starting at one keeps a written number apart from a field left at zero.
    const auto n = static_cast<std::int32_t>(i) + 1;
    switch (m.type) {
      case MemberType::Bool:
        b.U8(1);
        break;
      case MemberType::Int32:
        b.I32(n);
        break;
      case MemberType::Single:
        // A Single takes the same four bytes as an Int32, so its bit pattern goes out through I32:
        // index 5 is written as 6.0f, which bodyColorR is checked against.
        b.I32(std::bit_cast<std::int32_t>(static_cast<float>(n)));
        break;
      case MemberType::DateTime:
        // A date-time is eight bytes, written as two zero halves.
        b.I32(0).I32(0);
        break;
      default:
        slot(b, m);
    }
  }
}

// The order must be the one given to ClassMetadata, because the values follow without names or
// tags of their own.
void BankValues(StreamBuilder& b, const Slot<BankRecord>& slot,
                const std::vector<std::size_t>& order = InOrder(kBankMembers.size())) {
  Values(b, kBankMembers, order, slot);
}

void CarValues(StreamBuilder& b, const Slot<CarRecord>& slot) {
  Values(b, kCarMembers, InOrder(kCarMembers.size()), slot);
}

// Each number is the member's table index plus one. nitroLevel is the last of 42, so its value
// comes out right only if nothing before it was skipped or read twice.
void ExpectScalarsInPlace(const CarRecord& car) {
  EXPECT_TRUE(car.unlocked);
  EXPECT_EQ(car.equipedWheelIndex, 4);
  EXPECT_EQ(car.bodyColorR, 6.0f);
  EXPECT_EQ(car.nitroLevel, 42);
}

// One accepted stream: write produces the bytes and check looks at the decoded record. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Layout {
  const char* name;
  std::function<void(StreamBuilder&)> write;
  std::function<void(const BankRecord&)> check;
};

class AcceptTest : public ::testing::TestWithParam<Layout> {};

TEST_P(AcceptTest, Decodes) {
  StreamBuilder b;
  GetParam().write(b);
  DecodeResult result = Decode(b.bytes());
  // Stops before record() is read from a failed decode; the message and offset tell where the
  // reader gave up.
  ASSERT_TRUE(result.ok()) << result.error().message << " at " << result.error().offset;
  GetParam().check(result.record());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AcceptTest,
    ::testing::Values(Layout{"ObjectsBeforeTheRootOneListSharedByFiveMembers",
                             [](StreamBuilder& b) {
                               // Object 1 is the root, yet objects 10 and 11 are written ahead of
                               // it, so the reader can't take the first object it meets for the
                               // root.
                               b.Header(1).Library(5);
                               // The list's three fields in order: a reference to its array, which
                               // only follows in the next record, then _size and _version.
                               b.BoolListMetadata(10).Ref(11).I32(3).I32(
                                   0);  // _size 3 of capacity 4
                               // The fourth flag lies beyond _size and must not reach the result,
                               // which expects three.
                               b.Flags(11, {1, 0, 1, 1});
                               b.ClassMetadata(1, "DataBank", kBankMembers, InOrder(19), 5);
                               BankValues(b, [](StreamBuilder& b, const Member<BankRecord>& m) {
                                 if (m.type == MemberType::String) {
                                   b.String(20, "LOW");
                                 } else if (m.type == MemberType::BoolList) {
                                   // Each list member points to the one object 10, so the reader
                                   // must be able to use an object more than once.
                                   b.Ref(10);
                                 } else {
                                   // Reached by cars and by isFirstColorSet, which is a bare array
                                   // and not a list. Both must come out without a value, not as
                                   // empty lists.
                                   b.Null();
                                 }
                               });
                               b.End();
                             },
                             [](const BankRecord& r) {
                               const std::vector<bool> flags{true, false, true};
                               EXPECT_EQ(r.speedCameraComplete, flags);
                               EXPECT_EQ(r.crateBustComplete, flags);
                               EXPECT_EQ(r.graphicsLevel, "LOW");
                               EXPECT_FALSE(r.cars.has_value());
                               EXPECT_FALSE(r.isFirstColorSet.has_value());
                               EXPECT_TRUE(r.alphaSetup);
                               EXPECT_EQ(r.gold, 2);
                               EXPECT_EQ(r.dayAttended, 18);
                             }},
                      Layout{"ObjectsInsideTheirMembersAndLibrariesAtFirstUse",
                             [](StreamBuilder& b) {
                               b.Header(1).Library(5);
                               b.ClassMetadata(1, "DataBank", kBankMembers, InOrder(19), 5);
                               BankValues(b, [](StreamBuilder& b, const Member<BankRecord>& m) {
                                 if (m.name == "graphicsLevel") {
                                   b.Ref(41);  // a string that appears later, inside a car
                                 } else if (m.name == "isFirstColorSet") {
                                   // A bare array written in place, with no list object around it.
                                   b.Flags(50, {0, 1});
                                 } else if (m.name == "cars") {
                                   // The array stands inside the list's first field, so its three
                                   // elements come next, and the list's own _size and _version
                                   // follow only after the last of them.
                                   b.CarListMetadata(30, 5).CarArray(31, 3, 5);
                                   // The library record comes between array elements, right before
                                   // the first class that uses it. The cars belong to library 7
                                   // although their list was written with library 5.
                                   b.Library(7, "Other.Build")
                                       .ClassMetadata(40, "DataCars", kCarMembers, InOrder(42), 7);
                                   CarValues(b, [](StreamBuilder& b, const Member<CarRecord>& m) {
                                     if (m.type == MemberType::String) {
                                       // Defines string 41 inside the first car; graphicsLevel has
                                       // already referred to it, and the second car will.
                                       b.String(41, "Inline");
                                     } else {
                                       // A whole list in place: its class, its array of one flag,
                                       // then _size 1 and _version 0. Its class description serves
                                       // again under id 42 further down.
                                       b.BoolListMetadata(42).Flags(43, {1}).I32(1).I32(0);
                                     }
                                   });
                                   // Object 44 borrows the class description of object 40, so only
                                   // its values follow, in the same member order.
                                   b.ClassWithId(44, 40);
                                   CarValues(b, [](StreamBuilder& b, const Member<CarRecord>& m) {
                                     if (m.type == MemberType::String) {
                                       b.Ref(41);
                                     } else {
                                       b.Null();
                                     }
                                   });
                                   // The array holds three elements and _size says two, so this
                                   // null must not turn into a third car.
                                   b.Null();         // spare capacity
                                   b.I32(2).I32(9);  // _size, _version
                                 } else if (m.name == "speedCameraComplete") {
                                   // Takes its class description from list 42 inside the first
                                   // car, so it works only because cars is written earlier in the
                                   // member order.
                                   b.ClassWithId(45, 42).Flags(46, {0, 0}).I32(2).I32(0);
                                 } else {
                                   b.Null();
                                 }
                               });
                               b.End();
                             },
                             [](const BankRecord& r) {
                               EXPECT_EQ(r.graphicsLevel, "Inline");
                               EXPECT_EQ(r.isFirstColorSet, (std::vector<bool>{false, true}));
                               ASSERT_TRUE(r.cars.has_value());
                               ASSERT_EQ(r.cars->size(), 2u);
                               const CarRecord& first = (*r.cars)[0];
                               const CarRecord& second = (*r.cars)[1];
                               EXPECT_EQ(first.realName, "Inline");
                               EXPECT_EQ(first.isWheelUnlocked, std::vector<bool>{true});
                               ExpectScalarsInPlace(first);
                               EXPECT_EQ(second.realName, "Inline");
                               // The second car has the same class as the first but a null list,
                               // so the values of one car must not carry over to the other.
                               EXPECT_FALSE(second.isWheelUnlocked.has_value());
                               ExpectScalarsInPlace(second);
                               EXPECT_EQ(r.speedCameraComplete, (std::vector<bool>{false, false}));
                               EXPECT_FALSE(r.timeRunComplete.has_value());
                             }},
                      Layout{"NullRunsSpareCapacityAndOneCarTwice",
                             [](StreamBuilder& b) {
                               b.Header(1).Library(3);
                               b.ClassMetadata(1, "DataBank", kBankMembers, InOrder(19), 3);
                               BankValues(b, [](StreamBuilder& b, const Member<BankRecord>& m) {
                                 if (m.type == MemberType::CarList) {
                                   // Points forward to list 30, written after the root; that list
                                   // in turn points forward to its array, and the array to its
                                   // car.
                                   b.Ref(30);
                                 } else {
                                   b.Null();  // the null graphics level reads as empty
                                 }
                               });
                               b.CarListMetadata(30, 3).Ref(31).I32(2).I32(2);
                               // Room for 600 elements: the two references here, then 300 + 255 +
                               // 43 = 598 nulls in three encodings. With a wrong total the reader
                               // would take the class record below for an element, or run out of
                               // elements early.
                               b.CarArray(31, 600, 3).Ref(40).Ref(40);
                               b.Record(RecordType::ObjectNullMultiple).I32(300);
                               // This record counts in a single byte, so 255 is the longest run it
                               // can hold; the one above has a four-byte count.
                               b.Record(RecordType::ObjectNullMultiple256).U8(255);
                               for (int i = 0; i < 43; ++i) b.Null();
                               // The car is written once, after the array that refers to it twice.
                               b.ClassMetadata(40, "DataCars", kCarMembers, InOrder(42), 3);
                               CarValues(b, [](StreamBuilder& b, const Member<CarRecord>& m) {
                                 if (m.type == MemberType::String) {
                                   b.String(41, "Solo");
                                 } else {
                                   b.Null();
                                 }
                               });
                               b.End();
                             },
                             [](const BankRecord& r) {
                               EXPECT_EQ(r.graphicsLevel, "");
                               ASSERT_TRUE(r.cars.has_value());
                               // _size is 2, so none of the 598 nulls counts as a car.
                               ASSERT_EQ(r.cars->size(), 2u);
                               EXPECT_EQ((*r.cars)[0].realName, "Solo");
                               // Both elements refer to object 40 and must decode to equal
                               // records.
                               EXPECT_EQ((*r.cars)[0], (*r.cars)[1]);
                             }},
                      Layout{"MembersInAnyOrderAreMatchedByName",
                             [](StreamBuilder& b) {
                               // The same reversed order goes to the class description and to the
                               // values, so names and values still belong together.
                               std::vector<std::size_t> reversed = InOrder(19);
                               std::reverse(reversed.begin(), reversed.end());
                               b.Header(1).Library(2);
                               b.ClassMetadata(1, "DataBank", kBankMembers, reversed, 2);
                               BankValues(
                                   b,
                                   [](StreamBuilder& b, const Member<BankRecord>& m) {
                                     if (m.type == MemberType::String) {
                                       b.String(3, "MID");
                                     } else {
                                       b.Null();
                                     }
                                   },
                                   reversed);
                               b.End();
                             },
                             [](const BankRecord& r) {
                               // A reader that went by position would give gold, at index 1 of 19,
                               // the value of its mirror image at index 17, which is 18. Matched
                               // by name, each number is still the table index plus one.
                               EXPECT_EQ(r.gold, 2);
                               EXPECT_EQ(r.diamond, 3);
                               EXPECT_EQ(r.selectedcarIndex, 4);
                               EXPECT_EQ(r.control, 9);
                               EXPECT_EQ(r.totalWheel, 12);
                               EXPECT_EQ(r.dayAttended, 18);
                               EXPECT_EQ(r.graphicsLevel, "MID");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::nrbf
