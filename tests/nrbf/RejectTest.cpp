// Faults planted in a file of the reference serialiser are refused with a message naming the
// fault and the offset of the field at fault; no corruption or truncation gets past the reader.
#include <gtest/gtest.h>

#include <string>

#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Limits.h"
#include "tests/nrbf/Fixtures.h"
#include "tests/nrbf/StreamBuilder.h"

namespace vx::nrbf {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Read once, on first use inside a test, so a missing file fails that test rather than program
// start-up. Callers share this copy and must copy it before editing.
const Bytes& Basic() {
  static const Bytes bytes = testing::ReadBytes(testing::ReferencePath("reference-basic.dat"));
  return bytes;
}

// Landmarks in reference-basic.dat, each found exactly once.
const std::string kHeader = "\x00\x01\x00\x00\x00\xff"s;
// The s suffix keeps the zero bytes; built from a plain literal, the string would end at the first
// one. A record byte and a four-byte id come first, so the name's length byte is at delta 5: 0x40,
// for 64 bytes of which only nine are matched here.
const std::string kLibrary =
    "\x0c\x02\x00\x00\x00\x40"
    "VX_Legacy"s;
// The literal is split because a hex escape takes in every hex digit after it: "\x08Da" would be
// read as one escape. The name starts at delta 6 and ends at 13, which puts the member count at
// delta 14.
const std::string kBankClass =
    "\x05\x01\x00\x00\x00\x08"
    "DataBank"s;
// String members add no byte to this table but do have one in kBankTypes. Hence cars is at index
// 10 there and at index 9 here, after graphicsLevel has dropped out.
const std::string kBankInfos = "\x01\x08\x08\x08\x08\x01\x01\x08\x01\x6f"s;  // alphaSetup..cars
const std::string kBankTypes = "\x00\x00\x00\x00\x00\x00\x00\x01\x00\x07\x03\x00"s;
const std::string kBoolListInfo =
    "]]\x08\x80\x01"
    "System.Collections.Generic.List`1[[System."s;
// The first two bytes close the table of member types, so the library id itself starts at delta 2.
const std::string kBankLibraryId = "\x08\x0d\x02\x00\x00\x00"s;
const std::string kHigh =
    "\x06\x03\x00\x00\x00\x04"
    "HIGH"s;  // soundFlag, musicFlag before
const std::string kCarsRef = "\x09\x04\x00\x00\x00"s;
const std::string kTicks = "\x00\xd7\x94\xae\xdb\x81\xde\x48"s;
const std::string kCarListName =
    "\x04\x04\x00\x00\x00\x6f"
    "System.Collections.Generic.List`1[[DataCar"s;
// A five-byte reference comes first, so its id is at delta 1 and the low byte of _size at delta 5.
const std::string kCarListValues = "\x09\x0a\x00\x00\x00\x02\x00\x00\x00\x02"s;  // _items _size
const std::string kBoolList6 = "\x01\x06\x00\x00\x00\x05\x00\x00\x00\x09\x0c"s;
const std::string kCarArray = "\x07\x0a\x00\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x04\x08"s;
// Two references of five bytes each, then a null run: its record byte is at delta 10 and its count
// at delta 11. Together they fill the array's four elements.
const std::string kCarElements = "\x09\x10\x00\x00\x00\x09\x11\x00\x00\x00\x0d\x02"s;
const std::string kFlags11 = "\x0f\x0b\x00\x00\x00\x02\x00\x00\x00\x01\x01\x00"s;
const std::string kFalcon =
    "\x06\x12\x00\x00\x00\x06"
    "Falcon"s;
const std::string kSecondCar = "\x01\x11\x00\x00\x00\x10\x00\x00\x00"s;
const std::string kWheelList = "\x01\x13\x00\x00\x00\x05\x00\x00\x00\x09\x16\x00\x00\x00\x02"s;
const std::string kLastName =
    "\x13"
    "lastBonusAcceptTime"s;
// Stands for the position just past the last byte. Find tests for it before searching, so this
// text is never looked up in the file; delta -1 from it is the final byte.
const std::string kEnd = "<end>";

// Returns the offset of the landmark's first byte. The bytes are copied into a string for its
// substring search, which handles embedded zeros.
std::size_t Find(const Bytes& bytes, const std::string& anchor) {
  if (anchor == kEnd) return bytes.size();
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(anchor);
  EXPECT_NE(at, std::string::npos) << "landmark missing";
  // With two matches the fault would land in the first, perhaps not the intended one, so a second
  // match fails the test.
  EXPECT_EQ(text.find(anchor, at + 1), std::string::npos) << "landmark not unique";
  return at;
}

// One change to the file, placed relative to a landmark so that the table needs no absolute
// offsets.
struct Edit {
  std::string anchor;
  // Counted from the landmark's first byte and allowed to be negative: -2 from kHigh reaches
  // soundFlag, two bytes before the string record.
  int delta;
  std::string bytes;  // written over the file, or inserted
  // Overwriting keeps the file length and all later offsets; inserting moves everything behind it.
  bool insert = false;
};

// One row of the table below. The edits must not be empty, since the first one supplies the
// landmark for the expected offset when atAnchor is empty.
struct Fault {
  // Becomes the suffix of the test's name, so it must be unique in the table and alphanumeric.
  const char* name;
  std::vector<Edit> edits;
  std::string message;        // a fragment of the expected message
  int at = 0;                 // expected offset, relative to the first edit's landmark
  std::string atAnchor = {};  // or relative to this landmark instead
};

// Works on its own copy, leaving Basic() intact. Edits run in order and each landmark is looked up
// in the bytes as edited so far, so an edit must not destroy or duplicate the landmark of a later
// one.
Bytes Apply(Bytes bytes, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) {
    const std::size_t at = Find(bytes, edit.anchor) + static_cast<std::size_t>(edit.delta);
    if (edit.insert) {
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), edit.bytes.begin(),
                   edit.bytes.end());
    } else {
      std::copy(edit.bytes.begin(), edit.bytes.end(),
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  return bytes;
}

class RejectTest : public ::testing::TestWithParam<Fault> {};

TEST_P(RejectTest, RefusesWithOffset) {
  const Fault& fault = GetParam();
  const Bytes bytes = Apply(Basic(), fault.edits);
  DecodeResult result = Decode(bytes);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find(fault.message), std::string::npos)
      << result.error().message;
  // The landmark is looked up in the unedited file, since the edit may have overwritten or doubled
  // it: RepeatedMember turns "diamond" into a second "control". This works for inserted bytes too,
  // because no row inserts anything before the landmark's expected fault position.
  const std::string& anchor = fault.atAnchor.empty() ? fault.edits[0].anchor : fault.atAnchor;
  EXPECT_EQ(result.error().offset, Find(Basic(), anchor) + static_cast<std::size_t>(fault.at))
      << result.error().message;
}

