#pragma once
// Small readers for the hand-parsed asset formats (meshes, textures, materials): a member of
// the wrong kind gets an error line and the fallback, never an exception.
#include <string>

#include "engine/content/BindContext.h"
#include "engine/content/Json.h"

namespace vx::json {

inline std::string String(const Json& j, const char* key, std::string fallback, BindContext& ctx) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) {
    ctx.Error(std::string("\"") + key + "\" must be a string");
    return fallback;
  }
  return j[key].get<std::string>();
}

inline float Number(const Json& j, const char* key, float fallback, BindContext& ctx) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) {
    ctx.Error(std::string("\"") + key + "\" must be a number");
    return fallback;
  }
  return j[key].get<float>();
}

inline int Whole(const Json& j, const char* key, int fallback, int lo, int hi, BindContext& ctx) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number_integer()) {
    ctx.Error(std::string("\"") + key + "\" must be a whole number");
    return fallback;
  }
  long long v = j[key].get<long long>();
  if (v < lo || v > hi) {
    ctx.Error(std::string("\"") + key + "\" must lie in " + std::to_string(lo) + ".." +
              std::to_string(hi));
    return v < lo ? lo : hi;
  }
  return static_cast<int>(v);
}

}  // namespace vx::json
