/*
 * Keeps the type descriptions and finds them by content name or by C++ type. Call goes from a
 * component's dynamic type to its TypeDesc, then to the named OpDesc, whose stored callable checks
 * the arguments and runs the method. An unknown type or operation gives null or false without a
 * log line.
 */
#include "engine/content/TypeRegistry.h"

#include "engine/core/Log.h"

namespace vx {

const FieldDesc* TypeDesc::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpDesc* TypeDesc::FindOp(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

TypeDesc& TypeRegistry::Add(std::string name, std::type_index type) {
  auto d = std::make_unique<TypeDesc>();
  d->name = name;
  d->type = type;
  // The reference outlives growth of types_, because the vector moves the owning pointers and not
  // the descriptions themselves.
  TypeDesc& ref = *d;
  byName_[name] = &ref;
  byType_[type] = &ref;
  types_.push_back(std::move(d));
  return ref;
}

const TypeDesc* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
  if (const TypeDesc* d = Find(type)) return d->name;
  auto it = names_.find(type);
  return it != names_.end() ? it->second : std::string(type.name());
}

bool TypeRegistry::Call(Component& c, std::string_view op, std::span<const OpArg> args,
                        Log& log) const {
  const TypeDesc* d = Of(c);
  const OpDesc* o = d ? d->FindOp(op) : nullptr;
  if (!o) return false;
  return o->call(c, args, log);
}

// The index counts from 0, so index 0 is reported as argument 1; a negative one means too few. The
// constant false lets callers return it directly.
bool detail::ArgMismatch(Log& log, std::string_view op, int index) {
  if (index < 0)
    log.Error("operation " + std::string(op) + ": too few arguments");
  else
    log.Error("operation " + std::string(op) + ": argument " + std::to_string(index + 1) +
              " has the wrong type");
  return false;
}

}  // namespace vx
