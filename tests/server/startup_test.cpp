// What the server checks before it answers anyone: its data folder and
// database are private, a database it cannot write stops it with one line,
// and its level table is found in the data folder, beside the binary or in
// the installed share folder, wherever the binary was copied to.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "server_fixture.h"
#include "support/run_unprivileged.h"

namespace zws_test {
namespace {

namespace fs = std::filesystem;

int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class StartupTest : public ServerTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(ca_->error(), "");
    graph_ = std::make_unique<zw_test::GraphStandIn>(cert_->certPath, cert_->keyPath);
    graph_->Add("tok-alice", {"fb-alice", "Alice", {}});
    ASSERT_TRUE(graph_->Start());
  }
  // The server on SQLite in dataDir, started by the given binary; its exit
  // status when it did not come up, with its output in `out`.
  int RunOnce(const std::string& binary, const std::string& dataDir, std::string& out, bool unprivileged = false) {
    const std::string file = tmp_.path() + "/out" + std::to_string(++runs_) + ".txt";
    const std::string cmd = Quote(binary) + " --listen 127.0.0.1 --port 0 --data-dir " + Quote(dataDir) +
                            " --graph-url " + graph_->Url() + " --plain-http > " + Quote(file) + " 2>&1 & pid=$!; " +
                            "for i in $(seq 100); do grep -q listening " + Quote(file) + " && break; " +
                            "kill -0 $pid 2>/dev/null || break; sleep 0.1; done; " +
                            "if grep -q listening " + Quote(file) + "; then kill $pid; wait $pid; exit 0; fi; wait $pid";
    const int status = unprivileged ? zw_test::RunUnprivileged(cmd) : std::system(cmd.c_str());
    out = zw_test::ReadText(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  zw_test::TempDir tmp_;
  int runs_ = 0;
};

TEST_F(StartupTest, TheDataFolderAndDatabaseArePrivate) {
  const std::string fresh = tmp_.path() + "/new/data";
  std::string out;
  ASSERT_EQ(RunOnce(ZWS_BINARY, fresh, out), 0) << out;
  EXPECT_EQ(Mode(fresh), 0700);
  EXPECT_EQ(Mode(fresh + "/scores.db"), 0600);
  // An older database that others could read is made private.
  ::chmod((fresh + "/scores.db").c_str(), 0644);
  ASSERT_EQ(RunOnce(ZWS_BINARY, fresh, out), 0) << out;
  EXPECT_EQ(Mode(fresh + "/scores.db"), 0600);
  EXPECT_NE(out.find("readable by its owner only"), std::string::npos) << out;
}

TEST_F(StartupTest, ADatabaseItCannotWriteStopsItWithOneLine) {
  const std::string dir = tmp_.path() + "/data";
  std::string out;
  ASSERT_EQ(RunOnce(ZWS_BINARY, dir, out), 0) << out;  // made, with its tables
  // Now write-protected, its folder still the server's: run as the user
  // nobody when the tests run as root (root writes whatever the mode).
  if (geteuid() == 0) {
    ASSERT_EQ(::chmod(tmp_.path().c_str(), 0777), 0);  // the output file is written there
    for (const auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod((dir + "/scores.db").c_str(), 0400), 0);
  ASSERT_EQ(RunOnce(ZWS_BINARY, dir, out, geteuid() == 0), 1) << out;
  EXPECT_NE(out.find("zabberwick-server: the database cannot be written"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(out.find("listening"), std::string::npos);
}

TEST_F(StartupTest, ACopiedBinaryFindsItsLevelTableOrSaysWhereItLooked) {
  fs::create_directories(tmp_.path() + "/opt/bin");
  const std::string binary = tmp_.path() + "/opt/bin/zabberwick-server";
  fs::copy_file(ZWS_BINARY, binary);
  const std::string dir = tmp_.path() + "/data";
  std::string out;
  EXPECT_EQ(RunOnce(binary, dir, out), 1) << out;
  EXPECT_NE(out.find("level limits: none found (looked for " + dir + "/level_limits.json, "), std::string::npos) << out;
  // The account commands need no table.
  EXPECT_EQ(std::system((Quote(binary) + " accounts list --data-dir " + Quote(dir) + " > /dev/null 2>&1").c_str()), 0);
  fs::create_directories(tmp_.path() + "/opt/share/zabberwick-server");
  fs::copy_file(fs::path(ZWS_BINARY).parent_path() / "level_limits.json",
                tmp_.path() + "/opt/share/zabberwick-server/level_limits.json");
  EXPECT_EQ(RunOnce(binary, dir, out), 0) << out;
}

TEST_F(StartupTest, ALevelTableInTheDataFolderIsTheOneUsed) {
  const std::string dir = tmp_.path() + "/data";
  fs::create_directories(dir);
  std::ofstream(dir + "/level_limits.json") << R"({"1": {"1": 100}})";
  server_ = std::make_unique<zw_test::ServerProcess>(zw_test::ServerSetup{.certPath = cert_->certPath,
                                                                          .keyPath = cert_->keyPath,
                                                                          .graphUrl = graph_->Url(),
                                                                          .graphCaFile = ca_->caFile(),
                                                                          .dataDir = dir});
  ASSERT_GT(server_->port(), 0) << zw_test::ReadText(server_->log());
  auto [token, user] = Login("tok-alice");
  EXPECT_EQ(Submit(token, 1, 1, 500).status, 422);
  EXPECT_EQ(Submit(token, 1, 1, 100).status, 201);
  EXPECT_EQ(Submit(token, 1, 2, 1).status, 422);  // not in this table
}

}  // namespace
}  // namespace zws_test
