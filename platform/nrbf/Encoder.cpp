/*
 * Turns a profile record into the bytes of a save file. Encode runs one GraphWriter, which writes
 * the stream header, the library record and the root object, then works through a queue of the
 * lists, arrays and cars met on the way. One counter supplies every id, so the order of calls
 * decides the numbering and must not change. Values that break the shared limits raise an
 * exception.
 */
#include "platform/nrbf/Encoder.h"

#include <stdexcept>
#include <string>

#include "platform/nrbf/ByteWriter.h"
#include "platform/nrbf/Format.h"
#include "platform/nrbf/Limits.h"
#include "platform/nrbf/Utf8.h"
#include "platform/nrbf/WireType.h"

namespace vx::nrbf {

namespace {

using Flags = std::vector<bool>;
using Cars = std::vector<CarRecord>;

[[noreturn]] void Refuse(const std::string& why) {
  throw std::invalid_argument("cannot encode profile: " + why);
}

// Writes the object graph breadth first, as the reference serialiser does: an object gets its
// id when first referenced and is written after everything queued before it; strings are
// written in place; the second and later objects of a class reuse the first one's metadata.
class GraphWriter {
 public:
  GraphWriter(std::vector<std::uint8_t>& out, std::string_view library)
      : out_(out), library_(library) {}

  // Call it once per writer, since the ids, the queue and the element count are not reset. The
  // queue holds pointers into `bank`, which must stay unchanged until this returns.
  void Write(const BankRecord& bank) {
    // The library name also sits inside the list of DataCars' type name, where a bracket
    // would end the generic argument early.
    if (library_.find(']') != std::string_view::npos) Refuse("library name holds ']'");
    // Checking the full list name covers the library name inside it. The wrapping adds 47 bytes,
    // so with the cap of 4096 the library name may take at most 4049.
    CheckString(CarListClass(library_), "library name");
    // The root takes id 1 before the library takes 2, so the first string or list in the bank gets
    // 3.
    const std::int32_t root = nextId_++;
    out_.U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    out_.I32(root);
    out_.I32(-1);  // header id, as the reference writes it
    // Format version 1.0, major number before minor.
    out_.I32(1);
    out_.I32(0);

    libraryId_ = nextId_++;
    out_.U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    out_.I32(libraryId_);
    out_.String(library_);

    WriteClassMetadata(root, kBankClass, kBankMembers);
    WriteValues(bank, kBankMembers);
    // Writing an object may queue more, which moves the queue: take each entry by value.
    for (std::size_t i = 0; i < queue_.size(); ++i) WriteQueued(queue_[i]);
    out_.U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
  }

 private:
  // A list and its backing array are separate objects in the file but share one vector here, so
  // both entries carry the same pointer.
  enum class Kind { CarList, BoolList, CarArray, BoolArray, Car };
  struct Queued {
    Kind kind;
    std::int32_t id;
    // Has no type of its own: WriteQueued casts it according to `kind`, so the two must agree.
    const void* data;
  };

  // Hands out the id now and leaves the bytes for later. The caller writes a reference to that id
  // at once, ahead of the object itself.
  std::int32_t Enqueue(Kind kind, const void* data) {
    std::int32_t id = nextId_++;
    queue_.push_back({kind, id, data});
    return id;
  }

  void Reference(std::int32_t id) {
    out_.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
    out_.I32(id);
  }

  void Null() { out_.U8(static_cast<std::uint8_t>(RecordType::ObjectNull)); }

  // Called once per list or array member, and not again for a list's backing array, so nothing
  // counts twice. The per-member cap also keeps the later casts of sizes to 32 bits lossless.
  void CountElements(std::size_t n, std::int32_t cap, const char* what) {
    if (n > static_cast<std::size_t>(cap)) {
      Refuse(std::string(what) + " holds " + std::to_string(n) + " elements, more than " +
             std::to_string(cap));
    }
    // The total spans the whole profile: sixteen flag lists of 65536 reach 1048576 exactly and
    // pass, and one more element is refused.
    elements_ += static_cast<std::int64_t>(n);
    if (elements_ > kMaxDecodedElements) Refuse("more cars and flags than a reader accepts");
  }

  static void CheckString(std::string_view text, std::string_view what) {
    if (text.size() > static_cast<std::size_t>(kMaxStringBytes)) {
      Refuse(std::string(what) + " is longer than " + std::to_string(kMaxStringBytes) + " bytes");
    }
    if (FindInvalidUtf8(text) != std::string_view::npos) {
      Refuse(std::string(what) + " is not valid UTF-8");
    }
  }

