/*
 * Turns the bytes of a save file into a BankRecord or an error with a byte offset. Work runs in
 * two phases over one Reader: first the records are read in file order into per-kind stores, with
 * an id table pointing into them and links noted between them; then the links are checked and the
 * profile is copied out from the root object. The phases cannot be merged, because a reference may
 * name an object that comes later. Faults in the content travel as a thrown Failure up to Decode,
 * which turns them into the error result.
 */
#include "platform/nrbf/Decoder.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/nrbf/Cursor.h"
#include "platform/nrbf/Format.h"
#include "platform/nrbf/Limits.h"
#include "platform/nrbf/ObjectTable.h"
#include "platform/nrbf/ReadPlan.h"

namespace vx::nrbf {

namespace {

std::string KindName(Kind kind) {
  switch (kind) {
    case Kind::Bank:
      return "DataBank object";
    case Kind::CarList:
      return "list of DataCars";
    case Kind::CarArray:
      return "DataCars array";
    case Kind::Car:
      return "DataCars object";
    case Kind::BoolList:
      return "list of Boolean";
    case Kind::BoolArray:
      return "Boolean array";
    case Kind::String:
      return "string";
  }
  return "object";
}

// What a member slot holds, as its metadata must declare it.
enum class Field : std::uint8_t {
  Bool,
  Int32,
  Single,
  DateTime,
  String,
  BoolArray,
  BoolList,
  CarList,
  CarArray
};

struct ExpectedMember {
  std::string_view name;
  Field field;
};

constexpr Field FieldOf(MemberType type) {
  switch (type) {
    case MemberType::Bool:
      return Field::Bool;
    case MemberType::Int32:
      return Field::Int32;
    case MemberType::Single:
      return Field::Single;
    case MemberType::DateTime:
      return Field::DateTime;
    case MemberType::String:
      return Field::String;
    case MemberType::BoolArray:
      return Field::BoolArray;
    case MemberType::BoolList:
      return Field::BoolList;
    case MemberType::CarList:
      return Field::CarList;
  }
  return Field::Bool;
}

// Keeps the table order, so position i means the same member in the expected list and in the
// member table. Layout::order depends on this: ReadMetadata finds positions in the first, and they
// are then used for the second.
template <class Record, std::size_t N>
constexpr std::array<ExpectedMember, N> ExpectedOf(const std::array<Member<Record>, N>& members) {
  std::array<ExpectedMember, N> expected{};
  for (std::size_t i = 0; i < N; ++i) expected[i] = {members[i].name, FieldOf(members[i].type)};
  return expected;
}

// The kinds of object that carry class metadata. Arrays and strings have none, so they appear in
// Kind but not here.
enum class Shape : std::uint8_t { Bank, Car, CarList, BoolList };

constexpr auto kBankExpected = ExpectedOf(kBankMembers);
constexpr auto kCarExpected = ExpectedOf(kCarMembers);
// ReadInstance switches on these positions: 0 is _items, 1 is _size and the rest is _version.
// Reordering the rows here or in kBoolListExpected without changing that switch would read a value
// as the wrong member.
constexpr std::array<ExpectedMember, 3> kCarListExpected{
    {{"_items", Field::CarArray}, {"_size", Field::Int32}, {"_version", Field::Int32}}};
constexpr std::array<ExpectedMember, 3> kBoolListExpected{
    {{"_items", Field::BoolArray}, {"_size", Field::Int32}, {"_version", Field::Int32}}};
// Sizes the per-class arrays in Layout and ReadMetadata, so it must be at least as large as each
// shape's member list. It follows the car table, which has 42 rows; a longer table for another
// shape would need this changed.
constexpr std::size_t kMaxMembers = kCarExpected.size();

std::span<const ExpectedMember> ExpectedFor(Shape shape) {
  switch (shape) {
    case Shape::Bank:
      return kBankExpected;
    case Shape::Car:
      return kCarExpected;
    case Shape::CarList:
      return kCarListExpected;
    case Shape::BoolList:
      return kBoolListExpected;
  }
  return {};
}

Kind KindOf(Shape shape) {
  switch (shape) {
    case Shape::Bank:
      return Kind::Bank;
    case Shape::Car:
      return Kind::Car;
    case Shape::CarList:
      return Kind::CarList;
    case Shape::BoolList:
      return Kind::BoolList;
  }
  return Kind::Bank;
}

std::string_view ClassName(Shape shape) {
  switch (shape) {
    case Shape::Bank:
      return kBankClass;
    case Shape::Car:
      return kCarClass;
    case Shape::CarList:
      return "list of DataCars";
    case Shape::BoolList:
      return "list of Boolean";
  }
  return {};
}

// Class metadata as a record declared it: which expected member each file position holds, and
// for DataBank and DataCars how to read the values in that order.
struct Layout {
  Shape shape;
  std::uint8_t count;
  // For each place in the file, the position in the expected list. A list class that writes _size,
  // _items, _version gives 1, 0, 2; entries from count onwards are unused.
  std::array<std::uint8_t, kMaxMembers> order;
  // Filled for Bank and Car alone; ReadInstance reads the three list members by hand and leaves
  // this empty.
  ReadPlan plan;
};

// One value slot that refers to an object. The offset is where the file gave the value, kept so
// that a fault found after reading can still point there.
struct Ref {
  std::int32_t id = 0;  // 0: null
  std::uint32_t offset = 0;
};

// A half-built profile: reading fills the primitive members of record, while strings, lists and
// arrays wait in refs until BuildBank resolves them. CarObject splits a car in the same way for
// BuildCar.
struct BankObject {
  BankRecord record;
  std::array<Ref, kBankObjectMembers> refs;
};

struct CarObject {
  CarRecord record;
  std::array<Ref, kCarObjectMembers> refs;
};

// Serves both list kinds, since they differ just in what items points to; the Kind in the object
// table tells them apart. sizeOffset lets ItemsOf blame the _size field once the array length is
// known.
struct ListObject {
  Ref items;
  std::int32_t size = 0;
  std::uint32_t sizeOffset = 0;
};

// A reference from one object to another, checked once every record has been read, since
// the format lets an object be defined after the record that points to it.
struct Link {
  Ref ref;
  Kind expected;
  std::int32_t from;
};

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// Good for one Run: the cursor position, the stores and the element count are not reset, so Decode
// makes a new Reader for each file.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {
    links_.reserve(64);
    cars_.reserve(16);
    lists_.reserve(32);
    flags_.reserve(32);
    strings_.reserve(16);
  }

