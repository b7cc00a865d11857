#pragma once
// The component registry: type names, factories and named fields, so that
// scene files can create components and set their fields, and clones can copy
// them. A component lists its fields in a static Reflect function:
//
//   class Spinner : public zw::Component {
//    public:
//     float speed = 90;
//     zw::Handle<zw::GameObject> target;
//     static void Reflect(zw::FieldBuilder<Spinner>& f) {
//       f.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
//     }
//   };
//   ZW_REGISTER_COMPONENT(Spinner);   // in the .cpp file
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace zw {

using Json = nlohmann::json;

// Maps objects of a cloned subtree to their copies.
struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  template <class T>
  Handle<T> Remap(const Handle<T>& h) const {
    // An empty or dead handle is returned as it is, and so is one whose target lies outside the
    // cloned subtree: the clone then shares that target with the original. The cast below is
    // unchecked, so the map must pair each object with a copy of the same type.
    T* t = h.Get();
    if (!t) return h;
    auto it = map.find(t);
    return it == map.end() ? h : Handle<T>(static_cast<T*>(it->second));
  }
};

// What a field reader needs: where errors go, the object owning the component,
// and a place for reference fix-ups that run once every object exists.
struct FieldContext {
  GameObject* self = nullptr;
  std::string error;
  // Each returns false after setting error on the context it is given, which need not be the one
  // it was queued on.
  std::vector<std::function<bool(FieldContext&)>> fixups;
  // Resolves an object path ("A/B" from the scene roots; "." self; "./C" a child
  // of self; "../D" relative to the parent). Set by the scene loader.
  std::function<GameObject*(const std::string& path, GameObject* self)> resolve;
};

// Left undefined on purpose of lookup: listing a member whose type has no specialisation fails to
// compile. The second parameter lets a specialisation apply to a whole family of types through
// enable_if.
template <class M, class = void>
struct FieldTraits;  // specialisations below

namespace detail {
bool ReadFloat(const Json& j, float& out, std::string& err);
bool ReadInt(const Json& j, int& out, std::string& err);
bool ReadVec(const Json& j, float* out, int n, std::string& err);
bool ReadColor(const Json& j, Color& out, std::string& err);
// Splits "path:Type" into its parts (type empty when absent).
std::pair<std::string, std::string> SplitComponentRef(const std::string& ref);
}  // namespace detail

