// Scene files: building, references, templates, and errors that name file,
// object path and field without leaving half a scene behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/registry.h"
#include "support/test_env.h"

namespace {

// On has the value 1, which is why a scene file may also write this mode as the number 1.
enum class Mode { Off, On };

// Has a field of each kind these tests read from a scene file: numbers, text, a vector, a colour,
// an enumeration, and references to objects and components.
class Probe : public zw::Component {
 public:
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string text;
  zw::Vec3 offset{0, 0, 0};
  zw::Color tint;
  Mode mode = Mode::Off;
  zw::Handle<zw::GameObject> target;
  zw::Handle<Probe> peer;
  std::vector<zw::Handle<zw::GameObject>> list;
  // Shared by all probes, so a test can count wake-ups even for objects it cannot look up. The
  // fixture sets it back to 0 for each test.
  static int awakeCount;
  void Awake() override { ++awakeCount; }
  // Range and MaxLength apply to the field named just before them, so the order of the chain
  // matters: speed is held to -100 to 100 and text to 16 bytes. The names given here are the keys
  // a scene file uses.
  static void Reflect(zw::FieldBuilder<Probe>& f) {
    f.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Range(-100, 100)
        .Field("flag", &Probe::flag)
        .Field("text", &Probe::text)
        .MaxLength(16)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Enum("mode", &Probe::mode, {{"Off", Mode::Off}, {"On", Mode::On}})
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("list", &Probe::list);
  }
};
int Probe::awakeCount = 0;
ZW_REGISTER_COMPONENT(Probe);

// A component a scene may hold only a few of.
class Scarce : public zw::Component {
 public:
  // The loader reads this limit from the component type: three in a scene are accepted and the
  // fourth is an error.
  static constexpr int kMaxPerScene = 3;
};
ZW_REGISTER_COMPONENT(Scarce);

class SceneFileTest : public ::testing::Test {
 protected:
  // The folders are made before the engine, and the modules are left out because only the world
  // and its loader are needed. The count is reset last, so it starts from 0 whatever an earlier
  // test woke.
  SceneFileTest() {
    std::filesystem::create_directories(dir_.path() + "/scenes");
    std::filesystem::create_directories(dir_.path() + "/templates");
    cfg_.createModules = false;
    cfg_.assetsDir = dir_.path();
    engine_ = std::make_unique<zw::Engine>(cfg_);
    Probe::awakeCount = 0;
  }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before a load reads it.
    std::ofstream(dir_.path() + "/" + rel) << text;
  }
  // Declared before the engine, so it is destroyed after it and the folder outlasts everything
  // that may read from it.
  zw_test::TempDir dir_;
  zw::EngineDef cfg_;
  std::unique_ptr<zw::Engine> engine_;
};

