/*
 * Turns JSON into text and rounds the numbers that go into it. Layout hands the root to Put, which
 * calls itself with one level less of depth and one more space of indent until a value is plain,
 * empty, short or out of depth and goes out on one line.
 */
#include "tools/citygen/Json.h"

#include <cmath>

namespace citygen {
namespace {

// A list or object of plain values that fits on a line reads best on that line.
bool Flat(const Json& j) {
  for (const Json& v : j)
    if (v.is_structured()) return false;
  // The 80 bytes cover the value alone, not its indent or its key.
  return j.dump().size() <= 80;
}

void Put(const Json& j, int depth, int indent, std::string& out) {
  const bool container = j.is_structured() && !j.empty();
  if (!container || depth <= 0 || Flat(j)) {
    out += j.dump();
    return;
  }
  const std::string pad(static_cast<std::size_t>(indent + 1), ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    if (j.is_object()) out += Json(it.key()).dump() + ": ";
    Put(it.value(), depth - 1, indent + 1, out);
  }
  out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (j.is_object() ? "}" : "]");
}

}  // namespace

std::string Layout(const Json& j, int depth) {
  std::string out;
  Put(j, depth, 0, out);
  out += "\n";
  return out;
}

double Round(double v, double step) {
  // With step 0.001, 1.23456 is 1234.56 steps, rounds to 1235 and comes back as about 1.235.
  const double r = std::round(v / step) * step;
  return r == 0 ? 0.0 : r;  // no "-0"
}

Json Vec(double x, double y, double z) { return {Round(x), Round(y), Round(z)}; }

Json Rgba(double r, double g, double b, double a) {
  return {Round(r), Round(g), Round(b), Round(a)};
}

}  // namespace citygen
