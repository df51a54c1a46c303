/*
 * Turns a class's static Describe into data that can be used by name at run time. AddComponent and
 * AddAsset create a TypeDesc, store its factories and casts, then run Describe with a TypeBuilder
 * that fills in fields and operations. Each operation becomes a callable that converts OpArg
 * values to the method's parameter types before calling it. The registry owns the descriptions,
 * and both lookup maps point into them.
 */
#pragma once
// Every component and asset type that content can name is described here once: its name, its
// bindable fields and its operations that buttons, scripts and other components call by name.
//
//   struct VX_Wheel : Component {
//     SceneObject* rim = nullptr;
//     void ChangeRimSize(int index);
//     template <class B> static void Describe(B& t) {
//       t.field("rim", &VX_Wheel::rim);
//       t.op("ChangeRimSize", &VX_Wheel::ChangeRimSize);
//     }
//   };
//   registry.AddComponent<VX_Wheel>("VX_Wheel");
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/content/OpArg.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace vx {

class Log;

struct OpDesc {
  std::string name;
  int arity = 0;
  // False when the arguments do not fit (the reason goes to the log).
  std::function<bool(Component&, std::span<const OpArg>, Log&)> call;
};

struct TypeDesc {
  std::string name;
  std::type_index type = typeid(void);
  bool isAsset = false;
  // Mask of Component::Calls bits: a type overriding OnFrame and OnAfterFrame has 1 | 4 = 5.
  unsigned calls = 0;
  std::function<std::unique_ptr<Component>()> makeComponent;
  std::function<std::unique_ptr<Component>(const Component&)> cloneComponent;  // may be empty
  std::function<std::shared_ptr<Asset>()> makeAsset;
  std::function<void*(void*)> self;  // Component* or Asset* to the described object
  std::vector<FieldDesc> fields;
  std::vector<OpDesc> ops;

  const FieldDesc* FindField(std::string_view n) const;
  const OpDesc* FindOp(std::string_view n) const;
};

namespace detail {
template <class A>
bool ConvertArg(const OpArg& in, A& out);
bool ArgMismatch(Log& log, std::string_view op, int index);
}  // namespace detail

template <class T>
class TypeBuilder : public Fields<T> {
 public:
  explicit TypeBuilder(TypeDesc& desc) : Fields<T>(desc.fields), desc_(desc) {}

  template <class C, class R, class... A>
  TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
    // C may be a base of T, so inherited methods can be described too.
    static_assert(std::is_base_of_v<C, T>, "operation of another type");
    OpDesc d;
    d.name = name;
    d.arity = sizeof...(A);
    d.call = [fn, name](Component& c, std::span<const OpArg> args, Log& log) {
      // The cast is unchecked, so the component must really be a T. TypeRegistry::Call ensures
      // this by looking the description up by the component's dynamic type.
      return Invoke(static_cast<T&>(c), fn, name, args, log, std::index_sequence_for<A...>{});
    };
    desc_.ops.push_back(std::move(d));
    return *this;
  }

 private:
  template <class C, class R, class... A, std::size_t... I>
  static bool Invoke(T& self, R (C::*fn)(A...), const std::string& name,
                     std::span<const OpArg> args, Log& log, std::index_sequence<I...>) {
    // Surplus arguments are ignored: a method with two parameters given three uses the first two.
    if (args.size() < sizeof...(A)) return detail::ArgMismatch(log, name, -1);
    // Decayed types give each argument storage of its own, so a const std::string& parameter binds
    // to a std::string held here for the length of the call.
    std::tuple<std::decay_t<A>...> converted;
    // Conversion runs left to right and stops at the first misfit, so a single argument is
    // reported and the method is not called with a half-converted set.
    bool ok = true;
    ((ok = ok && (detail::ConvertArg(args[I], std::get<I>(converted)) ||
                  detail::ArgMismatch(log, name, static_cast<int>(I)))),
     ...);
    if (!ok) return false;
    (self.*fn)(std::get<I>(converted)...);
    return true;
  }
  TypeDesc& desc_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeDesc& AddComponent(std::string name) {
    TypeDesc& d = Add(std::move(name), typeid(T));
    d.calls = Component::CallsOf<T>();
    d.makeComponent = [] { return std::make_unique<T>(); };
    // For a type that cannot be copied the function stays empty, and Engine::CloneDetached logs an
    // error and leaves that component out of the copy.
    if constexpr (std::is_copy_constructible_v<T>)
      d.cloneComponent = [](const Component& c) {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    // The pointer must have started as a Component*. Going back through that type lets the
    // compiler adjust the address when the base does not sit at the start of T.
    d.self = [](void* p) -> void* { return static_cast<T*>(static_cast<Component*>(p)); };
    Describe<T>(d);
    return d;
  }
  template <class T>
  TypeDesc& AddAsset(std::string name) {
    TypeDesc& d = Add(std::move(name), typeid(T));
    d.isAsset = true;
    d.makeAsset = [] { return std::make_shared<T>(); };
    d.self = [](void* p) -> void* { return static_cast<T*>(static_cast<Asset*>(p)); };
    Describe<T>(d);
    return d;
  }

  // A name for a type that content does not build by fields (it shows in error lines).
  void Name(std::type_index type, std::string name) { names_[type] = std::move(name); }

  const TypeDesc* Find(std::string_view name) const;
  const TypeDesc* Find(std::type_index type) const;
  const TypeDesc* Of(const Component& c) const { return Find(std::type_index(typeid(c))); }
  std::string NameOf(std::type_index type) const;

  // Calls an operation on a component by name; false when it has none or the args do not fit.
  bool Call(Component& c, std::string_view op, std::span<const OpArg> args, Log& log) const;

 private:
  TypeDesc& Add(std::string name, std::type_index type);
  template <class T>
  static void Describe(TypeDesc& d) {
    // A type without a matching Describe is still registered, with no fields or operations.
    if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) {
      TypeBuilder<T> b(d);
      T::Describe(b);
    }
  }
  // Owns the descriptions; the raw pointers in the two maps below stay valid because entries are
  // not removed.
  std::vector<std::unique_ptr<TypeDesc>> types_;
  std::unordered_map<std::string, TypeDesc*> byName_;
  std::unordered_map<std::type_index, TypeDesc*> byType_;
  std::unordered_map<std::type_index, std::string> names_;
};