TEST_F(SceneFileTest, BuildsObjectsFieldsReferencesAndTemplates) {
  Write("templates/ball.json", R"({ "name": "Ball", "tag": "Item",
      "components": [ { "type": "Probe", "count": 1, "speed": 2.5 } ],
      "children": [ { "name": "Trail" } ] })");
  // References are paths: "Root/B" starts at the scene's root, "../B" at the object holding the
  // component, and "." is that object itself. A points to B, which stands later in the file, so
  // references can be resolved only once all the objects exist.
  Write("scenes/S.json", R"({
    // comments are allowed
    "objects": [
      { "name": "Root", "position": [1, 2, 3], "children": [
          { "name": "A", "components": [ { "type": "Probe", "text": "hi", "flag": true,
              "offset": [1, 0, 0], "tint": "#FF8000", "mode": "On",
              "target": "Root/B", "peer": "../B", "list": [".", "Root"] } ] },
          { "name": "B", "active": false, "components": [ { "type": "Probe" } ] } ] },
      { "template": "ball", "name": "Ball2", "components": [ { "type": "Probe", "count": 5, "mode": 1 } ] }
    ] })");
  auto result = engine_->world().LoadScene("S");
  ASSERT_TRUE(result.ok) << result.error;
  auto* a = engine_->world().FindByPath("Root/A")->GetComponent<Probe>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "hi");
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->mode, Mode::On);
  // The green part of #FF8000 is hex 80, which is 128 of 255, about 0.502.
  EXPECT_FLOAT_EQ(a->tint.g, 128 / 255.0f);
  ASSERT_TRUE(a->target.Get());
  EXPECT_EQ(a->target->name(), "B");
  // The path names an object, but the field holds a component, so the reference ends at the Probe
  // found on B.
  EXPECT_EQ(a->peer.Get(), a->target->GetComponent<Probe>());
  ASSERT_EQ(a->list.size(), 2u);
  EXPECT_EQ(a->list[0]->name(), "A");
  auto* ball = engine_->world().FindByName("Ball2");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->tag(), "Item");
  // The scene's Probe is merged into the template's: count 5 replaces 1, while speed, which the
  // scene does not mention, keeps the template's 2.5.
  EXPECT_EQ(ball->GetComponent<Probe>()->count, 5);
  EXPECT_FLOAT_EQ(ball->GetComponent<Probe>()->speed, 2.5f);
  EXPECT_EQ(ball->GetComponent<Probe>()->mode, Mode::On) << "an enumeration by its number";
  EXPECT_EQ(ball->childCount(), 1);
  // A and Ball2 woke. B exists and can be referred to, but it is inactive.
  EXPECT_EQ(Probe::awakeCount, 2) << "the inactive B has not woken";
}

// One faulty scene and a piece of the message it must give. The texts are plain pointers, so a
// generated text has to live in a variable that outlasts the tests, as the constants below do.
struct BadCase {
  const char* name;
  const char* objects;
  const char* expected;  // a fragment of the message
  // Null means that no template file is written for the case.
  const char* tmpl = nullptr;  // templates/t.json, when the case needs one
};