  BankRecord Run() {
    std::int32_t root = ReadHeader();
    for (;;) {
      if (in_.left() == 0) Fail(in_.pos(), "the message end record is missing");
      const std::size_t at = in_.pos();
      const std::uint8_t type = in_.U8("record type");
      if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
      } else if (IsObjectRecord(type)) {
        // No slot encloses a top-level object, so nullopt lets it be of whatever kind the reader
        // knows. An object that nothing refers to is read and checked, then plays no part in the
        // result.
        ReadObject(type, at, std::nullopt);
      } else {
        Unexpected(type, at, "at the top level");
      }
    }
    if (in_.left() != 0) {
      const std::size_t extra = in_.left();
      Fail(in_.pos(), std::to_string(extra) + (extra == 1 ? " byte follows" : " bytes follow") +
                          " the message end record");
    }
    // Must come before the building step: At dereferences its lookup without a test, and its
    // callers index a store by the expected kind. Both rest on this check.
    CheckLinks();
    const Entry* found = objects_.Find(root);
    if (found == nullptr) Fail(1, "root object " + std::to_string(root) + " never appears");
    if (found->kind != Kind::Bank) {
      Fail(1, "root object " + std::to_string(root) + " is a " + KindName(found->kind) +
                  ", not a DataBank object");
    }
    return BuildBank(found->index);
  }

 private:
  [[noreturn]] static void Fail(std::size_t at, std::string message) {
    Cursor::Fail(at, std::move(message));
  }

  [[noreturn]] static void Unexpected(std::uint8_t type, std::size_t at, std::string_view where) {
    std::string_view name = RecordTypeName(type);
    if (name == "undefined") Fail(at, "record type " + std::to_string(type) + " is out of range");
    Fail(at, "unexpected " + std::string(name) + " record (type " + std::to_string(type) + ") " +
                 std::string(where));
  }

  // True for the record types that ReadObject can handle, so the two switches must change
  // together. References, nulls, libraries and the end record define no object and are left to the
  // callers, which treat them by context.
  static bool IsObjectRecord(std::uint8_t type) {
    switch (static_cast<RecordType>(type)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
        return true;
      default:
        return false;
    }
  }

  std::int32_t ReadHeader() {
    if (in_.U8("serialisation header") !=
        static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail(0, "the file does not start with a serialisation header");
    }
    std::int32_t root = in_.I32("root id");
    in_.I32("header id");
    // One type byte and two 4-byte ids precede the version, so this offset is 9.
    const std::size_t versionAt = in_.pos();
    std::int32_t major = in_.I32("format version");
    std::int32_t minor = in_.I32("format version");
    if (major != 1 || minor != 0) {
      Fail(versionAt,
           "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }
    return root;
  }

  void ReadLibrary() {
    const std::size_t idAt = in_.pos();
    std::int32_t id = in_.I32("library id");
    // The name is checked for length and UTF-8, then dropped; later records refer to a library by
    // id alone.
    in_.String("library name", kMaxStringBytes);
    if (id <= 0) Fail(idAt, "library id " + std::to_string(id) + " is not positive");
    if (!libraries_.insert(id).second) {
      Fail(idAt, "library id " + std::to_string(id) + " is used twice");
    }
  }

  void RequireLibrary(std::size_t at, std::int32_t id) {
    if (!libraries_.contains(id)) {
      Fail(at, "library " + std::to_string(id) + " is not defined before its use");
    }
  }

  // Enters an object under its id, with index as its place in the store for that kind. Callers
  // pass the store's size just before they append, so Define and the append must stay paired in
  // that order. Refusing ids of 0 and below keeps 0 free to mean null in a Ref.
  void Define(std::int32_t id, std::size_t idAt, Kind kind, std::size_t index) {
    if (id <= 0) Fail(idAt, "object id " + std::to_string(id) + " is not positive");
    if (!objects_.Insert(id, Entry{kind, static_cast<std::uint32_t>(index)})) {
      Fail(idAt, "object id " + std::to_string(id) + " is used twice");
    }
  }

  // Has to run before the contents of a nested class object or car array are read. A slot then
  // admits one kind, and the chain bank, car list, car array, car, flag list, flag array has an
  // end, so the recursion through ReadSlot cannot go deeper than the chain, however the file nests
  // its objects.
  static void Expect(std::optional<Kind> expected, Kind kind, std::size_t at) {
    if (expected && *expected != kind) {
      Fail(at, "a " + KindName(kind) + " stands where a " + KindName(*expected) + " belongs");
    }
  }

  // One object record whose type byte is at `at`; `expected` is what the enclosing slot holds
  // (none at the top level). Returns the object's id.
  std::int32_t ReadObject(std::uint8_t type, std::size_t at, std::optional<Kind> expected) {
    switch (static_cast<RecordType>(type)) {
      case RecordType::ClassWithId:
        return ReadClassWithId(at, expected);
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes:
        return ReadClassWithMembers(type, at, expected);
      case RecordType::BinaryObjectString: {
        const std::size_t idAt = in_.pos();
        std::int32_t id = in_.I32("object id");
        std::string_view text = in_.String("string", kMaxStringBytes);
        Expect(expected, Kind::String, at);
        Define(id, idAt, Kind::String, strings_.size());
        strings_.emplace_back(text);
        return id;
      }
      case RecordType::BinaryArray:
        return ReadBinaryArray(at, expected);
      case RecordType::ArraySinglePrimitive: {
        const std::size_t idAt = in_.pos();
        std::int32_t id = in_.I32("object id");
        const std::size_t lengthAt = in_.pos();
        std::int32_t length = in_.I32("array length");
        const std::size_t typeAt = in_.pos();
        std::uint8_t primitive = in_.U8("array element type");
        if (primitive != static_cast<std::uint8_t>(PrimitiveType::Boolean)) {
          Fail(typeAt, "primitive array of type " + std::to_string(primitive) +
                           "; a save file holds only Boolean arrays");
        }
        Expect(expected, Kind::BoolArray, at);
        Define(id, idAt, Kind::BoolArray, flags_.size());
        flags_.push_back(ReadFlags(length, lengthAt));
        return id;
      }
      default:
        break;
    }
    Unexpected(type, at, "here");
  }

  std::int32_t ReadClassWithId(std::size_t at, std::optional<Kind> expected) {
    const std::size_t idAt = in_.pos();
    std::int32_t id = in_.I32("object id");
    const std::size_t metadataAt = in_.pos();
    std::int32_t metadata = in_.I32("metadata id");
    // The metadata id must be that of an object that declared its class in full. If object 5
    // declares DataCars and object 9 reuses it, a record naming 9 is refused, since a reusing
    // object is not added to layouts_.
    auto found = layouts_.find(metadata);
    if (found == layouts_.end()) {
      Fail(metadataAt, "class record reuses the metadata of object " + std::to_string(metadata) +
                           ", which carries none");
    }
    const Layout& layout = found->second;  // map nodes stay put as others are added
    Expect(expected, KindOf(layout.shape), at);
    return ReadInstance(id, idAt, layout);
  }

  std::int32_t ReadClassWithMembers(std::uint8_t type, std::size_t at,
                                    std::optional<Kind> expected) {
    const bool system =
        type == static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes);
    const std::size_t idAt = in_.pos();
    std::int32_t id = in_.I32("object id");
    const std::size_t nameAt = in_.pos();
    std::string_view name = in_.String("class name", kMaxStringBytes);
    Shape shape;
    ListElement element;
    // The record type must agree with the name: DataBank and DataCars come with a library, the
    // lists as system classes. element is read only on the branch where ParseListClass has
    // accepted the name.
    if (!system && name == kBankClass) {
      shape = Shape::Bank;
    } else if (!system && name == kCarClass) {
      shape = Shape::Car;
    } else if (system && ParseListClass(name, element)) {
      shape = element == ListElement::Car ? Shape::CarList : Shape::BoolList;
    } else {
      Fail(nameAt, std::string(system ? "unknown system class " : "unknown class ") + Quote(name));
    }
    Expect(expected, KindOf(shape), at);
    Layout layout = ReadMetadata(shape, nameAt, !system);
    if (shape == Shape::Bank) layout.plan = ReadPlan::ForBank({layout.order.data(), layout.count});
    if (shape == Shape::Car) layout.plan = ReadPlan::ForCar({layout.order.data(), layout.count});
    // Keyed by this object's id, which later ClassWithId records name. A repeated id keeps the
    // first layout, and Define then stops the read.
    if (id > 0) layouts_.try_emplace(id, layout);  // a bad id is refused just below
    return ReadInstance(id, idAt, layout);
  }

  // Member names, their binary types and the types' details; every member of the shape must
  // appear once, in any order, typed as the shape declares it.
  Layout ReadMetadata(Shape shape, std::size_t nameAt, bool withLibrary) {
    const std::span<const ExpectedMember> expected = ExpectedFor(shape);
    const std::string_view className = ClassName(shape);
    Layout layout{shape, 0, {}, {}};
    const std::size_t countAt = in_.pos();
    std::int32_t count = in_.I32("member count");
    if (count < 0 || static_cast<std::size_t>(count) > expected.size()) {
      // Names first: an unknown or repeated name tells more than a count does.
      if (count > 0) {
        // A list class that claims 4 members must, by the fourth name, bring in an unknown one or
        // repeat one of the three, and ReadMemberName throws there. So a huge count does not mean
        // a long loop, and a negative count goes straight to the count message below.
        for (std::int32_t i = 0; i < count; ++i) ReadMemberName(expected, className, layout, i);
      }
      Fail(countAt, "class " + std::string(className) + " claims " + std::to_string(count) +
                        " members, it has " + std::to_string(expected.size()));
    }
    layout.count = static_cast<std::uint8_t>(count);
    for (std::int32_t i = 0; i < count; ++i) ReadMemberName(expected, className, layout, i);
    if (layout.count < expected.size()) {
      // The names read so far are known and distinct, and fewer than expected, so at least one
      // entry of seen is false within range and the search stops on it. The first gap in table
      // order is the one reported.
      std::array<bool, kMaxMembers> seen{};
      for (std::size_t i = 0; i < layout.count; ++i) seen[layout.order[i]] = true;
      std::size_t missing = 0;
      while (seen[missing]) ++missing;
      Fail(nameAt,
           "class " + std::string(className) + " lacks member " + Quote(expected[missing].name));
    }
    std::array<std::uint32_t, kMaxMembers> typeAt{};
    std::array<std::uint8_t, kMaxMembers> binary{};
    // The file writes the type bytes of all members as one run and the extra details as a second
    // run. The bytes are therefore kept with their offsets until the details can be read alongside
    // them.
    for (std::size_t i = 0; i < layout.count; ++i) {
      typeAt[i] = static_cast<std::uint32_t>(in_.pos());
      binary[i] = in_.U8("member type");
    }
    for (std::size_t i = 0; i < layout.count; ++i) {
      const ExpectedMember& member = expected[layout.order[i]];
      ReadMemberType(member, className, binary[i], typeAt[i]);
    }
    // System classes carry no library id; reading one for them would eat the first bytes of the
    // values.
    if (withLibrary) {
      const std::size_t libraryAt = in_.pos();
      RequireLibrary(libraryAt, in_.I32("library id"));
    }
    return layout;
  }

  void ReadMemberName(std::span<const ExpectedMember> expected, std::string_view className,
                      Layout& layout, std::int32_t index) {
    const std::size_t at = in_.pos();
    std::string_view name = in_.String("member name", kMaxStringBytes);
    // Tries the place the table predicts first, so a file in table order needs one comparison per
    // name; the loop below searches the table otherwise. index may be past the table when the
    // claimed count is too large, hence the bound.
    std::size_t found = static_cast<std::size_t>(index) < expected.size() &&
                                expected[static_cast<std::size_t>(index)].name == name
                            ? static_cast<std::size_t>(index)
                            : expected.size();
    for (std::size_t j = 0; found == expected.size() && j < expected.size(); ++j) {
      if (expected[j].name == name) found = j;
    }
    if (found == expected.size()) {
      Fail(at, "class " + std::string(className) + " has no member " + Quote(name));
    }
    // Compares against the positions already stored. Together with the count check this makes
    // order a permutation of the member positions, so no member is left unread or read twice.
    for (std::int32_t i = 0; i < index && static_cast<std::size_t>(i) < layout.order.size(); ++i) {
      if (layout.order[static_cast<std::size_t>(i)] == found) {
        Fail(at, "member " + Quote(name) + " appears twice in class " + std::string(className));
      }
    }
    if (static_cast<std::size_t>(index) < layout.order.size()) {
      layout.order[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(found);
    }
  }

  // Checks the type byte first, then reads whatever detail that type carries: one primitive code,
  // a class name, a class name with a library id, or nothing for a string. It has to consume
  // exactly those bytes, or the next member's detail would be read from the wrong place.
  void ReadMemberType(const ExpectedMember& member, std::string_view className, std::uint8_t binary,
                      std::size_t typeAt) {
    auto refuse = [&](std::size_t at, std::string_view what) {
      Fail(at, "member " + Quote(member.name) + " of " + std::string(className) + " is typed " +
                   std::string(what));
    };
    auto primitive = [&](PrimitiveType want) {
      const std::size_t at = in_.pos();
      std::uint8_t got = in_.U8("member type");
      if (got != static_cast<std::uint8_t>(want)) {
        refuse(at, "as primitive " + std::to_string(got) + ", not " +
                       std::to_string(static_cast<int>(want)));
      }
    };
    BinaryType want = BinaryType::Primitive;
    switch (member.field) {
      case Field::Bool:
      case Field::Int32:
      case Field::Single:
      case Field::DateTime:
        want = BinaryType::Primitive;
        break;
      case Field::String:
        want = BinaryType::String;
        break;
      case Field::BoolArray:
        want = BinaryType::PrimitiveArray;
        break;
      case Field::BoolList:
      case Field::CarList:
        want = BinaryType::SystemClass;
        break;
      case Field::CarArray:
        want = BinaryType::Class;
        break;
    }
    if (binary != static_cast<std::uint8_t>(want)) {
      refuse(typeAt, "with binary type " + std::to_string(binary) + ", not " +
                         std::to_string(static_cast<int>(want)));
    }
    switch (member.field) {
      case Field::Bool:
        primitive(PrimitiveType::Boolean);
        break;
      case Field::Int32:
        primitive(PrimitiveType::Int32);
        break;
      case Field::Single:
        primitive(PrimitiveType::Single);
        break;
      case Field::DateTime:
        primitive(PrimitiveType::DateTime);
        break;
      case Field::String:
        break;
      case Field::BoolArray:
        primitive(PrimitiveType::Boolean);
        break;
      case Field::BoolList:
      case Field::CarList: {
        const std::size_t at = in_.pos();
        std::string_view name = in_.String("member class name", kMaxStringBytes);
        ListElement element;
        ListElement wantElement =
            member.field == Field::CarList ? ListElement::Car : ListElement::Bool;
        if (!ParseListClass(name, element) || element != wantElement) {
          refuse(at, "as " + Quote(name));
        }
        break;
      }
      case Field::CarArray: {
        const std::size_t at = in_.pos();
        std::string_view name = in_.String("member class name", kMaxStringBytes);
        // For an array member the metadata gives the array's class name, kCarArrayClass, while the
        // array record itself names the element class, kCarClass.
        if (name != kCarArrayClass) refuse(at, "as " + Quote(name));
        const std::size_t libraryAt = in_.pos();
        RequireLibrary(libraryAt, in_.I32("library id"));
        break;
      }
    }
  }

  // Claims the id and a place in the store before reading the values, because a value may hold a
  // nested object that takes the next place. The values go into a local and are put in by index
  // afterwards: a car list written in place can hold cars whose flag lists also go into lists_,
  // and that growth would leave a reference into the vector dangling.
  std::int32_t ReadInstance(std::int32_t id, std::size_t idAt, const Layout& layout) {
    switch (layout.shape) {
      case Shape::Bank: {
        const std::size_t index = banks_.size();
        Define(id, idAt, Kind::Bank, index);
        banks_.emplace_back();
        BankObject bank;
        ReadValues(layout, kBankMembers, bank.record, bank.refs, id);
        banks_[index] = std::move(bank);
        break;
      }
      case Shape::Car: {
        const std::size_t index = cars_.size();
        Define(id, idAt, Kind::Car, index);
        cars_.emplace_back();
        CarObject car;
        ReadValues(layout, kCarMembers, car.record, car.refs, id);
        cars_[index] = std::move(car);
        break;
      }
      case Shape::CarList:
      case Shape::BoolList: {
        const bool ofCars = layout.shape == Shape::CarList;
        const std::size_t index = lists_.size();
        Define(id, idAt, ofCars ? Kind::CarList : Kind::BoolList, index);
        lists_.emplace_back();
        ListObject list;
        for (std::size_t i = 0; i < layout.count; ++i) {
          switch (layout.order[i]) {
            case 0:
              list.items = ReadSlot(ofCars ? Kind::CarArray : Kind::BoolArray, id, "_items");
              break;
            case 1:
              // Kept for later: the items array may not have been read yet, so the range test on
              // _size waits for ItemsOf.
              list.sizeOffset = static_cast<std::uint32_t>(in_.pos());
              list.size = in_.I32("_size");
              break;
            default:
              in_.I32("_version");
              break;
          }
        }
        lists_[index] = list;
        break;
      }
    }
    return id;
  }

  // Carries out the plan's steps in order, so the cursor passes over the values just as the file
  // lists them. Primitive values land in record, and object values land in refs under step.slot,
  // which must agree with the slot numbers that BuildBank and BuildCar ask ReadPlan for.
  template <class Record, std::size_t N, std::size_t S>
  void ReadValues(const Layout& layout, const std::array<Member<Record>, N>& members,
                  Record& record, std::array<Ref, S>& refs, std::int32_t self) {
    auto* base = reinterpret_cast<unsigned char*>(&record);
    for (const ReadStep& step : layout.plan.steps()) {
      const Member<Record>& m = members[step.member];
      switch (step.op) {
        case ReadStep::Op::Words:
          // A run of neighbouring 4-byte fields is copied in one go: 3 words move 12 bytes. It
          // rests on the file and the platform both being little-endian, and on the plan's offset
          // being the byte place of the first field in Record.
          in_.Copy(base + step.offset, 4u * step.words, m.name);
          break;
        case ReadStep::Op::Bool:
          m.template Of<bool>(record) = in_.Bool(m.name);
          break;
        case ReadStep::Op::DateTime:
          m.template Of<DateTime>(record) = ReadDateTime(m.name);
          break;
        case ReadStep::Op::Object:
          refs[step.slot] = ReadSlot(SlotKind(m.type), self, m.name);
          break;
      }
    }
  }

  static Kind SlotKind(MemberType type) {
    switch (type) {
      case MemberType::String:
        return Kind::String;
      case MemberType::BoolArray:
        return Kind::BoolArray;
      case MemberType::BoolList:
        return Kind::BoolList;
      default:
        return Kind::CarList;
    }
  }

  DateTime ReadDateTime(std::string_view what) {
    const std::size_t at = in_.pos();
    std::uint64_t raw = in_.U64(what);
    // The top two bits go to kind and the rest to ticks: 0x4000000000000005 gives kind 1 and 5
    // ticks. With 62 bits ticks cannot turn negative, so one upper bound is enough.
    DateTime time{static_cast<std::int64_t>(raw & ((std::uint64_t{1} << 62) - 1)),
                  static_cast<int>(raw >> 62)};
    if (time.ticks > kMaxDateTimeTicks) {
      Fail(at, std::string(what) + " holds " + std::to_string(time.ticks) +
                   " ticks, past the last representable day");
    }
    return time;
  }

  // The value of a non-primitive member: a reference, a null, or the object written in place
  // (possibly after the library records it needs).
  Ref ReadSlot(Kind expected, std::int32_t self, std::string_view what) {
    for (;;) {
      const std::size_t at = in_.pos();
      const std::uint8_t type = in_.U8(what);
      if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
        // The offset is that of the id, not of the type byte. The target may not have been read
        // yet, so the link is just noted here and CheckLinks settles it.
        Ref ref{0, static_cast<std::uint32_t>(in_.pos())};
        ref.id = in_.I32(what);
        links_.push_back({ref, expected, self});
        return ref;
      }
      if (type == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
        // No link is noted for a null, so CheckLinks does not look for a target; whether a null is
        // allowed is decided when building.
        return Ref{0, static_cast<std::uint32_t>(at)};
      }
      if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
        continue;
      }
      if (IsObjectRecord(type)) {
        Ref ref{ReadObject(type, at, expected), static_cast<std::uint32_t>(at)};
        // Expect has already passed the kind; the link is noted so that Reaches sees nesting as
        // well as references.
        links_.push_back({ref, expected, self});
        return ref;
      }
      Unexpected(type, at, "as the value of " + std::string(what));
    }
  }

  std::vector<bool> ReadFlags(std::int32_t length, std::size_t lengthAt) {
    CheckLength(length, lengthAt, kMaxBoolArrayLength);
    // One flag takes one byte, so a length beyond the bytes left can be refused before the vector
    // is allocated.
    if (static_cast<std::size_t>(length) > in_.left()) {
      Fail(lengthAt, "array of " + std::to_string(length) + " flags runs past the end of the file");
    }
    std::vector<bool> flags(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = in_.Bool("a Boolean array");
    return flags;
  }

  static void CheckLength(std::int32_t length, std::size_t at, std::int32_t cap) {
    if (length < 0) Fail(at, "array length " + std::to_string(length) + " is negative");
    if (length > cap) {
      Fail(at, "array length " + std::to_string(length) + " exceeds the limit of " +
                   std::to_string(cap));
    }
  }

  std::int32_t ReadBinaryArray(std::size_t at, std::optional<Kind> expected) {
    const std::size_t idAt = in_.pos();
    std::int32_t id = in_.I32("object id");
    const std::size_t shapeAt = in_.pos();
    std::uint8_t arrayType = in_.U8("array shape");
    std::int32_t rank = in_.I32("array rank");
    // Tested before the length is read, because a higher rank would bring further lengths and
    // shift the fields after them.
    if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1) {
      Fail(shapeAt, "binary array of shape " + std::to_string(arrayType) + " and rank " +
                        std::to_string(rank) + "; a save file holds only one-dimensional arrays");
    }
    const std::size_t lengthAt = in_.pos();
    std::int32_t length = in_.I32("array length");
    const std::size_t typeAt = in_.pos();
    std::uint8_t element = in_.U8("array element type");
    // A Boolean array may arrive in this form as well as in ArraySinglePrimitive; both end as a
    // flags_ entry, so later code need not know which was used.
    if (element == static_cast<std::uint8_t>(BinaryType::Primitive)) {
      const std::size_t primitiveAt = in_.pos();
      if (in_.U8("array element type") != static_cast<std::uint8_t>(PrimitiveType::Boolean)) {
        Fail(primitiveAt, "a save file holds only Boolean primitive arrays");
      }
      Expect(expected, Kind::BoolArray, at);
      Define(id, idAt, Kind::BoolArray, flags_.size());
      flags_.push_back(ReadFlags(length, lengthAt));
      return id;
    }
    if (element != static_cast<std::uint8_t>(BinaryType::Class)) {
      Fail(typeAt, "binary array of element type " + std::to_string(element) +
                       "; a save file holds only DataCars and Boolean arrays");
    }
    const std::size_t nameAt = in_.pos();
    std::string_view name = in_.String("array element class", kMaxStringBytes);
    if (name != kCarClass) Fail(nameAt, "array of unknown class " + Quote(name));
    const std::size_t libraryAt = in_.pos();
    RequireLibrary(libraryAt, in_.I32("library id"));
    Expect(expected, Kind::CarArray, at);
    // Bounds the reserve below, which happens before a single element has been seen.
    CheckLength(length, lengthAt, kMaxCarArrayLength);
    const std::size_t index = carArrays_.size();
    Define(id, idAt, Kind::CarArray, index);
    carArrays_.emplace_back();
    std::vector<Ref> elements;
    elements.reserve(static_cast<std::size_t>(length));
    const auto total = static_cast<std::size_t>(length);
    // One record can fill no element, one or several, so the loop counts elements rather than
    // records. A library record fills none.
    while (elements.size() < total) {
      const std::size_t elementAt = in_.pos();
      const std::uint8_t type = in_.U8("DataCars array element");
      switch (static_cast<RecordType>(type)) {
        case RecordType::MemberReference: {
          Ref ref{0, static_cast<std::uint32_t>(in_.pos())};
          ref.id = in_.I32("DataCars array element");
          links_.push_back({ref, Kind::Car, id});
          elements.push_back(ref);
          break;
        }
        case RecordType::ObjectNull:
          elements.push_back(Ref{0, static_cast<std::uint32_t>(elementAt)});
          break;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          const std::size_t countAt = in_.pos();
          std::int64_t count = type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                   ? in_.U8("null run")
                                   : in_.I32("null run");
          const std::size_t room = total - elements.size();
          // With a length of 5 and 2 elements in place, room is 3: a run of 3 ends the array and a
          // run of 4 is refused. Zero and negative runs are refused as well. count is 64 bits wide
          // so that the one-byte and four-byte forms share one test.
          if (count < 1 || static_cast<std::uint64_t>(count) > room) {
            Fail(countAt, "null run of " + std::to_string(count) + " elements in an array with " +
                              std::to_string(room) + " left to fill");
          }
          elements.resize(elements.size() + static_cast<std::size_t>(count),
                          Ref{0, static_cast<std::uint32_t>(elementAt)});
          break;
        }
        case RecordType::BinaryLibrary:
          ReadLibrary();
          break;
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes: {
          // Passing Kind::Car makes a list in this place fail in Expect, which is why the system
          // class record can share the branch.
          Ref ref{ReadObject(type, elementAt, Kind::Car), static_cast<std::uint32_t>(elementAt)};
          links_.push_back({ref, Kind::Car, id});
          elements.push_back(ref);
          break;
        }
        default:
          Unexpected(type, elementAt, "in a DataCars array");
      }
    }
    carArrays_[index] = std::move(elements);
    return id;
  }

  // Depth-first search along the links for a way from one object to another. seen keeps a cycle
  // that misses the target from looping for ever. The edge table is rebuilt on each call, which
  // costs little because CheckLinks calls this just before failing.
  bool Reaches(std::int32_t from, std::int32_t target) const {
    std::unordered_multimap<std::int32_t, std::int32_t> edges;
    for (const Link& link : links_) edges.emplace(link.from, link.ref.id);
    std::vector<std::int32_t> stack{from};
    std::unordered_set<std::int32_t> seen{from};
    while (!stack.empty()) {
      std::int32_t id = stack.back();
      stack.pop_back();
      if (id == target) return true;
      auto [begin, end] = edges.equal_range(id);
      for (auto it = begin; it != end; ++it) {
        if (seen.insert(it->second).second) stack.push_back(it->second);
      }
    }
    return false;
  }

  // Links have the right kind or decoding stops, and the kinds lead one way from the bank down to
  // the flags, so links that pass cannot form a cycle and building needs no guard of its own. A
  // link of the wrong kind gets the cycle message if its target leads back to the holder,
  // otherwise the mismatch message.
  void CheckLinks() const {
    for (const Link& link : links_) {
      const Entry* found = objects_.Find(link.ref.id);
      if (found == nullptr) {
        Fail(link.ref.offset,
             "reference to object " + std::to_string(link.ref.id) + " never resolves");
      }
      if (found->kind != link.expected) {
        const std::string id = std::to_string(link.ref.id);
        if (Reaches(link.ref.id, link.from)) {
          Fail(link.ref.offset, "reference to object " + id + " from object " +
                                    std::to_string(link.from) + " forms a cycle");
        }
        Fail(link.ref.offset, "reference to object " + id + " finds a " + KindName(found->kind) +
                                  " where a " + KindName(link.expected) + " belongs");
      }
    }
  }

  // Building the profile. References are known to resolve to the right kinds by now.
  const Entry& At(const Ref& ref) const { return *objects_.Find(ref.id); }

  // Counts what is copied out, not what is stored. Two hundred cars sharing one list of 1000 flags
  // add 200,000, although the file holds the list once; this is what bounds the cars and flags in
  // the result.
  void Count(std::size_t n, const Ref& ref) {
    elements_ += static_cast<std::int64_t>(n);
    if (elements_ > kMaxDecodedElements) {
      Fail(ref.offset, "the profile holds more than " + std::to_string(kMaxDecodedElements) +
                           " cars and flags");
    }
  }

  // Resolves a list to its backing array and checks that _size fits it. An array of 4 with a _size
  // of 3 passes: callers take the first 3 and ignore the rest. A null array is refused even when
  // _size is 0.
  template <class Array>
  const Array& ItemsOf(const ListObject& list, const Ref& ref, const std::vector<Array>& arrays) {
    if (list.items.id == 0) {
      Fail(list.items.offset, "list " + std::to_string(ref.id) + " has no items array");
    }
    const Array& items = arrays[At(list.items).index];
    if (list.size < 0 || static_cast<std::size_t>(list.size) > items.size()) {
      Fail(list.sizeOffset, "_size " + std::to_string(list.size) + " of list " +
                                std::to_string(ref.id) + " is outside its array of " +
                                std::to_string(items.size()));
    }
    // Counted before the caller copies, so the limit stops the copy.
    Count(static_cast<std::size_t>(list.size), ref);
    return items;
  }

  std::optional<std::vector<bool>> BuildFlags(const Ref& ref) {
    if (ref.id == 0) return std::nullopt;
    const ListObject& list = lists_[At(ref).index];
    const std::vector<bool>& items = ItemsOf(list, ref, flags_);
    return std::vector<bool>(items.begin(), items.begin() + list.size);
  }

  std::optional<std::vector<CarRecord>> BuildCars(const Ref& ref) {
    if (ref.id == 0) return std::nullopt;
    const ListObject& list = lists_[At(ref).index];
    const std::vector<Ref>& items = ItemsOf(list, ref, carArrays_);
    std::vector<CarRecord> cars;
    cars.reserve(static_cast<std::size_t>(list.size));
    // Looks just at the entries below _size. Nulls in the spare tail are passed over, while a null
    // inside the list is a fault, because a vector of CarRecord has no way to hold one.
    for (std::size_t i = 0; i < static_cast<std::size_t>(list.size); ++i) {
      if (items[i].id == 0) {
        Fail(items[i].offset, "car " + std::to_string(i) + " of the list of DataCars is null");
      }
      cars.push_back(BuildCar(items[i]));
    }
    return cars;
  }

  std::string BuildString(const Ref& ref) const {
    // A null string reads as empty: the game treats both alike.
    return ref.id == 0 ? std::string() : strings_[At(ref).index];
  }

  CarRecord BuildCar(const Ref& ref) {
    const CarObject& object = cars_[At(ref).index];
    // Takes the primitives already read, then fills in the members that had to wait, realName and
    // isWheelUnlocked. As this is a copy, two elements that refer to the same car give two
    // separate records.
    CarRecord car = object.record;
    for (std::size_t i = 0; i < kCarMembers.size(); ++i) {
      const auto& m = kCarMembers[i];
      if (m.type == MemberType::String) {
        m.Of<std::string>(car) = BuildString(object.refs[ReadPlan::CarSlot(i)]);
      } else if (m.type == MemberType::BoolList) {
        m.Of<std::optional<std::vector<bool>>>(car) = BuildFlags(object.refs[ReadPlan::CarSlot(i)]);
      }
    }
    return car;
  }

  // Does for the root what BuildCar does for a car. Primitive members came with the copy of
  // record, so the switch lets them fall to the default.
  BankRecord BuildBank(std::size_t index) {
    const BankObject& object = banks_[index];
    BankRecord bank = object.record;
    for (std::size_t i = 0; i < kBankMembers.size(); ++i) {
      const auto& m = kBankMembers[i];
      const Ref& ref = object.refs[ReadPlan::BankSlot(i)];
      switch (m.type) {
        case MemberType::String:
          m.Of<std::string>(bank) = BuildString(ref);
          break;
        case MemberType::BoolList:
          m.Of<std::optional<std::vector<bool>>>(bank) = BuildFlags(ref);
          break;
        case MemberType::BoolArray: {
          auto& flags = m.Of<std::optional<std::vector<bool>>>(bank);
          flags.reset();
          // A bare array has no _size, so it is taken whole, and it counts towards the same limit
          // as the lists. A null one stays nullopt.
          if (ref.id != 0) {
            flags = flags_[At(ref).index];
            Count(flags->size(), ref);
          }
          break;
        }
        case MemberType::CarList:
          m.Of<std::optional<std::vector<CarRecord>>>(bank) = BuildCars(ref);
          break;
        default:
          break;
      }
    }
    return bank;
  }

  Cursor in_;
  ObjectTable objects_;
  // Keyed by the object that declared the class, not by the class, so a class may be declared more
  // than once, with its own member order each time.
  std::unordered_map<std::int32_t, Layout> layouts_;
  std::unordered_set<std::int32_t> libraries_;
  std::vector<Link> links_;
  std::vector<BankObject> banks_;
  std::vector<CarObject> cars_;
  std::vector<ListObject> lists_;
  std::vector<std::vector<bool>> flags_;
  std::vector<std::vector<Ref>> carArrays_;
  std::vector<std::string> strings_;
  // Running total for Count, shared by cars and flags over the whole build.
  std::int64_t elements_ = 0;
};

}  // namespace

// The size is tested before a byte is read. Ref and ListObject keep offsets in 32 bits, so
// kMaxFileBytes must stay within that range for error offsets to be right.
DecodeResult Decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxFileBytes) {
    return DecodeError{"a file of " + std::to_string(bytes.size()) +
                           " bytes exceeds the limit of " + std::to_string(kMaxFileBytes),
                       0};
  }
  try {
    return Reader(bytes).Run();
  } catch (const Failure& failure) {
    return DecodeError{failure.message, failure.offset};
  } catch (const std::bad_alloc&) {
    return DecodeError{"out of memory while reading", 0};
  }
}

}  // namespace vx::nrbf
