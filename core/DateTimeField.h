#pragma once
// A profile date-time authored in content as UTC text, the way the time server answers:
//   "lastBonusAcceptTime": "2026-12-22T21:54:06Z"
// It becomes a UTC date-time of the save file; null is the zero date.
#include "engine/content/FieldCodec.h"
#include "platform/nrbf/DateTime.h"

namespace vx {

template <>
struct FieldCodec<nrbf::DateTime> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, nrbf::DateTime& v, BindContext& ctx);
};

}  // namespace vx
