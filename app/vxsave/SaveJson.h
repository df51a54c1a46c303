#pragma once
// The profile as JSON, for people who look into or mend a save file. Keys are the record's
// member names in file order; lists and arrays are JSON arrays or null; floats are the shortest
// text that reads back to the same 32-bit value ("NaN", "Infinity" and "-Infinity" as strings,
// since JSON has no such numbers); the date-time is {"ticks": N, "kind": K}.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/nrbf/BankRecord.h"

namespace vx::savejson {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ToJson(const nrbf::BankRecord& bank);

// Members left out keep the starting profile's values (a car's: zero, false, empty). Throws
// JsonError naming the member for text that is not JSON, an unknown member, or a value of the
// wrong type or out of range.
nrbf::BankRecord FromJson(std::string_view text);

}  // namespace vx::savejson