// A chain of objects `levels` deep, each the only child of the one above.
std::string NestedObjects(int levels) {
  std::string text = R"({"objects":[)";
  // Two levels give {"objects":[{"name":"n","children":[{"name":"n","children":[]}]}]}: the
  // innermost object has an empty list of children.
  for (int i = 0; i < levels; ++i) text += R"({"name":"n","children":[)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}
// One level more than allowed: 65 objects, with a limit of 64.
const std::string kTooDeepObjects = NestedObjects(zw::kMaxSceneDepth + 1);
// The brackets alone reach the limit of 256, and they stand inside five more levels: the root, the
// objects array, the object, the components array and the component. That makes 261.
const std::string kTooDeepJson = R"({"objects":[{"name":"R","components":[{"type":"Probe","list":)" +
                                 std::string(zw::kMaxSceneJsonDepth, '[') + std::string(zw::kMaxSceneJsonDepth, ']') +
                                 "}]}]}";
// The same depth reached by children: each step is one "children[0]".
const std::string kTooDeepChildren = [] {
  std::string text = R"({"objects":[{"name":"n")";
  // Each step adds an array and an object, so 128 steps add 256 JSON levels to the three around
  // them. The 129 nested objects also break the limit on object depth, but the JSON limit is the
  // one reported.
  for (int i = 0; i < zw::kMaxSceneJsonDepth / 2; ++i) text += R"(,"children":[{"name":"n")";
  for (int i = 0; i < zw::kMaxSceneJsonDepth / 2; ++i) text += "}]";
  return text + "}]}";
}();
const std::string kFourScarce = [] {
  std::string text = R"({"objects":[)";
  // The names run from S0 to S3, so the error can be seen to blame the fourth object, the first
  // one over the limit.
  for (int i = 0; i < 4; ++i) text += std::string(i ? "," : "") + R"({"name":"S)" + std::to_string(i) + R"(","components":[{"type":"Scarce"}]})";
  return text + "]}";
}();

class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

// Loads a good scene and then a faulty one. A failed load has to leave the world as it was: the
// old scene in place, nothing woken, no extra root and nothing left over from the build.
TEST_P(SceneFileErrors, FailWithOneMessageAndNoHalfScene) {
  Write("scenes/Good.json", R"({ "objects": [ { "name": "Keep", "components": [ { "type": "Probe" } ] } ] })");
  ASSERT_TRUE(engine_->world().LoadScene("Good").ok);
  Write("scenes/Bad.json", GetParam().objects);
  if (GetParam().tmpl) Write("templates/t.json", GetParam().tmpl);
  // Taken after the good scene has woken its own probe, so that wake-up is not blamed on the bad
  // file.
  int awakeBefore = Probe::awakeCount;
  auto result = engine_->world().LoadScene("Bad");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(GetParam().expected), std::string::npos) << result.error;
  // The file name must be there even when the fault lies in a template the scene uses.
  EXPECT_NE(result.error.find("Bad.json"), std::string::npos) << result.error;
  EXPECT_NE(engine_->world().FindByName("Keep"), nullptr) << "the current scene stays";
  EXPECT_EQ(Probe::awakeCount, awakeBefore) << "nothing of the bad file woke up";
  // The single root is Keep. A second one would be an object of the bad file that had slipped into
  // the scene.
  EXPECT_EQ(engine_->world().roots().size(), 1u);
  // A scene's objects are built under the staging root before they are swapped in, so after an
  // error this is where leftovers would show.
  EXPECT_EQ(engine_->world().StagingRoot()->childCount(), 0) << "nothing of the bad file is kept staged";
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits. A few inputs are chosen to land just past a limit: 18446744073709551615 is 2^64 - 1, a
// valid JSON integer but too large for an int; 1e400 is beyond the largest double, about 1.8e308;
// "seventeen bytes!!" is one byte longer than text allows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{"UnknownComponent", R"({"objects":[{"name":"R","children":[{"name":"C","components":[{"type":"Nope"}]}]}]})",
                "R/C: Nope: unknown component 'Nope'"},
        BadCase{"UnknownField", R"({"objects":[{"name":"R","components":[{"type":"Probe","cuont":1}]}]})",
                "R: Probe.cuont: unknown field"},
        BadCase{"WrongType", R"({"objects":[{"name":"R","components":[{"type":"Probe","count":"many"}]}]})",
                "R: Probe.count: expected an integer"},
        BadCase{"BadEnum", R"({"objects":[{"name":"R","components":[{"type":"Probe","mode":"Maybe"}]}]})",
                "R: Probe.mode: unknown value 'Maybe'"},
        BadCase{"IntegerTooLarge", R"({"objects":[{"name":"R","components":[{"type":"Probe","count":18446744073709551615}]}]})",
                "R: Probe.count: integer out of range"},
        BadCase{"EnumNumberNotListed", R"({"objects":[{"name":"R","components":[{"type":"Probe","mode":7}]}]})",
                "R: Probe.mode: unknown value 7"},
        BadCase{"Dangling", R"({"objects":[{"name":"R","components":[{"type":"Probe","target":"R/Missing"}]}]})",
                "R: Probe.target: dangling reference 'R/Missing'"},
        BadCase{"Syntax", R"({"objects":[{"name":"R",]})", "syntax error"},
        BadCase{"UnknownObjectKey", R"({"objects":[{"name":"R","positon":[0,0,0]}]})", "R: unknown key 'positon'"},
        BadCase{"MissingTemplate", R"({"objects":[{"template":"ghost"}]})", "template 'ghost'"},
        // Values of the wrong JSON type where the loader expects objects,
        // arrays or strings: an error, never an exception out of the loader.
        BadCase{"NameNotAString", R"({"objects":[{"name":5}]})", "name must be a string"},
        BadCase{"ComponentTypeNotAString", R"({"objects":[{"template":"t","components":[{"type":5}]}]})",
                "a component needs a \"type\" name", R"({"components":[{"type":"Probe"}]})"},
        BadCase{"TemplateComponentNotAnObject", R"({"objects":[{"template":"t","components":[{"type":"Probe"}]}]})",
                "a component needs a \"type\" name", R"({"components":[5]})"},
        BadCase{"TemplateComponentsNotAnArray", R"({"objects":[{"template":"t","components":[{"type":"Probe"}]}]})",
                "\"components\" must be an array", R"({"components":{"type":"Probe"}})"},
        BadCase{"TemplateChildrenNotAnArray", R"({"objects":[{"template":"t","children":[{"name":"C"}]}]})",
                "\"children\" must be an array", R"({"children":5})"},
        // Numbers beyond the double range name the place they stand in.
        BadCase{"NumberBeyondDouble", R"({"objects":[{"name":"R","components":[{"type":"Probe","count":1,"speed":1e400}]}]})",
                "Bad.json: objects[0].components[0].speed: [json.exception.out_of_range.406] number overflow"},
        BadCase{"NumberBeyondDoubleInAList", R"({"objects":[{"name":"A"},{"name":"R","position":[0,-1e999,0]}]})",
                "Bad.json: objects[1].position[1]: "},
        BadCase{"NumberBeyondDoubleInTemplate", R"({"objects":[{"template":"t"}]})",
                "template 't': scale[2]: [json.exception.out_of_range.406]", R"({"scale":[1,1,1e400]})"},
        BadCase{"TemplateContainsItself", R"({"objects":[{"name":"R","template":"t"}]})",
                "R: template cycle: 't' -> 't'", R"({"name":"T","children":[{"template":"t"}]})"},
        // Long paths are shortened to their first two steps and their last.
        BadCase{"ObjectsNestTooDeep", kTooDeepObjects.c_str(), "Bad.json: n/n…(61 more)…n: objects nest deeper than 64 levels"},
        BadCase{"JsonNestsTooDeep", kTooDeepJson.c_str(),
                "Bad.json: objects[0].components[0]…(250 more)…[0]: nested deeper than 256 levels"},
        BadCase{"ChildrenNestTooDeep", kTooDeepChildren.c_str(),
                "Bad.json: objects[0].children[0]…(125 more)…children[0]: nested deeper than 256 levels"},
        // Bounds the component declares for its fields and its count.
        BadCase{"NumberOutOfRange", R"({"objects":[{"name":"R","components":[{"type":"Probe","speed":1e9}]}]})",
                "R: Probe.speed: must be from -100 to 100, got 1e+09"},
        BadCase{"TextTooLong", R"({"objects":[{"name":"R","components":[{"type":"Probe","text":"seventeen bytes!!"}]}]})",
                "R: Probe.text: longer than 16 bytes (17)"},
        BadCase{"TooManyOfAComponent", kFourScarce.c_str(), "S3: Scarce: more than 3 Scarce components in one scene"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cycle through two files is found by remembering which templates are open on the way down: a
// opens b, and b asks for a again. The message gives both the object path and the chain of
// templates.
TEST_F(SceneFileTest, TemplateCyclesAreRefusedWithTheirChain) {
  Write("templates/a.json", R"({ "name": "A", "children": [ { "name": "Fine" }, { "template": "b" } ] })");
  Write("templates/b.json", R"({ "name": "B", "children": [ { "template": "a" } ] })");
  Write("templates/leaf.json", R"({ "name": "Leaf" })");
  Write("scenes/Cycle.json", R"({ "objects": [ { "template": "a" } ] })");
  auto result = engine_->world().LoadScene("Cycle");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("A/B: template cycle: 'a' -> 'b' -> 'a'"), std::string::npos) << result.error;
  // The same template twice side by side, or at two depths, is no cycle.
  Write("scenes/Twice.json", R"({ "objects": [ { "template": "leaf" },
      { "name": "P", "children": [ { "template": "leaf" }, { "name": "Q", "children": [ { "template": "leaf" } ] } ] } ] })");
  // The leaf template is used three times here. Only a template inside itself is a cycle, so one
  // that has been finished may be used again.
  EXPECT_TRUE(engine_->world().LoadScene("Twice").ok);
  // The object gave no name of its own, so it takes the template's.
  EXPECT_NE(engine_->world().FindByPath("P/Q/Leaf"), nullptr);
}

