// Deployment settings: the shipped file, the data folder's file over it, the
// environment over both, and bad values skipped with a clear line.
#include "common/deployment_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/test_env.h"

namespace {

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before a following Load opens it. Opening it this way also truncates, so a second
// Write to the same path leaves nothing of the first.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The environment outranks both files, so a variable inherited from the shell would hide what a
// test writes to them. The variables are therefore cleared before the test body, and again after
// it so that a test's own setenv does not reach later tests in the same process.
class DeploymentSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZABBERWICK_BACKEND_URL");
    unsetenv("ZABBERWICK_TEST_ACCESS_TOKEN");
  }
  void TearDown() override { SetUp(); }
  // assets stands for the folder of the shipped file and data for the player's own. As fixture
  // members they are made anew for each test, so no config.json carries over.
  zw_test::TempDir assets, data;
};

TEST_F(DeploymentSettingsTest, DataFolderThenEnvironmentOverrideTheShippedFile) {
  // The values are chosen to show what Load does to them: the URL loses its trailing slash, and
  // the relative caFile comes back joined to the assets folder. connectTimeoutSeconds is left out,
  // so its expected 10 is the built-in default.
  Write(assets.path() + "/config.json",
        R"({"backend":{"url":"https://scores.example/","caFile":"ca.pem","changeIdSeparators":"abc","timeoutSeconds":7}})");
  DeploymentSettings s = DeploymentSettings::Load(assets.path(), data.path());
  EXPECT_EQ(s.backend.url, "https://scores.example");
  EXPECT_EQ(s.backend.caFile, assets.path() + "/ca.pem");
  EXPECT_EQ(s.backend.changeIdSeparators, "abc");
  EXPECT_EQ(s.backend.timeoutSeconds, 7);
  EXPECT_EQ(s.backend.connectTimeoutSeconds, 10);

  // This file names only the URL and a token. Settings are merged key by key, not section by
  // section: a whole "backend" object replacing the shipped one would lose the separators checked
  // below.
  Write(data.path() + "/config.json", R"({"backend":{"url":"https://mine.example:8443","testAccessToken":"t1"}})");
  s = DeploymentSettings::Load(assets.path(), data.path());
  EXPECT_EQ(s.backend.url, "https://mine.example:8443");
  EXPECT_EQ(s.backend.testAccessToken, "t1");
  EXPECT_EQ(s.backend.changeIdSeparators, "abc");  // kept from the shipped file

  // Plain http is accepted here because the address is this machine's own; the same scheme with
  // another host is refused in the next test.
  setenv("ZABBERWICK_BACKEND_URL", "http://127.0.0.1:9000", 1);
  EXPECT_EQ(DeploymentSettings::Load(assets.path(), data.path()).backend.url, "http://127.0.0.1:9000");
  setenv("ZABBERWICK_BACKEND_URL", "", 1);
  EXPECT_EQ(DeploymentSettings::Load(assets.path(), data.path()).backend.url, "");
}

// A bad value must neither stop the load nor reach the settings. The cases run from a file that
// does not parse, through wrong types, to values of the right type but the wrong form. The timeout
// of -1, for example, is logged and the field stays at its default of 30.
TEST_F(DeploymentSettingsTest, BadValuesAreSkippedWithAClearLine) {
  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {
      {"{ not json", "is not a JSON object"},
      {R"({"backend":{"url":"http://scores.example"}})", "plain http to another machine"},
      {R"({"backend":{"url":"ftp://scores.example"}})", "not an http(s) base URL"},
      {R"({"backend":{"url":"https://a.example/?x=1"}})", "not an http(s) base URL"},
      {R"({"backend":{"url":5}})", "backend.url is not a string"},
      {R"({"backend":{"changeIdSeparators":"ab"}})", "must be three characters"},
      // Three bytes, but two characters: each separator must be one byte.
      {"{\"backend\":{\"changeIdSeparators\":\"\xc3\xa9_\"}}", "must be three characters"},
      {R"({"backend":{"changeIdSeparators":"a b"}})", "must be three characters"},
      {R"({"backend":{"timeoutSeconds":-1}})", "must be a number of seconds"},
  };
  for (const Case& c : cases) {
    Write(data.path() + "/config.json", c.file);
    // A new capture for each case, opened before Load, so a line logged for an earlier case cannot
    // satisfy this one. Several cases expect the same text.
    zw::LogCapture log;
    DeploymentSettings s = DeploymentSettings::Load("", data.path());
    EXPECT_EQ(s.backend.url, "") << c.file;
    EXPECT_EQ(s.backend.timeoutSeconds, 30) << c.file;
    EXPECT_TRUE(log.Contains(c.logged)) << c.file;
  }
}

TEST_F(DeploymentSettingsTest, TheShippedFileLeavesTheGameOffline) {
  EXPECT_EQ(DeploymentSettings::Load(zw_test::AssetsDir(), "").backend.url, "");
  EXPECT_FALSE(DeploymentSettings::Load(zw_test::AssetsDir(), "").ads.testNetwork) << "no ads by default";
}

// The first half shows good values arriving from the shipped file; the second puts a bad one over
// them from the data folder. A refused override must fall back to the shipped value, not to the
// built-in default, which is why the same three values are expected after every case.
TEST_F(DeploymentSettingsTest, AdSettingsAndTheirBadValues) {
  Write(assets.path() + "/config.json",
        R"({"ads":{"testNetwork":true,"testAdSeconds":2,"vunglePlacementId":"DEFAULT-1234567","googleAppId":"g"}})");
  DeploymentSettings s = DeploymentSettings::Load(assets.path(), data.path());
  EXPECT_TRUE(s.ads.testNetwork);
  EXPECT_EQ(s.ads.testAdSeconds, 2);
  EXPECT_EQ(s.ads.vunglePlacementId, "DEFAULT-1234567");
  EXPECT_EQ(s.ads.googleAppId, "g");

  struct Case {
    const char* file;
    // The first three ids each break the pattern of DEFAULT-1234567 in one way: lower-case
    // letters, six digits instead of seven, and nothing before the hyphen.
    const char* logged;
  } cases[] = {
      {R"({"ads":{"vunglePlacementId":"default-1234567"}})", "ads.vunglePlacementId is not of the form"},
      {R"({"ads":{"vunglePlacementId":"DEFAULT-123456"}})", "ads.vunglePlacementId is not of the form"},
      {R"({"ads":{"vunglePlacementId":"-1234567"}})", "ads.vunglePlacementId is not of the form"},
      {R"({"ads":{"testNetwork":"yes"}})", "ads.testNetwork is not true or false"},
      {R"({"ads":{"testAdSeconds":0}})", "ads.testAdSeconds must be a number of seconds"},
      {R"({"ads":[]})", "\"ads\" is not an object"},
  };
  for (const Case& c : cases) {
    Write(data.path() + "/config.json", c.file);
    zw::LogCapture log;
    s = DeploymentSettings::Load(assets.path(), data.path());
    EXPECT_TRUE(log.Contains(c.logged)) << c.file;
    EXPECT_EQ(s.ads.vunglePlacementId, "DEFAULT-1234567") << "the shipped value stays: " << c.file;
    EXPECT_TRUE(s.ads.testNetwork) << c.file;
    EXPECT_EQ(s.ads.testAdSeconds, 2) << c.file;
  }
}

// Apart from its length the placement id looks like a good one: capitals, a hyphen and seven
// digits. Its 50,008 characters must be stopped by the 4096-byte limit before any pattern
// matching, so the log has to name the length and not the form.
TEST_F(DeploymentSettingsTest, HugeStringsAndFilesAreRefusedBeforeTheirFormIsChecked) {
  // Once a stack overflow inside the placement id's pattern.
  Write(data.path() + "/config.json",
        R"({"ads":{"vunglePlacementId":")" + std::string(50000, 'A') + R"(-1234567"},"backend":{"testAccessToken":")" +
            std::string(5000, 't') + R"("}})");
  zw::LogCapture log;
  DeploymentSettings s = DeploymentSettings::Load("", data.path());
  EXPECT_TRUE(log.Contains("ads.vunglePlacementId is longer than 4096 bytes"));
  EXPECT_TRUE(log.Contains("backend.testAccessToken is longer than 4096 bytes"));
  EXPECT_EQ(s.ads.vunglePlacementId, "");
  EXPECT_EQ(s.backend.testAccessToken, "");

  // The old file has to go first, because create_symlink throws if the path already exists.
  std::filesystem::remove(data.path() + "/config.json");
  std::filesystem::create_symlink("/dev/zero", data.path() + "/config.json");
  zw::LogCapture device;
  s = DeploymentSettings::Load("", data.path());
  EXPECT_TRUE(device.Contains("not a regular file")) << "a link to a device is refused, not read forever";
}

// Two of the misspelt keys lack a single letter and get a suggestion; zzzz resembles nothing. Load
// runs twice and the counts must still be 1, so what has been warned about is remembered from one
// call to the next.
TEST_F(DeploymentSettingsTest, UnknownKeysAreWarnedOnceWithTheNearestKnownKey) {
  Write(data.path() + "/config.json",
        R"({"bakend":{"url":"https://a.example"},"backend":{"timeoutSecond":5,"zzzz":1},"comment":"kept quiet"})");
  zw::LogCapture log;
  DeploymentSettings::Load("", data.path());
  DeploymentSettings::Load("", data.path());
  EXPECT_EQ(log.Count("unknown key 'bakend' is ignored (did you mean 'backend'?)"), 1);
  EXPECT_EQ(log.Count("unknown key 'backend.timeoutSecond' is ignored (did you mean 'backend.timeoutSeconds'?)"), 1);
  EXPECT_EQ(log.Count("unknown key 'backend.zzzz' is ignored"), 1);
  // Needed beside the line above, whose shorter text would also match a warning that ends in a
  // suggestion.
  EXPECT_EQ(log.Count("'backend.zzzz' is ignored (did you mean"), 0) << "no key is near enough to name";
  EXPECT_EQ(log.Count("comment"), 0);
}

// LoadForEngine takes no paths; it finds the folders through the running engine, so one must exist
// before the call. The bad timeout serves as a probe: if the four calls each handled the file
// afresh, its line would be logged four times instead of once.
TEST_F(DeploymentSettingsTest, TheRunningGameReadsItsSettingsOnceUntilTheyChange) {
  Write(data.path() + "/config.json", R"({"backend":{"timeoutSeconds":-1,"url":"https://one.example"}})");
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.assetsDir = assets.path();
  cfg.dataDir = data.path();
  zw::Engine engine(cfg);
  zw::LogCapture log;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(DeploymentSettings::LoadForEngine().backend.url, "https://one.example");
  EXPECT_EQ(log.Count("backend.timeoutSeconds must be a number of seconds"), 1) << "each fault is logged once";
  // A changed file is read again.
  Write(data.path() + "/config.json", R"({"backend":{"url":"https://two.example/x"}})");
  // The path /x is kept; only a trailing slash, as in the first test, is dropped.
  EXPECT_EQ(DeploymentSettings::LoadForEngine().backend.url, "https://two.example/x");
}

}  // namespace
