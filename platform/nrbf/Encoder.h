#pragma once
// Writes a profile as one MS-NRBF DataBank record, laid out the way the format's reference
// serialiser lays out the same object graph (same record order, ids and metadata reuse), so
// the reference reader reads our files and a starting profile comes out byte for byte alike.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/nrbf/BankRecord.h"

namespace vx::nrbf {

// The library record our files name as the home of DataBank and DataCars.
inline constexpr std::string_view kGameLibrary =
    "VXDrive, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Throws std::invalid_argument when the record holds what the reader would refuse (a string
// that is not UTF-8 or longer than kMaxStringBytes, a list past its cap, a date-time out of
// range), so we never write a save file we cannot read back.
std::vector<std::uint8_t> Encode(const BankRecord& bank, std::string_view library = kGameLibrary);

}  // namespace vx::nrbf