TEST_F(SceneFileTest, NestingUpToTheLimitLoads) {
  // A node's own children come after its template's, at every depth.
  Write("templates/t.json", R"({ "name": "T", "children": [ { "name": "FromTemplate" } ] })");
  // 62 plain objects are followed by the template's object at level 63, whose children stand at
  // level 64, exactly the limit. The template's child and the scene's own child both have to be
  // accepted there.
  std::string text = R"({"objects":[)";
  for (int i = 0; i < zw::kMaxSceneDepth - 2; ++i) text += R"({"name":"n","children":[)";
  text += R"({"template":"t","children":[{"name":"Own"}]})";
  for (int i = 0; i < zw::kMaxSceneDepth - 2; ++i) text += "]}";
  Write("scenes/Deep.json", text + "]}");
  ASSERT_TRUE(engine_->world().LoadScene("Deep").ok);
  const zw::GameObject* t = engine_->world().FindByName("T");
  ASSERT_NE(t, nullptr);
  // The two lists of children are joined; the scene's list does not replace the template's.
  ASSERT_EQ(t->childCount(), 2);
  EXPECT_EQ(t->GetChild(0)->name(), "FromTemplate");
  EXPECT_EQ(t->GetChild(1)->name(), "Own");
}

TEST(SceneFileWorld, ReferencesResolveInTheLoadingWorld) {
  // A world of its own, with no engine (World::Get() would abort): a
  // dangling reference is an error, and survivors of that world are found.
  zw_test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/scenes");
  std::ofstream(dir.path() + "/scenes/Ref.json")
      << R"({ "objects": [ { "name": "R", "components": [ { "type": "Probe", "target": "Kept" } ] } ] })";
  zw::World world;
  world.SetAssetsDir(dir.path());
  // Nothing named Kept exists yet, so this load has to fail. It also shows that the later success
  // comes from the surviving object and from nothing else.
  auto missing = world.LoadScene("Ref");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("dangling reference 'Kept'"), std::string::npos) << missing.error;
  zw::ObjectDef def;
  def.name = "Kept";
  zw::GameObject* kept = world.CreateObject(def);
  // Without this mark the load would remove Kept along with the rest of the old scene, and the
  // reference would have nothing to find.
  world.DontDestroyOnLoad(kept);
  ASSERT_TRUE(world.LoadScene("Ref").ok);
  EXPECT_EQ(world.FindByName("R")->GetComponent<Probe>()->target.Get(), kept);
}