  // The record goes column by column: all the names, then all the type bytes, then the extra type
  // details, each in table order. WriteValues must follow with the same table, because the values
  // carry no names.
  template <std::size_t N, class Record>
  void WriteClassMetadata(std::int32_t id, std::string_view name,
                          const std::array<Member<Record>, N>& members) {
    out_.U8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    out_.I32(id);
    out_.String(name);
    out_.I32(static_cast<std::int32_t>(N));
    for (const auto& m : members) out_.String(m.name);
    for (const auto& m : members) out_.U8(static_cast<std::uint8_t>(WireTypeOf(m.type).binary));
    // Only some types need details here: a list gives its class name, a primitive or primitive
    // array its element code, and the rest add nothing.
    for (const auto& m : members) {
      WireType wire = WireTypeOf(m.type);
      if (m.type == MemberType::BoolList) {
        out_.String(kBoolListClass);
      } else if (m.type == MemberType::CarList) {
        out_.String(CarListClass(library_));
      } else if (wire.binary == BinaryType::Primitive ||
                 wire.binary == BinaryType::PrimitiveArray) {
        out_.U8(static_cast<std::uint8_t>(wire.primitive));
      }
    }
    out_.I32(libraryId_);
  }

  // Primitives and strings go in place, while lists and arrays leave a reference or a null record.
  // A table entry whose type disagrees with its field makes Of throw std::bad_variant_access.
  template <std::size_t N, class Record>
  void WriteValues(const Record& record, const std::array<Member<Record>, N>& members) {
    for (const auto& m : members) {
      switch (m.type) {
        case MemberType::Bool:
          out_.Bool(m.template Of<bool>(record));
          break;
        case MemberType::Int32:
          out_.I32(m.template Of<std::int32_t>(record));
          break;
        case MemberType::Single:
          out_.F32(m.template Of<float>(record));
          break;
        case MemberType::DateTime:
          WriteDateTime(m.template Of<DateTime>(record), m.name);
          break;
        case MemberType::String: {
          const std::string& text = m.template Of<std::string>(record);
          CheckString(text, m.name);
          out_.U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
          // A string uses up an id though nothing here refers to it again; equal strings are
          // written out each time under new ids.
          out_.I32(nextId_++);
          out_.String(text);
          break;
        }
        case MemberType::BoolArray: {
          const auto& flags = m.template Of<std::optional<Flags>>(record);
          // An absent array and an empty one stay distinct: absent gives a null record, empty a
          // reference to an array of length 0.
          if (!flags) {
            Null();
          } else {
            CountElements(flags->size(), kMaxBoolArrayLength, "a flag array");
            Reference(Enqueue(Kind::BoolArray, &*flags));
          }
          break;
        }
        case MemberType::BoolList: {
          const auto& flags = m.template Of<std::optional<Flags>>(record);
          if (!flags) {
            Null();
          } else {
            CountElements(flags->size(), kMaxBoolArrayLength, "a flag list");
            Reference(Enqueue(Kind::BoolList, &*flags));
          }
          break;
        }
        case MemberType::CarList: {
          const auto& cars = m.template Of<std::optional<Cars>>(record);
          if (!cars) {
            Null();
          } else {
            CountElements(cars->size(), kMaxCarArrayLength, "the car list");
            Reference(Enqueue(Kind::CarList, &*cars));
          }
          break;
        }
      }
    }
  }

  void WriteDateTime(const DateTime& time, std::string_view name) {
    if (time.ticks < 0 || time.ticks > kMaxDateTimeTicks || time.kind < 0 || time.kind > 3) {
      Refuse(std::string(name) + " is not a representable date-time");
    }
    // Ticks fill the low 62 bits and kind the top two, so kind 1 with zero ticks gives
    // 0x4000000000000000. The check above keeps negative ticks from spilling into the kind bits.
    out_.U64(static_cast<std::uint64_t>(time.ticks) | static_cast<std::uint64_t>(time.kind) << 62);
  }

