/*
 * Builds the keys of per-scene, per-level records and moves single ints between them and the
 * preferences store. A read tries the newer prefix first and falls back to the older one,
 * converting that value on the way out without writing it back.
 */
#include "scoring/record_store.h"

#include <cstdint>
#include <set>

#include "engine/log.h"
#include "engine/prefs.h"
#include "scoring/safe_int.h"

namespace records {

std::string Key(std::string_view prefix, int scene, int level) {
  std::string key(prefix);
  key += std::to_string(scene);
  key += '_';
  key += std::to_string(level);
  return key;
}

std::optional<int> ReadInt(const std::string& key) {
  const zw::Prefs& prefs = zw::Prefs::Get();
  if (!prefs.HasKey(key)) return std::nullopt;
  // A key of another kind reads as the default, whatever the default is:
  // two different defaults tell it apart from a stored int.
  const int a = prefs.GetInt(key, 0);
  const int b = prefs.GetInt(key, 1);
  if (a != b) {
    static std::set<std::string> warned;
    if (warned.insert(key).second)
      zw::log::Warning("Records::ReadInt, " + key + " does not hold an integer; treated as absent");
    return std::nullopt;
  }
  return a;
}

// An older 45 becomes 4500, while 101 comes back as 101. The product is formed in 64 bits, so a
// large negative value clamps instead of wrapping.
int FromOlderForm(int value) {
  if (value > 100) return value;
  return scoring::ClampToInt(static_cast<int64_t>(value) * 100);
}

std::optional<int> ReadWithOlderForm(std::string_view prefix, std::string_view olderPrefix, int scene,
                                     int level) {
  if (auto v = ReadInt(Key(prefix, scene, level))) return v;
  if (auto v = ReadInt(Key(olderPrefix, scene, level))) return FromOlderForm(*v);
  return std::nullopt;
}

void WriteInt(const std::string& key, int value) {
  zw::Prefs& prefs = zw::Prefs::Get();
  prefs.SetInt(key, value);
  prefs.Save();
}

}  // namespace records