// The files outside are valid and do exist, so a refusal can come only from the check on the name
// and not from a missing file.
TEST_F(SceneFileTest, NamesThatLeaveTheirFolderAreRefused) {
  // Valid files just outside the scenes and templates folders.
  Write("Outside.json", R"({ "objects": [ { "name": "Escaped" } ] })");
  Write("OutsideTemplate.json", R"({ "name": "Escaped" })");
  Write("scenes/UsesOutside.json", R"({ "objects": [ { "template": "../OutsideTemplate" } ] })");
  // The second name hides its climb: "sub/.." leads back to the scenes folder and the next ".."
  // leaves it. Checking only the start of the name would miss that.
  for (const char* name : {"../Outside", "sub/../../Outside"}) {
    auto sync = engine_->world().LoadScene(name);
    EXPECT_FALSE(sync.ok) << name;
    EXPECT_NE(sync.error.find("leaves the scenes folder"), std::string::npos) << sync.error;
    // Adding a scene and loading one asynchronously must refuse the same names as the plain load
    // does.
    EXPECT_FALSE(engine_->world().AddScene(name).ok) << name;
    auto op = engine_->world().LoadSceneAsync(name);
    EXPECT_TRUE(engine_->RunUntil([&] { return op->done(); }, 5));
    EXPECT_TRUE(op->failed()) << name;
  }
  auto viaTemplate = engine_->world().LoadScene("UsesOutside");
  EXPECT_FALSE(viaTemplate.ok);
  EXPECT_NE(viaTemplate.error.find("leaves the templates folder"), std::string::npos) << viaTemplate.error;
  // None of the attempts, the template's included, may have created the outside object.
  EXPECT_EQ(engine_->world().FindByName("Escaped"), nullptr);
}

