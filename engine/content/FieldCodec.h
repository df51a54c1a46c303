/*
 * Maps C++ member types to the code that reads them from JSON and redirects their pointers after a
 * copy, chosen at compile time by specialising FieldCodec. A type's Describe calls Fields::field
 * for its members; each call wraps the member pointer and its codec in a type-erased FieldDesc,
 * and ReadFields and RemapFields later run those over a void pointer to the object. Codecs for
 * lists, optionals and arrays call the codec of their element type and take kHasRefs from it,
 * which decides whether a remap function is made.
 */
#pragma once
// How each kind of bindable field is read from content and remapped when a tree is copied.
// Every kind has a FieldCodec<T> with
//   static bool Read(const Json&, T&, BindContext&);   false (after an error line) on bad input
//   static void Remap(T&, const Remapper&);            references into a copied tree
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace vx {

// One member of a described type with its C++ type erased. The self passed in must point to the
// very type whose Fields built the entry, since the functions cast it straight back.
struct FieldDesc {
  std::string name;
  std::function<bool(void* self, const Json&, BindContext&)> read;
  std::function<void(void* self, const Remapper&)> remap;  // empty when it holds no references
};

// Left undefined, so binding a member of an unsupported type fails to compile. The second
// parameter is there for the enable_if conditions below.
template <class T, class = void>
struct FieldCodec;

template <class S>
class Fields;

// A plain record bound field by field: `static void Describe(Fields<S>&)`.
template <class S>
concept DescribedRecord = requires(Fields<S>& f) {
  S::Describe(f);
};

// Names for enum values in content; without a specialisation enums are read as numbers only.
template <class E>
struct EnumNames {
  static constexpr std::array<std::string_view, 0> names{};
};

template <class T>
constexpr bool kCodecHasRefs = FieldCodec<T>::kHasRefs;

template <class S>
class Fields {
 public:
  explicit Fields(std::vector<FieldDesc>& out) : out_(out) {}
  template <class C, class M>
  Fields& field(std::string name, M C::*member) {
    // C may be a base of S, so inherited members can be described as well.
    static_assert(std::is_base_of_v<C, S>, "field of another type");
    FieldDesc d;
    d.name = std::move(name);
    d.read = [member](void* self, const Json& j, BindContext& ctx) {
      // The cast goes to S, not C: self stands for an S pointer, and a base may sit at another
      // address inside the object.
      return FieldCodec<M>::Read(j, static_cast<S*>(self)->*member, ctx);
    };
    // Codecs such as the one for bool have no Remap, so the call must not even be compiled for
    // them.
    if constexpr (kCodecHasRefs<M>)
      d.remap = [member](void* self, const Remapper& r) {
        FieldCodec<M>::Remap(static_cast<S*>(self)->*member, r);
      };
    out_.push_back(std::move(d));
    return *this;
  }

 private:
  std::vector<FieldDesc>& out_;
};

// Binds the members of `json` (an object) into `self` through `fields`; unknown members are
// errors, missing ones keep their starting values.
bool ReadFields(const std::vector<FieldDesc>& fields, void* self, const Json& json,
                BindContext& ctx);
void RemapFields(const std::vector<FieldDesc>& fields, void* self, const Remapper& r);
std::string JsonKind(const Json& j);

namespace detail {
bool TypeError(BindContext& ctx, std::string_view expected, const Json& got);
std::shared_ptr<Asset> LoadAssetForField(BindContext& ctx, const Json& j);
bool ReadFloats(const Json& j, float* out, int n, BindContext& ctx, std::string_view what);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, bool& v, BindContext& ctx) {
    if (!j.is_boolean()) return detail::TypeError(ctx, "a boolean", j);
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, T& v, BindContext& ctx) {
    if (j.is_number_integer()) {
      v = j.get<T>();
      return true;
    }
    // Takes a float whose value is whole: 3.0 is stored as 3, while 3.5 becomes 3 when cut,
    // differs and is refused.
    if (j.is_number_float() && j.get<double>() == static_cast<double>(j.get<long long>())) {
      v = static_cast<T>(j.get<long long>());
      return true;
    }
    return detail::TypeError(ctx, "a whole number", j);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, T& v, BindContext& ctx) {
    if (!j.is_number()) return detail::TypeError(ctx, "a number", j);
    v = j.get<T>();
    return true;
  }
};

// A name is stored as its index in EnumNames, so the names must follow enumerators numbered from 0
// without gaps: with {"off", "on"}, "on" gives 1.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, E& v, BindContext& ctx) {
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<long long>());
      return true;
    }
    if (j.is_string()) {
      const auto& names = EnumNames<E>::names;
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == j.get<std::string>()) {
          v = static_cast<E>(i);
          return true;
        }
      ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
      return false;
    }
    return detail::TypeError(ctx, "a number or a value name", j);
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, std::string& v, BindContext& ctx) {
    if (j.is_null()) {
      v.clear();
      return true;
    }
    if (!j.is_string()) return detail::TypeError(ctx, "a string", j);
    v = j.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, Vec2& v, BindContext& ctx) {
    // ReadFloats writes through &v.x as an array, so x and y must be adjacent floats in that
    // order; the Vec3 codec relies on the same layout.
    return detail::ReadFloats(j, &v.x, 2, ctx, "two numbers");
  }
};
template <>
struct FieldCodec<Vec3> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, Vec3& v, BindContext& ctx) {
    return detail::ReadFloats(j, &v.x, 3, ctx, "three numbers");
  }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, Quat& v, BindContext& ctx) {
    Vec3 e;
    if (!detail::ReadFloats(j, &e.x, 3, ctx, "three angles")) return false;
    v = Quat::Euler(e);
    return true;
  }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, Color& v, BindContext& ctx);
};