  // `metadata` is the caller's field for this kind of list: 0 until the first such list is
  // written, then that list's id, which later lists name instead of repeating the layout.
  void WriteListHeader(std::int32_t id, Kind kind, std::int32_t& metadata) {
    if (metadata != 0) {
      out_.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
      out_.I32(id);
      out_.I32(metadata);
      return;
    }
    metadata = id;
    out_.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    out_.I32(id);
    out_.String(kind == Kind::CarList ? CarListClass(library_) : std::string(kBoolListClass));
    out_.I32(3);
    out_.String("_items");
    out_.String("_size");
    out_.String("_version");
    // The three type bytes come first, then their details in the same order: the array's class and
    // library, or its Boolean code, and then Int32 twice for the two counts.
    if (kind == Kind::CarList) {
      out_.U8(static_cast<std::uint8_t>(BinaryType::Class));
      out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
      out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
      out_.String(kCarArrayClass);
      out_.I32(libraryId_);
    } else {
      out_.U8(static_cast<std::uint8_t>(BinaryType::PrimitiveArray));
      out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
      out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
      out_.U8(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    }
    out_.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    out_.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
  }

  // Our lists hold exactly their elements, as if filled one Add at a time from empty.
  void WriteListCounts(std::size_t size) {
    out_.I32(static_cast<std::int32_t>(size));  // _size
    out_.I32(static_cast<std::int32_t>(size));  // _version
  }

  void WriteQueued(Queued item) {
    switch (item.kind) {
      case Kind::CarList: {
        const auto& cars = *static_cast<const Cars*>(item.data);
        WriteListHeader(item.id, Kind::CarList, carListMetadata_);
        // An empty car list still queues an array of its own, unlike an empty flag list.
        Reference(Enqueue(Kind::CarArray, &cars));
        WriteListCounts(cars.size());
        break;
      }
      case Kind::BoolList: {
        const auto& flags = *static_cast<const Flags*>(item.data);
        WriteListHeader(item.id, Kind::BoolList, boolListMetadata_);
        if (!flags.empty()) {
          Reference(Enqueue(Kind::BoolArray, &flags));
        } else {
          // Every empty list shares the one empty array, as lists made empty do.
          if (emptyFlags_ == 0) emptyFlags_ = Enqueue(Kind::BoolArray, &flags);
          Reference(emptyFlags_);
        }
        WriteListCounts(flags.size());
        break;
      }
      case Kind::CarArray: {
        const auto& cars = *static_cast<const Cars*>(item.data);
        out_.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
        out_.I32(item.id);
        out_.U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
        out_.I32(1);  // rank
        out_.I32(static_cast<std::int32_t>(cars.size()));
        out_.U8(static_cast<std::uint8_t>(BinaryType::Class));
        out_.String(kCarClass);
        out_.I32(libraryId_);
        // Queues every car before any is written, so their ids are consecutive: with 20 as the
        // next id, three cars get 20, 21 and 22, and their strings come later.
        for (const CarRecord& car : cars) Reference(Enqueue(Kind::Car, &car));
        break;
      }
      case Kind::BoolArray: {
        const auto& flags = *static_cast<const Flags*>(item.data);
        out_.U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
        out_.I32(item.id);
        out_.I32(static_cast<std::int32_t>(flags.size()));
        out_.U8(static_cast<std::uint8_t>(PrimitiveType::Boolean));
        for (bool flag : flags) out_.Bool(flag);
        break;
      }
      case Kind::Car: {
        const auto& car = *static_cast<const CarRecord*>(item.data);
        // The first car written carries the full class layout; the others name its id and go
        // straight to their values.
        if (carMetadata_ == 0) {
          carMetadata_ = item.id;
          WriteClassMetadata(item.id, kCarClass, kCarMembers);
        } else {
          out_.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
          out_.I32(item.id);
          out_.I32(carMetadata_);
        }
        WriteValues(car, kCarMembers);
        break;
      }
    }
  }

  ByteWriter out_;
  std::string_view library_;
  // Starts at 1, which leaves 0 free to mean "not written yet" in the fields below.
  std::int32_t nextId_ = 1;
  std::int32_t libraryId_ = 0;
  // Entries are never removed; Write walks it by index while it grows.
  std::vector<Queued> queue_;
  std::int32_t carMetadata_ = 0;
  std::int32_t carListMetadata_ = 0;
  std::int32_t boolListMetadata_ = 0;
  std::int32_t emptyFlags_ = 0;
  std::int64_t elements_ = 0;
};

}  // namespace

// The reserved size is only a guess, 3584 bytes for ten cars, and the buffer grows past it if
// needed. When a check throws, the partial output is dropped with `out`.
std::vector<std::uint8_t> Encode(const BankRecord& bank, std::string_view library) {
  std::vector<std::uint8_t> out;
  out.reserve(1024 + (bank.cars ? bank.cars->size() * 256 : 0));
  GraphWriter(out, library).Write(bank);
  return out;
}

}  // namespace vx::nrbf