TEST_F(SceneFileTest, FilesThatAreNoFilesOrTooLargeAreRefusedBeforeReading) {
  // A scene that is a link to an endless device, a template that is, and a
  // scene file one byte over the limit (sparse: it takes no room).
  std::filesystem::create_symlink("/dev/zero", dir_.path() + "/scenes/Endless.json");
  // Reading this device never reaches an end, so a loader that began to read it would hang the
  // test and not fail it. The kind of file has to be checked first.
  std::filesystem::create_symlink("/dev/zero", dir_.path() + "/templates/endless.json");
  Write("scenes/UsesEndless.json", R"({ "objects": [ { "template": "endless" } ] })");
  Write("scenes/Huge.json", "");
  // Growing the empty file sets its size without writing any data, which makes the one byte over
  // the limit cheap to produce.
  std::filesystem::resize_file(dir_.path() + "/scenes/Huge.json", zw::kMaxSceneFileBytes + 1);
  struct Case {
    const char* scene;
    const char* expected;
  } cases[] = {
      {"Endless", "Endless.json: cannot read the file"},
      {"UsesEndless", "template 'endless': cannot read the file"},
      {"Huge", "larger than the limit of 8 MiB"},
  };
  for (const Case& c : cases) {
    auto result = engine_->world().LoadScene(c.scene);
    EXPECT_FALSE(result.ok) << c.scene;
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    // The asynchronous load reads files on its own path, so each case is tried there as well.
    auto op = engine_->world().LoadSceneAsync(c.scene);
    EXPECT_TRUE(engine_->RunUntil([&] { return op->done(); }, 5));
    EXPECT_TRUE(op->failed()) << c.scene;
  }
  auto endless = engine_->world().LoadScene("Endless");
  EXPECT_NE(endless.error.find("not a regular file"), std::string::npos) << endless.error;
}

// Loads One, marks Keeper to survive, then swaps in Two over several frames. Keeper has to remain
// while Old, which has no mark, goes with its scene.
TEST_F(SceneFileTest, AsyncLoadReportsProgressAndKeepsSurvivors) {
  Write("scenes/One.json", R"({ "objects": [ { "name": "Keeper" }, { "name": "Old" } ] })");
  Write("scenes/Two.json", R"({ "objects": [ { "name": "New" } ] })");
  ASSERT_TRUE(engine_->world().LoadScene("One").ok);
  engine_->world().DontDestroyOnLoad(engine_->world().FindByName("Keeper"));
  auto op = engine_->world().LoadSceneAsync("Two");
  std::vector<float> progress;
  while (!op->done()) {
    // Sampled before each frame, so the list holds only values from before the load was done. The
    // final 1.0 is checked on its own.
    progress.push_back(op->progress());
    engine_->RunFrame();
    // Ends the loop if the load does not finish, in place of running frames for ever.
    ASSERT_LT(progress.size(), 10u);
  }
  // Three samples mean the load took at least three frames and was not done in one go.
  EXPECT_GE(progress.size(), 3u);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  // Progress may stand still between frames but must not go back; equal neighbours still count as
  // sorted.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_NE(engine_->world().FindByName("Keeper"), nullptr);
  EXPECT_NE(engine_->world().FindByName("New"), nullptr);
  EXPECT_EQ(engine_->world().FindByName("Old"), nullptr);
  EXPECT_EQ(engine_->world().currentSceneName(), "Two");
}

}  // namespace

