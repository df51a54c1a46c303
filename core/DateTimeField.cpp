/*
 * Reads a date-time field from JSON: null gives the default value, UTC text becomes ticks, and
 * anything else reports an error and leaves the field as it was.
 */
#include "core/DateTimeField.h"

#include "platform/time/TimeText.h"

namespace vx {

bool FieldCodec<nrbf::DateTime>::Read(const Json& j, nrbf::DateTime& v, BindContext& ctx) {
  if (j.is_null()) {
    v = {};
    return true;
  }
  if (!j.is_string()) {
    ctx.Error("a date-time is UTC text such as \"2026-12-22T21:54:06Z\"");
    return false;
  }
  const ParsedTime parsed = ParseTimeText(j.get<std::string>());
  if (!parsed.ok) {
    ctx.Error("not a date-time: " + parsed.error);
    return false;
  }
  v = {parsed.time.ticks, 1};  // kind 1: UTC, as the network clock gives it
  return true;
}

}  // namespace vx