// Numbers in the edits are little-endian and lengths use seven bits per byte, low group first: b8
// 17 is 56 + 23 * 128 = 3000. A length can break two rules at once, and the rows then fix which is
// reported: 65535 string bytes and 65537 flags would also run past the end, yet the cap is named.
// The true member count is 19, so 0x12 (18) drops the last member and 0x14 (20) needs the inserted
// name. Edits containing a zero byte need the s suffix.
INSTANTIATE_TEST_SUITE_P(
    Faults, RejectTest,
    ::testing::Values(
        // Header and records
        Fault{"NoHeader", {{kHeader, 0, "\x01"}}, "does not start with a serialisation header", 0},
        Fault{"WrongVersion", {{kHeader, 9, "\x02"}}, "format version 2.0 is not 1.0", 9},
        Fault{"RecordTypeUnused", {{kLibrary, 0, "\x14"}}, "record type 20 is out of range", 0},
        Fault{"RecordTypeBeyondFormat", {{kLibrary, 0, "\x30"}}, "record type 48 is out of range"},
        Fault{"UnexpectedRecord", {{kLibrary, 0, "\x10"}}, "unexpected object array record"},
        Fault{"NullRunAsMember", {{kCarsRef, 0, "\x0d"}}, "null run record (type 13) as the value"},
        Fault{"StringWhereListBelongs",
              {{kCarsRef, 0, "\x06\x63"}},
              "a string stands where a list of DataCars belongs"},
        Fault{"HeaderInTheMiddle", {{kEnd, -1, "\x00"s}}, "unexpected serialisation header", -1},
        Fault{"TrailingBytes", {{kEnd, 0, "\x0b", true}}, "1 byte follows the message end", 0},
        // Classes and members
        Fault{"UnknownClass", {{kBankClass, 11, "u"}}, "unknown class 'DataBunk'", 5},
        Fault{"UnknownListClass", {{kCarListName, 43, "z"}}, "unknown system class", 5},
        Fault{"UnknownMember", {{"\x04gold"s, 2, "i"}}, "has no member 'gild'", 0},
        Fault{"RepeatedMember",
              {{"\x07"
                "diamond"s,
                1, "control"}},
              "member 'control' appears twice",
              0,
              "\x07"
              "control"s},
        Fault{"MissingMember", {{kBankClass, 14, "\x12"}}, "lacks member 'lastBonusAcceptTime'", 5},
        Fault{"ExtraMember",
              {{kBankClass, 14, "\x14"},
               {kLastName, 20,
                "\x05"
                "extra"s,
                true}},
              "has no member 'extra'",
              20,
              kLastName},
        Fault{"MemberRetyped", {{kBankInfos, 1, "\x0b"}}, "member 'gold' of DataBank is typed", 1},
        Fault{"MemberBinaryType", {{kBankTypes, 10, "\x04"}}, "member 'cars' of DataBank", 10},
        Fault{"ListOfOtherType", {{kBoolListInfo, 47, "Decimal"}}, "speedCameraComplete", 3},
        Fault{"LibraryUndefined", {{kBankLibraryId, 2, "\x07"}}, "library 7 is not defined", 2},
        Fault{"LibraryTwice",
              {{kBankClass, 0, "\x0c\x02\x00\x00\x00\x01x"s, true}},
              "library id 2 is used twice",
              1},
        Fault{"MetadataMissing", {{kSecondCar, 5, "\x0a"}}, "metadata of object 10", 5},
        // Values
        Fault{"BadBool", {{kHigh, -2, "\x02"}}, "boolean byte 0x02 of soundFlag", -2},
        Fault{
            "BadBoolInArray", {{kFlags11, 10, "\x05"}}, "boolean byte 0x05 of a Boolean array", 10},
        Fault{"TicksPastLastDay",
              {{kTicks, 0, "\xff\xff\xff\xff\xff\xff\xff\x7f"}},
              "past the last representable day"},
        Fault{"StringPastEnd", {{kHigh, 5, "\xb8\x17"}}, "claims 3000 bytes but only", 5},
        Fault{"StringOverCap", {{kHigh, 5, "\xff\xff\x03"}}, "more than the limit of 4096", 5},
        Fault{"LengthPrefixMalformed",
              {{kHigh, 5, "\xff\xff\xff\xff\x7f"}},
              "length prefix of string is malformed",
              5},
        Fault{"InvalidUtf8", {{kFalcon, 8, "\xc3\x28"}}, "string is not valid UTF-8", 8},
        Fault{"Utf8Surrogate", {{kFalcon, 7, "\xed\xa0\x80"}}, "string is not valid UTF-8", 7},
        // Arrays and lists
        Fault{"ArrayPastEnd", {{kFlags11, 5, "\xff\x7f\x00\x00"s}}, "32767 flags runs past", 5},
        Fault{
            "ArrayOverCap", {{kFlags11, 5, "\x01\x00\x01\x00"s}}, "exceeds the limit of 65536", 5},
        Fault{
            "ArrayNegative", {{kFlags11, 5, "\xff\xff\xff\xff"}}, "array length -1 is negative", 5},
        Fault{"CarArrayOverCap", {{kCarArray, 10, "\xff\xff\xff\x7f"}}, "limit of 4096", 10},
        Fault{"ArrayOfRank2", {{kCarArray, 5, "\x02"}}, "only one-dimensional arrays", 5},
        Fault{"ArrayOfInt", {{kFlags11, 9, "\x08"}}, "holds only Boolean arrays", 9},
        Fault{"ArrayOfOtherClass", {{kCarArray, 23, "z"}}, "array of unknown class 'DataCarz'", 15},
        Fault{"NullRunOverflows",
              {{kCarElements, 11, "\x03"}},
              "null run of 3 elements in an array with 2 left",
              11},
        Fault{"NullRunEmpty", {{kCarElements, 11, "\x00"s}}, "null run of 0", 11},
        Fault{"NullCarInsideSize",
              {{kCarListValues, 5, "\x03"}},
              "car 2 of the list",
              10,
              kCarElements},
        Fault{"SizePastArray", {{kCarListValues, 5, "\x05"}}, "_size 5 of list 4 is outside", 5},
        Fault{"SizeNegative", {{kWheelList, 14, "\xfe\xff\xff\xff"}}, "_size -2 of list 19", 14},
        // Ids and references
        Fault{"DuplicateId", {{kBoolList6, 1, "\x05"}}, "object id 5 is used twice", 1},
        Fault{"ZeroId", {{kBoolList6, 1, "\x00"s}}, "object id 0 is not positive", 1},
        Fault{
            "NegativeId", {{kBoolList6, 1, "\xff\xff\xff\xff"}}, "object id -1 is not positive", 1},
        Fault{"Unresolved", {{kCarsRef, 1, "\x63"}}, "reference to object 99 never resolves", 1},
        Fault{"WrongKind",
              {{kCarsRef, 1, "\x05"}},
              "finds a list of Boolean where a list of DataCars belongs",
              1},
        Fault{"SelfCycle", {{kBoolList6, 10, "\x06"}}, "object 6 from object 6 forms a cycle", 10},
        Fault{"CycleThroughRoot", {{kCarListValues, 1, "\x01"}}, "from object 4 forms a cycle", 1},
        Fault{"RootNotBank", {{kHeader, 1, "\x05"}}, "root object 5 is a list of Boolean", 1},
        Fault{"RootMissing", {{kHeader, 1, "\x63"}}, "root object 99 never appears", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the cut, the reader stops inside the bytes it was given.
TEST(RejectTest, EveryTruncationIsRefused) {
  const Bytes& full = Basic();
  // Starts with the empty input and stops one byte short of the whole file, which is valid.
  for (std::size_t n = 0; n < full.size(); ++n) {
    DecodeResult result = Decode(std::span(full).first(n));
    ASSERT_FALSE(result.ok()) << "prefix of " << n << " bytes";
    // Equality is allowed: a field that is cut off entirely is reported at the end of the prefix.
    EXPECT_LE(result.error().offset, n);
    // The longest prefix lacks only the one-byte end record. Every object in it is complete, so
    // exactly this message must come.
    if (n == full.size() - 1) {
      EXPECT_EQ(result.error().message, "the message end record is missing");
    }
  }
}

// Every byte in turn set to 0xFF: decoded or refused inside the file, never anything else.
TEST(RejectTest, EverySingleByteCorruptionStaysInBounds) {
  // One buffer serves all rounds. Each byte is put back before the next is changed, so a round has
  // a single altered byte.
  Bytes bytes = Basic();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t kept = bytes[i];
    bytes[i] = 0xFF;
    DecodeResult result = Decode(bytes);
    // Success is allowed, since some bytes may hold any value, and one that is 0xFF already leaves
    // the file as it was. Only the position of a refusal is checked.
    if (!result.ok()) {
      EXPECT_LT(result.error().offset, bytes.size()) << "byte " << i;
    }
    bytes[i] = kept;
  }
}

// One car referenced from every element of the largest array, its wheel list the longest: a
// small file that would decode to a quarter billion flags. The reader stops at its budget.
TEST(RejectTest, SharedReferencesCannotMultiplyTheProfile) {
  // Object 1 is the bank, 30 its car list, 31 the array, 40 the one car, 41 its wheel list and 42
  // the flags. Expanded, 4096 cars of 65536 flags make 268435456 flags, while sixteen such cars
  // already reach 1048576.
  testing::StreamBuilder b;
  b.Header(1).Library(2);
  b.ClassMetadata(1, "DataBank", kBankMembers, testing::InOrder(kBankMembers.size()), 2);
  // Values carry no names, so they must follow the metadata's member order and each must have the
  // exact width of its type. One byte too many would shift all that follows, and the file would be
  // refused for another reason.
  for (const auto& m : kBankMembers) {
    switch (m.type) {
      case MemberType::Bool:
        b.U8(0);
        break;
      case MemberType::Int32:
        b.I32(0);
        break;
      case MemberType::DateTime:
        b.I32(0).I32(0);
        // A time takes eight bytes, written here as two zero halves.
        break;
      case MemberType::CarList:
        b.Ref(30);
        break;
      default:
        b.Null();
    }
  }
  // The three values are _items, _size and _version. The size equals the array length, so all
  // elements count as cars.
  b.CarListMetadata(30, 2).Ref(31).I32(kMaxCarArrayLength).I32(0);
  b.CarArray(31, kMaxCarArrayLength, 2);
  // The references point forward to a car written later in the stream, which the format permits.
  for (int i = 0; i < kMaxCarArrayLength; ++i) b.Ref(40);
  b.ClassMetadata(40, "DataCars", kCarMembers, testing::InOrder(kCarMembers.size()), 2);
  for (const auto& m : kCarMembers) {
    switch (m.type) {
      case MemberType::Bool:
        b.U8(0);
        break;
      case MemberType::String:
        b.Null();
        break;
      case MemberType::BoolList:
        b.Ref(41);
        break;
      default:
        // Covers integers and floats alike: four zero bytes are 0 as either.
        b.I32(0);
    }
  }
  b.BoolListMetadata(41).Ref(42).I32(kMaxBoolArrayLength).I32(0);
  b.Flags(42, std::vector<std::uint8_t>(static_cast<std::size_t>(kMaxBoolArrayLength), 1));
  b.End();
  DecodeResult result = Decode(b.bytes());
  ASSERT_FALSE(result.ok());
  // The message matters here: a slip in the hand-built stream would also be refused, but with
  // different words.
  EXPECT_NE(result.error().message.find("more than 1048576 cars and flags"), std::string::npos)
      << result.error().message;
}

TEST(RejectTest, RefusesAFileBeyondTheSizeCap) {
  // One byte past the cap. The expected offset 0 and the message tie the refusal to the size, not
  // to the zeros inside.
  const Bytes huge(kMaxFileBytes + 1, 0);
  DecodeResult result = Decode(huge);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().offset, 0u);
  EXPECT_NE(result.error().message.find("exceeds the limit"), std::string::npos);
}

}  // namespace
}  // namespace vx::nrbf