namespace {

// Counts, from inside its own Awake, the tagged objects the world can find at that moment. This
// shows how far the rest of the scene has come when the first component wakes.
class SeesTaggedObjects : public zw::Component {
 public:
  // Starts at -1 so that an Awake that did not run can be told from one that found nothing.
  int seenAtAwake = -1;
  void Awake() override { seenAtAwake = static_cast<int>(zw::World::Get().FindAllWithTag("Marked").size()); }
};
ZW_REGISTER_COMPONENT(SeesTaggedObjects);

TEST_F(SceneFileTest, AwakeSeesEveryActiveObjectOfTheNewScene) {
  // Early stands first in the file, so it would find none of the others if objects were activated
  // and woken one at a time. M1 and the nested M3 make the expected two; M2 is inactive.
  Write("scenes/Order.json", R"({ "objects": [
      { "name": "Early", "components": [ { "type": "SeesTaggedObjects" } ] },
      { "name": "M1", "tag": "Marked" },
      { "name": "M2", "tag": "Marked", "active": false },
      { "name": "Holder", "children": [ { "name": "M3", "tag": "Marked" } ] } ] })");
  ASSERT_TRUE(engine_->world().LoadScene("Order").ok);
  auto* early = engine_->world().FindByName("Early")->GetComponent<SeesTaggedObjects>();
  EXPECT_EQ(early->seenAtAwake, 2) << "objects after it in the file are already active; inactive ones are not";
}

}  // namespace

namespace {

// Notes, at Preload, whether its scene was still waiting to replace the
// current one and whether anything of it had woken.
class PreloadProbe : public zw::Component {
 public:
  // Static because the objects cannot be looked up in the world before their scene is swapped in.
  // The fixture does not reset these, so another test using this component would have to allow for
  // the counts already there.
  static int preloads, awakes, preloadsAfterAwake, preloadsInScene;
  void Preload() override {
    ++preloads;
    // Any wake-up before a preload breaks the order this test is about, whichever of the objects
    // it belongs to.
    if (awakes > 0) ++preloadsAfterAwake;
    // The scene's own name is already current only if the swap has happened, which is too late for
    // a preload.
    if (zw::World::Get().currentSceneName() == "Preloaded") ++preloadsInScene;
  }
  void Awake() override { ++awakes; }
};
int PreloadProbe::preloads = 0, PreloadProbe::awakes = 0, PreloadProbe::preloadsAfterAwake = 0,
    PreloadProbe::preloadsInScene = 0;
ZW_REGISTER_COMPONENT(PreloadProbe);

TEST_F(SceneFileTest, AnAsyncLoadPreloadsEveryComponentBeforeTheSceneIsSwappedIn) {
  Write("scenes/Preloaded.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "PreloadProbe" } ] },
      { "name": "Off", "active": false, "components": [ { "type": "PreloadProbe" } ] },
      { "name": "Holder", "children": [ { "name": "B", "components": [ { "type": "PreloadProbe" } ] } ] } ] })");
  auto op = engine_->world().LoadSceneAsync("Preloaded");
  while (!op->done() && PreloadProbe::preloads == 0) engine_->RunFrame();
  // The loop above stops after the first frame that preloads anything, so finding all three here
  // means they shared that frame.
  EXPECT_EQ(PreloadProbe::preloads, 3) << "every component, inactive or nested, in one frame";
  EXPECT_EQ(PreloadProbe::awakes, 0);
  EXPECT_NE(engine_->world().currentSceneName(), "Preloaded") << "the swap comes in a later frame";
  EXPECT_TRUE(engine_->RunUntil([&] { return op->done(); }, 5));
  EXPECT_TRUE(op->result().ok);
  EXPECT_EQ(PreloadProbe::preloads, 3);
  // A and the nested B wake. Off was preloaded like the others, but it stays asleep because it is
  // inactive.
  EXPECT_EQ(PreloadProbe::awakes, 2);
  EXPECT_EQ(PreloadProbe::preloadsAfterAwake, 0);
  EXPECT_EQ(PreloadProbe::preloadsInScene, 0);
  // A synchronous load builds as it goes, without a preload.
  ASSERT_TRUE(engine_->world().LoadScene("Preloaded").ok);
  // The scene has been built a second time, yet the count is unchanged, so code that needs Preload
  // to have run cannot rely on it after LoadScene.
  EXPECT_EQ(PreloadProbe::preloads, 3);
}

}  // namespace
