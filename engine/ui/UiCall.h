#pragma once
// A by-name call that content wires to a button or a slider:
//   {"target": "menu", "op": "ShowScreen", "arg": 2}
// It calls the operation `op` on the first component of the target object that has one
// (SceneObject::Call). `arg` is optional: a number, a bool, a string, or {"ref": "id"} for an
// object of the same file.
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/content/OpArg.h"
#include "engine/core/SceneObject.h"

namespace vx {

struct CallArg {
  OpArg value;
};

template <>
struct FieldCodec<CallArg> {
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, CallArg& v, BindContext& ctx);
  static void Remap(CallArg& v, const Remapper& r) {
    if (auto* o = std::get_if<SceneObject*>(&v.value)) *o = r.Map(*o);
  }
};

struct UiCall {
  SceneObject* target = nullptr;
  std::string op;
  CallArg arg;

  // Calls the operation with the authored argument, or with `fallback` when none is authored.
  // A missing target or operation is an error line naming `who`.
  void Invoke(Log& log, const std::string& who, const OpArg& fallback = {}) const;

  static void Describe(Fields<UiCall>& f) {
    f.field("target", &UiCall::target).field("op", &UiCall::op).field("arg", &UiCall::arg);
  }
};

}  // namespace vx