template <> struct FieldTraits<int> {
  static constexpr const char* kind = "int";
  static bool Read(const Json& j, int& v, FieldContext& c) { return detail::ReadInt(j, v, c.error); }
  static void Copy(int& d, const int& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<float> {
  static constexpr const char* kind = "float";
  static bool Read(const Json& j, float& v, FieldContext& c) { return detail::ReadFloat(j, v, c.error); }
  static void Copy(float& d, const float& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<bool> {
  static constexpr const char* kind = "bool";
  static bool Read(const Json& j, bool& v, FieldContext& c) {
    if (!j.is_boolean()) { c.error = "expected true or false"; return false; }
    v = j.get<bool>();
    return true;
  }
  static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<std::string> {
  static constexpr const char* kind = "string";
  static bool Read(const Json& j, std::string& v, FieldContext& c) {
    if (!j.is_string()) { c.error = "expected a string"; return false; }
    v = j.get<std::string>();
    return true;
  }
  static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};
template <int N> struct VecTraits {
  // Passes the address of the first component as an array of N floats, so V must store its
  // components contiguously.
  template <class V>
  static bool Read(const Json& j, V& v, FieldContext& c) { return detail::ReadVec(j, &v[0], N, c.error); }
};
template <> struct FieldTraits<Vec2> : VecTraits<2> {
  static constexpr const char* kind = "vec2";
  static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<Vec3> : VecTraits<3> {
  static constexpr const char* kind = "vec3";
  static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<Vec4> : VecTraits<4> {
  static constexpr const char* kind = "vec4";
  static void Copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
};
// Quaternions are written as Euler angles in degrees.
template <> struct FieldTraits<Quat> {
  static constexpr const char* kind = "euler angles";
  static bool Read(const Json& j, Quat& v, FieldContext& c) {
    // Read into a temporary, so a malformed value leaves the field's rotation untouched.
    Vec3 e;
    if (!detail::ReadVec(j, &e[0], 3, c.error)) return false;
    v = QuatFromEulerDeg(e);
    return true;
  }
  static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<Color> {
  static constexpr const char* kind = "colour";
  static bool Read(const Json& j, Color& v, FieldContext& c) { return detail::ReadColor(j, v, c.error); }
  static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};
// Object references: a path string, or null for none.
template <> struct FieldTraits<Handle<GameObject>> {
  static constexpr const char* kind = "object reference";
  static bool Read(const Json& j, Handle<GameObject>& v, FieldContext& c) {
    if (j.is_null()) { v.Reset(); return true; }
    if (!j.is_string()) { c.error = "expected an object path"; return false; }
    std::string path = j.get<std::string>();
    // Taken now, so that the fix-up resolves relative paths from the object owning this field,
    // whatever self the context holds by the time it runs. The target is a raw pointer into the
    // component: the component must not be destroyed, nor an enclosing vector resized, before
    // then. Until the fix-up succeeds the field keeps its earlier value.
    GameObject* self = c.self;
    Handle<GameObject>* target = &v;
    c.fixups.push_back([path, self, target](FieldContext& ctx) {
      GameObject* o = ctx.resolve ? ctx.resolve(path, self) : nullptr;
      if (!o) { ctx.error = "dangling reference '" + path + "'"; return false; }
      *target = o;
      return true;
    });
    return true;
  }
  static void Copy(Handle<GameObject>& d, const Handle<GameObject>& s, const CloneMap& m) { d = m.Remap(s); }
};
// Component references: "path" (the first component of the field's type on
// that object) or "path:TypeName".
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kind = "component reference";
  static bool Read(const Json& j, Handle<C>& v, FieldContext& c) {
    if (j.is_null()) { v.Reset(); return true; }
    if (!j.is_string()) { c.error = "expected a component path"; return false; }
    std::string ref = j.get<std::string>();
    GameObject* self = c.self;
    Handle<C>* target = &v;
    c.fixups.push_back([ref, self, target](FieldContext& ctx) {
      auto [path, type] = detail::SplitComponentRef(ref);
      GameObject* o = ctx.resolve ? ctx.resolve(path, self) : nullptr;
      if (!o) { ctx.error = "dangling reference '" + ref + "'"; return false; }
      C* comp = nullptr;
      if (type.empty()) {
        comp = o->GetComponent<C>();
      } else {
        // A named type may be a subclass of the field's type: "../Door:BoxCollider" fits a
        // Handle<Collider>. The cast gives null when the named component is not a C, which ends in
        // the same error as a missing component.
        comp = dynamic_cast<C*>(o->GetComponentByTypeName(type));
      }
      if (!comp) { ctx.error = "no matching component at '" + ref + "'"; return false; }
      *target = comp;
      return true;
    });
    return true;
  }
  static void Copy(Handle<C>& d, const Handle<C>& s, const CloneMap& m) { d = m.Remap(s); }
};
template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr const char* kind = "array";
  static bool Read(const Json& j, std::vector<E>& v, FieldContext& c) {
    if (!j.is_array()) { c.error = "expected an array"; return false; }
    v.clear();
    // Sized once before any element is read, because reference elements queue fix-ups that hold
    // their addresses; growing the vector element by element would leave those pointers dangling.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<E>::Read(j[i], v[i], c)) {
        // Nested arrays build up a path from the inside out: in an array of int arrays, [[1],
        // ["x"]] fails with an error starting "[1]: [0]: ".
        c.error = "[" + std::to_string(i) + "]: " + c.error;
        return false;
      }
    }
    return true;
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, const CloneMap& m) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(d[i], s[i], m);
  }
};

struct FieldInfo {
  std::string name;
  std::string kind;
  std::function<bool(Component&, const Json&, FieldContext&)> read;
  std::function<void(Component& dst, const Component& src, const CloneMap&)> copy;
  // Bounds a scene file's value must keep (FieldBuilder::Range, MaxLength):
  // every number of the value (a vector's each) within min..max, a string at
  // most maxLength bytes (0: no limit).
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  size_t maxLength = 0;
  // "" when the JSON value keeps the bounds, else what is wrong.
  std::string CheckBounds(const Json& j) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  // At most this many of the component in one scene load (0: no limit); a
  // component sets it with `static constexpr int kMaxPerScene = N;`.
  int maxPerScene = 0;
  const FieldInfo* FindField(std::string_view field) const;
};

template <class T>
class FieldBuilder {
 public:
  explicit FieldBuilder(TypeInfo& info) : info_(info) {}
  template <class M>
  FieldBuilder& Field(const char* name, M T::*member) {
    info_.fields.push_back(FieldInfo{
        name, FieldTraits<M>::kind,
        [member](Component& c, const Json& j, FieldContext& ctx) {
          return FieldTraits<M>::Read(j, static_cast<T&>(c).*member, ctx);
        },
        [member](Component& d, const Component& s, const CloneMap& m) {
          FieldTraits<M>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, m);
        }});
    return *this;
  }
  // Bounds for the field added last: numbers within lo..hi.
  FieldBuilder& Range(double lo, double hi) {
    info_.fields.back().min = lo;
    info_.fields.back().max = hi;
    return *this;
  }
  // Bounds for the string field added last: at most n bytes.
  FieldBuilder& MaxLength(size_t n) {
    info_.fields.back().maxLength = n;
    return *this;
  }
  // An enumeration written by name (or by the number of a listed value).
  template <class E>
  FieldBuilder& Enum(const char* name, E T::*member, std::vector<std::pair<std::string, E>> names) {
    info_.fields.push_back(FieldInfo{
        name, "enum",
        [member, names](Component& c, const Json& j, FieldContext& ctx) {
          if (j.is_string()) {
            for (auto& [n, e] : names)
              if (n == j.get<std::string>()) { static_cast<T&>(c).*member = e; return true; }
            ctx.error = "unknown value '" + j.get<std::string>() + "'";
            return false;
          }
          if (j.is_number_integer()) {
            // Only the numbers of listed values: anything else would be no value of E.
            for (auto& [n, e] : names)
              if (j == static_cast<int64_t>(e)) { static_cast<T&>(c).*member = e; return true; }
            ctx.error = "unknown value " + j.dump();
            return false;
          }
          ctx.error = "expected an enumeration name";
          return false;
        },
        [member](Component& d, const Component& s, const CloneMap&) {
          static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
        }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  static ComponentRegistry& Instance() { return Get(); }  // the older name

  template <class T>
  bool Register(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    TypeInfo* raw = info.get();
    info->create = [raw]() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      SetTypeInfo(*c, raw);
      return c;
    };
    if constexpr (requires { T::kMaxPerScene; }) info->maxPerScene = T::kMaxPerScene;
    if constexpr (requires(FieldBuilder<T>& f) { T::Reflect(f); }) {
      FieldBuilder<T> builder(*raw);
      T::Reflect(builder);
    }
    return Add(std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  bool Add(std::unique_ptr<TypeInfo> info);
  static void SetTypeInfo(Component& c, const TypeInfo* info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace zw

// Initialising the constant runs the registration, so the source file using the macro must be
// linked into the program. T becomes part of an identifier and also the registered name, so it
// must be a plain, unqualified name.
#define ZW_REGISTER_COMPONENT(T) \
  static const bool zw_registered_##T [[maybe_unused]] = ::zw::ComponentRegistry::Get().Register<T>(#T)
// For a type whose registered name differs from its C++ name or which is written with a namespace:
// ID supplies the identifier part, as in (game::Door, "Door", GameDoor).
#define ZW_REGISTER_COMPONENT_AS(T, NAME, ID) \
  static const bool zw_registered_##ID [[maybe_unused]] = ::zw::ComponentRegistry::Get().Register<T>(NAME)