// Replaces the whole list, also when some elements fail. A failed element still takes its slot, so
// later ones keep their index: [1, "x", 3] read as ints gives 1, 0, 3 and returns false.
template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr bool kHasRefs = kCodecHasRefs<T>;
  static bool Read(const Json& j, std::vector<T>& v, BindContext& ctx) {
    if (j.is_null()) {
      v.clear();
      return true;
    }
    if (!j.is_array()) return detail::TypeError(ctx, "a list", j);
    std::vector<T> out;
    out.reserve(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.PushField("[" + std::to_string(i) + "]");
      T item{};  // through a value: std::vector<bool> has no element references
      ok = FieldCodec<T>::Read(j[i], item, ctx) && ok;
      out.push_back(std::move(item));
      ctx.PopField();
    }
    v = std::move(out);
    return ok;
  }
  static void Remap(std::vector<T>& v, const Remapper& r) {
    if constexpr (kHasRefs)
      for (auto& e : v) FieldCodec<T>::Remap(e, r);
  }
};

// A value that may be absent: null in content leaves it empty.
template <class T>
struct FieldCodec<std::optional<T>> {
  static constexpr bool kHasRefs = kCodecHasRefs<T>;
  static bool Read(const Json& j, std::optional<T>& v, BindContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    // Only a value that reads well is moved in; after an error v keeps what it held.
    T value{};
    if (!FieldCodec<T>::Read(j, value, ctx)) return false;
    v = std::move(value);
    return true;
  }
  static void Remap(std::optional<T>& v, const Remapper& r) {
    if constexpr (kHasRefs)
      if (v) FieldCodec<T>::Remap(*v, r);
  }
};

// Reads in place, so a shorter list changes only the leading slots: [7] into {1, 2, 3} gives {7,
// 2, 3}. Longer lists are refused before anything is written, and null does not clear the array
// but is an error.
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static constexpr bool kHasRefs = kCodecHasRefs<T>;
  static bool Read(const Json& j, std::array<T, N>& v, BindContext& ctx) {
    if (!j.is_array() || j.size() > N)
      return detail::TypeError(ctx, "a list of at most " + std::to_string(N), j);
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.PushField("[" + std::to_string(i) + "]");
      ok = FieldCodec<T>::Read(j[i], v[i], ctx) && ok;
      ctx.PopField();
    }
    return ok;
  }
  static void Remap(std::array<T, N>& v, const Remapper& r) {
    if constexpr (kHasRefs)
      for (auto& e : v) FieldCodec<T>::Remap(e, r);
  }
};

template <>
struct FieldCodec<SceneObject*> {
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, SceneObject*& v, BindContext& ctx) {
    v = ctx.ResolveObject(j);
    // A null result is fine only when the content said null; otherwise ResolveObject has already
    // logged why.
    return v != nullptr || j.is_null();
  }
  static void Remap(SceneObject*& v, const Remapper& r) { v = r.Map(v); }
};

template <>
struct FieldCodec<Transform*> {
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, Transform*& v, BindContext& ctx);
  static void Remap(Transform*& v, const Remapper& r);
};

namespace detail {
bool MissingComponent(BindContext& ctx, SceneObject* object, std::type_index type);
}

// The content names an object, not a component; the field gets that object's component of type C,
// and an object without one is an error.
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, C*& v, BindContext& ctx) {
    v = nullptr;
    if (j.is_null()) return true;
    SceneObject* o = ctx.ResolveObject(j);
    if (!o) return false;
    v = o->Get<C>();
    return v ? true : detail::MissingComponent(ctx, o, typeid(C));
  }
  static void Remap(C*& v, const Remapper& r) {
    // The mapped component must itself be a C, as the static_cast does not check.
    if (v) v = static_cast<C*>(r.Map(static_cast<Component*>(v)));
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  // Assets are not remapped, so a copied tree goes on sharing the ones its source points to.
  static constexpr bool kHasRefs = false;
  static bool Read(const Json& j, std::shared_ptr<A>& v, BindContext& ctx) {
    v.reset();
    if (j.is_null()) return true;
    auto a = detail::LoadAssetForField(ctx, j);
    if (!a) return false;
    // The asset's type comes from the loaded resource, so whether it suits the field is known only
    // now.
    v = std::dynamic_pointer_cast<A>(a);
    if (!v) {
      ctx.Error("resource \"" + a->resourcePath() + "\" is not of the field's type");
      return false;
    }
    return true;
  }
};

template <DescribedRecord S>
struct FieldCodec<S> {
  static const std::vector<FieldDesc>& fields() {
    // Built on first use and kept for the rest of the run. Fields::field only stores functions, so
    // a record holding a list of its own type does not re-enter this initialiser.
    static const std::vector<FieldDesc> f = [] {
      std::vector<FieldDesc> v;
      Fields<S> b(v);
      S::Describe(b);
      return v;
    }();
    return f;
  }
  static constexpr bool kHasRefs = true;  // conservatively: records may hold references
  static bool Read(const Json& j, S& v, BindContext& ctx) {
    return ReadFields(fields(), &v, j, ctx);
  }
  static void Remap(S& v, const Remapper& r) { RemapFields(fields(), &v, r); }
};

}  // namespace vx
