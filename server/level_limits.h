#pragma once
// The best score each level allows, from a JSON table made from the game's
// level files: {"<scene>": {"<level>": maxScore, ...}, ...}. A score above it
// cannot have been played and is refused; a level missing from the table is
// not one of the game's, and no score of it is taken.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zws {

class LevelLimits {
 public:
  // "" on success, else why the file cannot be used.
  std::string Load(const std::string& path);
  // nullopt when the level is not in the table.
  std::optional<int> MaxScore(int scene, int level) const;
  size_t size() const { return max_.size(); }

 private:
  std::map<std::pair<int, int>, int> max_;
};

}  // namespace zws
