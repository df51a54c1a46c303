#pragma once
// Reads a save file written by us or by the format's reference serialiser. Written for
// untrusted bytes: it builds only the DataBank, DataCars and list shapes, checks every length,
// count, id and reference before use, and reports the first fault with its byte offset. It
// never throws for bad input.
#include <cstdint>
#include <span>

#include "platform/nrbf/DecodeResult.h"

namespace vx::nrbf {

DecodeResult Decode(std::span<const std::uint8_t> bytes);

}  // namespace vx::nrbf
