/*
 * Keeps the list of component types and turns JSON values into their fields. The scene builder
 * finds a type by name, then its field, lets CheckBounds test the value and calls the field's
 * reader after that. The readers in detail return false and set err when a value does not fit, and
 * leave naming the place to the caller.
 */
#include "engine/registry.h"

#include <cstdio>

#include "engine/log.h"

namespace zw {

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Add(std::unique_ptr<TypeInfo> info) {
  ZW_ASSERT(Find(info->name) == nullptr, "component type registered twice");
  // The registry owns each TypeInfo through its own pointer, so addresses returned by Find stay
  // valid as the vector grows.
  types_.push_back(std::move(info));
  return true;
}

void ComponentRegistry::SetTypeInfo(Component& c, const TypeInfo* info) { c.typeInfo_ = info; }

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

namespace {
// Six significant digits at most: 0.25 prints as it is, 1000000 as "1e+06".
std::string NumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

std::string FieldInfo::CheckBounds(const Json& j) const {
  // A maxLength of 0 means no limit; the length is in bytes, not characters.
  if (maxLength > 0 && j.is_string() && j.get_ref<const std::string&>().size() > maxLength)
    return "longer than " + std::to_string(maxLength) + " bytes (" +
           std::to_string(j.get_ref<const std::string&>().size()) + ")";
  // Negating the in-range test makes a NaN count as outside. Values that are not numbers pass,
  // which leaves the type error to the reader.
  auto outside = [this](const Json& v) { return v.is_number() && !(v.get<double>() >= min && v.get<double>() <= max); };
  bool bad = outside(j);
  // Elements are checked one level deep; an array inside the array passes.
  if (j.is_array())
    for (const Json& e : j) bad = bad || outside(e);
  if (bad)
    return "must be from " + NumberText(min) + " to " + NumberText(max) + ", got " +
           (j.is_number() ? NumberText(j.get<double>()) : log::Excerpt(j.dump()));
  return "";
}

namespace detail {

bool ReadFloat(const Json& j, float& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number";
    return false;
  }
  out = j.get<float>();
  return true;
}

bool ReadInt(const Json& j, int& out, std::string& err) {
  // Refuses 3.0 as well, which the parser stores as a float.
  if (!j.is_number_integer()) {
    err = "expected an integer";
    return false;
  }
  // Unsigned numbers above the int64 range would wrap round to negative ones.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) {
    err = "integer out of range";
    return false;
  }
  auto v = j.get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) {
    err = "integer out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Elements are written as they are read, so after a false return out may be partly changed: [1, 2,
// "x"] has already set two.
bool ReadVec(const Json& j, float* out, int n, std::string& err) {
  if (n == 3 && j.is_number()) {  // a single number for a uniform vector
    out[0] = out[1] = out[2] = j.get<float>();
    return true;
  }
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    err = "expected an array of " + std::to_string(n) + " numbers";
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      err = "expected an array of " + std::to_string(n) + " numbers";
      return false;
    }
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

bool ReadColor(const Json& j, Color& out, std::string& err) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) {
      err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
      return false;
    }
    // Alpha stays 255 when six digits are given. "#FF8000" yields 255, 128 and 0, hence about (1,
    // 0.502, 0, 1).
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      char* end = nullptr;
      std::string byte = s.substr(i * 2, 2);
      v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
      if (!end || *end != '\0') {
        err = "bad hex digits in colour";
        return false;
      }
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Components are taken as they stand, neither scaled by 255 nor clamped; a missing alpha is 1.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        err = "expected colour components as numbers";
        return false;
      }
      c[i] = j[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  err = "expected a colour: [r, g, b(, a)] or \"#RRGGBB\"";
  return false;
}

std::pair<std::string, std::string> SplitComponentRef(const std::string& ref) {
  // Splits at the last colon: "A:B:C" gives "A:B" and "C"; without a colon the second part is
  // empty.
  size_t colon = ref.rfind(':');
  if (colon == std::string::npos) return {ref, ""};
  return {ref.substr(0, colon), ref.substr(colon + 1)};
}

}  // namespace detail
}  // namespace zw
