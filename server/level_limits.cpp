/*
 * Fills a local map from the JSON file and moves it into the member only after the last entry has
 * passed, so a failed load leaves the earlier limits in force. Lookups then go by the pair of
 * scene and level.
 */
#include "server/level_limits.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zws {

std::string LevelLimits::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  std::stringstream text;
  text << in.rdbuf();
  // The flags make the parser hand back a discarded value instead of throwing, and let the file
  // hold comments; a discarded value is not an object, so broken JSON is caught by the next test.
  auto j = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (!j.is_object()) return path + " is not a JSON object";
  std::map<std::pair<int, int>, int> table;
  for (const auto& [scene, levels] : j.items()) {
    if (!levels.is_object()) return path + ": scene " + scene + " is not an object";
    for (const auto& [level, max] : levels.items()) {
      if (!max.is_number_integer()) return path + ": scene " + scene + " level " + level + " is not an integer";
      try {
        table[{std::stoi(scene), std::stoi(level)}] = max.get<int>();
      } catch (const std::exception&) {
        return path + ": scene and level keys must be numbers";
      }
    }
  }
  max_ = std::move(table);
  return "";
}

std::optional<int> LevelLimits::MaxScore(int scene, int level) const {
  auto it = max_.find({scene, level});
  if (it == max_.end()) return std::nullopt;
  return it->second;
}

}  // namespace zws
