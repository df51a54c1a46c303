#pragma once
// JSON as the generator writes it: members in the order they were set, and a layout that keeps
// the top of a file readable while long lists of numbers and small objects stay on one line.
#include <nlohmann/json.hpp>
#include <string>

namespace citygen {

using Json = nlohmann::ordered_json;

// Indents containers down to `depth` levels and writes deeper ones on a single line.
std::string Layout(const Json& j, int depth);
// Metres and colours rounded to what the content needs, so the files read well and
// regenerate byte for byte.
double Round(double v, double step = 0.001);
Json Vec(double x, double y, double z);
Json Rgba(double r, double g, double b, double a = 1);

}  // namespace citygen
