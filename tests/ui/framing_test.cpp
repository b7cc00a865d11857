// Framing: every page and every level, at a landscape, a portrait and an
// ultra-wide screen, played by the zabberwick executable from a script. On
// each page nothing a player reads or presses (controls, labels with text,
// icons) overlaps another or leaves the screen, and in play the item and
// every scoring volume are in view with a margin, none of them under the
// interface.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace {

struct Size {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

struct Box {
  std::string path;
  float x, y, w, h;
};

bool Inside(const std::string& outer, const std::string& inner) {
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

// Faults of one dump, each a line naming the page and what is wrong.
std::vector<std::string> FramingFaults(const nlohmann::json& dump, Size size, const std::string& page) {
  std::vector<std::string> faults;
  if (!dump.is_object()) return {page + ": no dump"};
  std::vector<Box> boxes;
  for (const auto& [path, r] : dump["rects"].items())
    boxes.push_back({path, r["x"].get<float>(), r["y"].get<float>(), r["w"].get<float>(), r["h"].get<float>()});
  const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
  for (const Box& b : boxes)
    if (b.x < -0.5f || b.y < -0.5f || b.x + b.w > W + 0.5f || b.y + b.h > H + 0.5f)
      faults.push_back(page + ": " + b.path + " leaves the screen");
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      if (Inside(a.path, b.path) || Inside(b.path, a.path)) continue;
      const float ow = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
      const float oh = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
      if (ow > 1 && oh > 1) faults.push_back(page + ": " + a.path + " overlaps " + b.path);
    }
  if (dump["state"] != "Playing") return faults;
  // The item and the volumes: in view, clear of the edges and of the interface.
  const float margin = 0.04f * std::min(W, H);
  const auto check = [&](const nlohmann::json& placed, const std::string& what, float bottomMargin) {
    if (!placed.is_object() || !placed["screen"].is_array()) {
      faults.push_back(page + ": " + what + " is not on the screen");
      return;
    }
    const float x = placed["screen"][0].get<float>(), y = placed["screen"][1].get<float>();
    if (x < margin || x > W - margin || y < margin || y > H - bottomMargin) {
      faults.push_back(page + ": " + what + " is outside the view or at its edge");
      return;
    }
    for (const Box& b : boxes)
      if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h)
        faults.push_back(page + ": " + what + " is under " + b.path);
  };
  // The item's ring reaches about a tenth of the screen below its centre.
  check(dump["hitTarget"], "the item", 0.1f * H);
  for (const auto& v : dump["volumes"]) check(v, v["path"].get<std::string>(), margin);
  return faults;
}

class Framing : public ::testing::TestWithParam<Size> {
 protected:
  void Expect(const zw_test::ScriptRun& run, const std::vector<std::string>& pages) {
    ASSERT_EQ(run.status, 0) << run.output;
    std::ostringstream all;
    int count = 0;
    for (const std::string& page : pages)
      for (const std::string& f : FramingFaults(run.Dump(page), GetParam(), GetParam().Name() + " " + page)) {
        all << f << "\n";
        ++count;
      }
    EXPECT_EQ(count, 0) << all.str();
  }
};

TEST_P(Framing, MenuPages) {
  zw_test::TempDir tmp;
  const std::string script =
      "frames 30\ndump DIR/main.json\n"
      "press \"Button - Settings\"\nframes 10\ndump DIR/settings.json\nkey escape\nframes 10\n"
      "press \"Button - Help\"\nframes 10\ndump DIR/help.json\nkey escape\nframes 10\n"
      "press \"Button - Play\"\nframes 20\ndump DIR/scenes.json\n"
      "press \"Button - Scene 1\"\nwait 3\ndump DIR/levels.json\n"
      "level 1\nwait 2.5\ndump DIR/play.json\n"
      "press \"Button - Pause\"\nframes 10\ndump DIR/pause.json\n"
      "press \"Button - Resume\"\nframes 10\n"
      // A lost game: the card then also says what was missing.
      "toss-to wrong\nframes 80\ntoss-to wrong\nframes 80\ntoss-to wrong\nframes 80\n"
      "toss-to wrong\nframes 80\ntoss-to wrong\nframes 80\ntoss-to wrong\nframes 80\n"
      "toss-to wrong\nframes 80\ntoss-to wrong\nframes 80\ntoss-to wrong\nframes 80\ntoss-to wrong\nframes 80\n"
      "wait 9\nexpect-state GameOver\ndump DIR/gameover.json\n";
  Expect(zw_test::RunScript(tmp, script, "--size " + GetParam().Name() + " --seed 1"),
         {"main", "settings", "help", "scenes", "levels", "play", "pause", "gameover"});
}

class FramingLevels : public ::testing::TestWithParam<std::tuple<Size, int>> {};

TEST_P(FramingLevels, EveryLevelAtItsFirstThrow) {
  const auto [size, scene] = GetParam();
  zw_test::TempDir tmp;
  std::ostringstream script;
  std::vector<std::string> pages;
  for (int level = 1; level <= 9; ++level) {
    script << "level " << level << "\nwait 2.5\ndump DIR/" << level << ".json\n";
    pages.push_back(std::to_string(level));
  }
  const zw_test::ScriptRun run =
      zw_test::RunScript(tmp, script.str(), "--size " + size.Name() + " --seed 1 --scene " + std::to_string(scene));
  ASSERT_EQ(run.status, 0) << run.output;
  std::ostringstream all;
  int count = 0;
  for (const std::string& page : pages)
    for (const std::string& f :
         FramingFaults(run.Dump(page), size, size.Name() + " " + std::to_string(scene) + "-" + page)) {
      all << f << "\n";
      ++count;
    }
  EXPECT_EQ(count, 0) << all.str();
}

const Size kSizes[] = {{1280, 720}, {720, 1280}, {2400, 1080}};

std::string SizeName(const ::testing::TestParamInfo<Size>& info) { return info.param.Name(); }

INSTANTIATE_TEST_SUITE_P(Sizes, Framing, ::testing::ValuesIn(kSizes), SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, FramingLevels, ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Range(1, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<Size, int>>& info) {
                           return std::get<0>(info.param).Name() + "_scene" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