namespace detail {
template <class A>
bool ConvertArg(const OpArg& in, A& out) {
  // Tested before the integral branch because bool is an integral type as well; here any nonzero
  // int becomes true.
  if constexpr (std::is_same_v<A, bool>) {
    if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
    if (auto* i = std::get_if<int>(&in)) return out = *i != 0, true;
    return false;
  } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
    if (auto* i = std::get_if<int>(&in)) return out = static_cast<A>(*i), true;
    // The fraction is cut off toward zero: 2.9 becomes 2 and -2.9 becomes -2 for an int parameter.
    if (auto* f = std::get_if<float>(&in)) return out = static_cast<A>(*f), true;
    return false;
  } else if constexpr (std::is_floating_point_v<A>) {
    if (auto* f = std::get_if<float>(&in)) return out = static_cast<A>(*f), true;
    if (auto* i = std::get_if<int>(&in)) return out = static_cast<A>(*i), true;
    return false;
  } else if constexpr (std::is_same_v<A, std::string>) {
    if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
    return false;
  } else if constexpr (std::is_same_v<A, SceneObject*>) {
    if (auto* o = std::get_if<SceneObject*>(&in)) return out = *o, true;
    // An empty argument counts as a null object; any other kind is a misfit.
    return std::holds_alternative<std::monostate>(in) ? (out = nullptr, true) : false;
  } else if constexpr (std::is_pointer_v<A> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<A>>) {
    if (auto* o = std::get_if<SceneObject*>(&in)) {
      out = *o ? (*o)->template Get<std::remove_pointer_t<A>>() : nullptr;
      // A null object passes as a null component, but an object that lacks the component is a
      // misfit, so the method is not called.
      return *o == nullptr || out != nullptr;
    }
    return false;
  } else {
    // The condition depends on A, so it fails only when an operation with an unsupported parameter
    // type is described.
    static_assert(sizeof(A) == 0, "operations take int, float, bool, string or object arguments");
  }
}
}  // namespace detail

}  // namespace vx
