/*
 * Reads the argument of a content-authored call and makes the call by name on the target object,
 * logging an error when that cannot be done.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"

namespace vx {

bool FieldCodec<CallArg>::Read(const Json& j, CallArg& v, BindContext& ctx) {
  if (j.is_null())
    v.value = std::monostate{};
  else if (j.is_boolean())
    v.value = j.get<bool>();
  else if (j.is_number_integer())
    v.value = j.get<int>();
  else if (j.is_number())
    v.value = j.get<float>();
  else if (j.is_string())
    v.value = j.get<std::string>();
  else if (j.is_object() && j.contains("ref")) {
    SceneObject* o = ctx.ResolveObject(j);
    if (!o) return false;
    v.value = o;
  } else {
    ctx.Error("an argument is a number, a bool, a string or {\"ref\": \"id\"}");
    return false;
  }
  return true;
}

void UiCall::Invoke(Log& log, const std::string& who, const OpArg& fallback) const {
  if (!target) {
    log.Error(who + ": a listener has no target object");
    return;
  }
  // An empty argument means none was authored. If the fallback is empty too, the operation is
  // called without one.
  const OpArg& a = std::holds_alternative<std::monostate>(arg.value) ? fallback : arg.value;
  bool called = std::holds_alternative<std::monostate>(a) ? target->Call(op) : target->Call(op, a);
  if (!called)
    log.Error(who + ": \"" + target->name() + "\" has no operation \"" + op +
              "\" that takes this argument");
}

}  // namespace vx
