/*
 * Appends records to one byte buffer through chained calls, each adding its bytes at the end.
 * Nothing is checked: ids, counts, order and references are the caller's to get right or
 * deliberately wrong. A stream normally runs header, library, objects, end. Class and list
 * metadata must be followed at once by the member values in the declared order, and a car array's
 * header by its elements.
 */
#pragma once
// Writes record streams by hand, for layouts our writer never produces but the format allows,
// and for faults. Metadata comes from the codec's member tables; values are given per case.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/BankRecord.h"
#include "platform/nrbf/Format.h"
#include "platform/nrbf/WireType.h"

namespace vx::nrbf::testing {

class StreamBuilder {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Also built into the car list's class name by the metadata methods, whatever name is passed to
  // Library.
  static constexpr std::string_view kLibrary = "Some.Build, Version=9.9.9.9, Culture=neutral";

  StreamBuilder& U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // Copies the host's byte order, which on a little-endian machine is the order the format uses: 2
  // becomes 02 00 00 00.
  StreamBuilder& I32(std::int32_t v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    bytes_.insert(bytes_.end(), raw, raw + 4);
    return *this;
  }
  // The length goes first, seven bits per byte with the low group leading and the high bit set
  // while more follow: 300 becomes AC 02. The loop runs at least once, so empty text still writes
  // a zero length.
  StreamBuilder& Str(std::string_view text) {
    std::uint32_t n = static_cast<std::uint32_t>(text.size());
    do {
      U8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  StreamBuilder& Record(RecordType type) { return U8(static_cast<std::uint8_t>(type)); }

  // The root is the id of the object the reader returns. The last two numbers are the format
  // version, 1.0.
  StreamBuilder& Header(std::int32_t root) {
    return Record(RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(1).I32(0);
  }
  StreamBuilder& Library(std::int32_t id, std::string_view name = kLibrary) {
    return Record(RecordType::BinaryLibrary).I32(id).Str(name);
  }
  StreamBuilder& End() { return Record(RecordType::MessageEnd); }

  // Member values that are objects.
  StreamBuilder& Ref(std::int32_t id) { return Record(RecordType::MemberReference).I32(id); }
  StreamBuilder& Null() { return Record(RecordType::ObjectNull); }
  // A string that is an object with its own id, unlike Str, which writes bare text for names.
  StreamBuilder& String(std::int32_t id, std::string_view text) {
    return Record(RecordType::BinaryObjectString).I32(id).Str(text);
  }

  // A DataBank or DataCars class record's metadata, members in the given order.
  template <class R, std::size_t N>
  StreamBuilder& ClassMetadata(std::int32_t id, std::string_view name,
                               const std::array<Member<R>, N>& members,
                               const std::vector<std::size_t>& order, std::int32_t library) {
    // The order lists positions in the member table, so a case can rearrange members or leave some
    // out. Names, type bytes and extra type details form three separate runs, each in this same
    // order.
    Record(RecordType::ClassWithMembersAndTypes).I32(id).Str(name);
    I32(static_cast<std::int32_t>(order.size()));
    for (std::size_t i : order) Str(members[i].name);
    for (std::size_t i : order) U8(static_cast<std::uint8_t>(WireTypeOf(members[i].type).binary));
    for (std::size_t i : order) {
      const auto& m = members[i];
      if (m.type == MemberType::BoolList) {
        Str(kBoolListClass);
      } else if (m.type == MemberType::CarList) {
        // Lists name their class and other members add a primitive type byte, but a string adds
        // nothing; a stray byte for it would shift the rest.
        Str(CarListClass(kLibrary));
      } else if (m.type != MemberType::String) {
        U8(static_cast<std::uint8_t>(WireTypeOf(m.type).primitive));
      }
    }
    return I32(library);
  }

  // The caller adds three values next: a reference to the flags, the size and the version. As a
  // system class it ends without a library id.
  StreamBuilder& BoolListMetadata(std::int32_t id) {
    Record(RecordType::SystemClassWithMembersAndTypes).I32(id).Str(kBoolListClass).I32(3);
    Str("_items").Str("_size").Str("_version").U8(7).U8(0).U8(0);
    return U8(1).U8(8).U8(8);
  }
  StreamBuilder& CarListMetadata(std::int32_t id, std::int32_t library) {
    Record(RecordType::SystemClassWithMembersAndTypes).I32(id).Str(CarListClass(kLibrary)).I32(3);
    Str("_items").Str("_size").Str("_version").U8(4).U8(0).U8(0);
    // The items are an array of a class from a library, so its name and library id take the place
    // of the single type byte used for flags.
    return Str(kCarArrayClass).I32(library).U8(8).U8(8);
  }
  // Reuses the layout declared by an earlier object, whose id is the second argument; only the
  // values follow.
  StreamBuilder& ClassWithId(std::int32_t id, std::int32_t metadata) {
    return Record(RecordType::ClassWithId).I32(id).I32(metadata);
  }
  StreamBuilder& Flags(std::int32_t id, std::initializer_list<std::uint8_t> values) {
    return Flags(id, std::vector<std::uint8_t>(values));
  }
  // Takes raw bytes rather than bools, so a case can also write a value other than 0 or 1.
  StreamBuilder& Flags(std::int32_t id, const std::vector<std::uint8_t>& values) {
    Record(RecordType::ArraySinglePrimitive).I32(id).I32(static_cast<std::int32_t>(values.size()));
    U8(1);
    bytes_.insert(bytes_.end(), values.begin(), values.end());
    return *this;
  }
  // The header of a DataCars array; its elements follow.
  StreamBuilder& CarArray(std::int32_t id, std::int32_t length, std::int32_t library) {
    // The length must equal the number of elements that follow, counting each null in a run.
    Record(RecordType::BinaryArray).I32(id).U8(0).I32(1).I32(length).U8(4);
    return Str(kCarClass).I32(library);
  }

  // Read before a field is appended, this is the offset that field will have.
  std::size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Member positions in file order, for ClassMetadata.
inline std::vector<std::size_t> InOrder(std::size_t n) {
  // For n = 3 this gives {0, 1, 2}; a case that wants another layout can permute or shorten it.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  return order;
}

}  // namespace vx::nrbf::testing
