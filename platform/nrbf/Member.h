#pragma once
// One member of a saved class as the file names and types it, bound to the field of the plain
// record that holds its value. The member tables drive the writer, the reader and the JSON
// mapping alike, so the 61 member names are written down exactly once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/nrbf/DateTime.h"

namespace vx::nrbf {

struct CarRecord;

// How a member is encoded in the file.
enum class MemberType : std::uint8_t {
  Bool,       // primitive Boolean
  Int32,      // primitive Int32
  Single,     // primitive Single
  DateTime,   // primitive DateTime
  String,     // string object, null read as empty
  BoolArray,  // Boolean[] or null
  BoolList,   // generic list of Boolean or null
  CarList,    // generic list of DataCars or null
};

template <class Record>
struct Member {
  using BoolVector = std::optional<std::vector<bool>>;
  using CarVector = std::optional<std::vector<CarRecord>>;
  using Field =
      std::variant<bool Record::*, std::int32_t Record::*, float Record::*, std::string Record::*,
                   BoolVector Record::*, CarVector Record::*, nrbf::DateTime Record::*>;

  std::string_view name;
  MemberType type;
  Field field;

  template <class T>
  T& Of(Record& record) const {
    return record.*std::get<T Record::*>(field);
  }
  template <class T>
  const T& Of(const Record& record) const {
    return record.*std::get<T Record::*>(field);
  }
};

}  // namespace vx::nrbf
