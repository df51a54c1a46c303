#pragma once
// An argument of a by-name operation: what a button, a script or another component passes.
#include <string>
#include <variant>

namespace vx {

class SceneObject;

using OpArg = std::variant<std::monostate, int, float, bool, std::string, SceneObject*>;

}  // namespace vx
