#pragma once
// The reference server started as a user would, as its own process on a free
// loopback port, with a certificate from the test's CA, a Graph stand-in and
// either SQLite in its data folder or a given PostgreSQL URL. Only for test
// executables built with ZWS_BINARY naming the server.
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_env.h"

namespace zw_test {

struct ServerSetup {
  std::string certPath, keyPath;  // empty: the server makes its own
  std::string graphUrl;
  std::string graphCaFile;
  std::string database;           // empty: SQLite
  std::string dataDir;            // empty: a fresh temporary folder
  std::vector<std::string> extra;  // more flags
};

class ServerProcess {
 public:
  // Starts it; port() is 0 when it did not come up (see log()).
  explicit ServerProcess(const ServerSetup& s) : setup_(s) {
    if (setup_.dataDir.empty()) setup_.dataDir = own_.path();
    log_ = own_.path() + "/server.log";
    Start();
  }
  // Starts it again on the same port and data (after Kill()).
  bool Start() {
    std::vector<std::string> argv = {ZWS_BINARY, "--listen", "127.0.0.1", "--port", std::to_string(port_),
                                     "--data-dir", setup_.dataDir};
    if (!setup_.graphUrl.empty()) argv.insert(argv.end(), {"--graph-url", setup_.graphUrl});
    if (!setup_.certPath.empty()) argv.insert(argv.end(), {"--cert", setup_.certPath, "--key", setup_.keyPath});
    if (!setup_.graphCaFile.empty()) argv.insert(argv.end(), {"--graph-ca-file", setup_.graphCaFile});
    if (!setup_.database.empty()) argv.insert(argv.end(), {"--database", setup_.database});
    argv.insert(argv.end(), setup_.extra.begin(), setup_.extra.end());
    if (!child_.Start(argv, log_)) return false;
    const std::string line = child_.ReadLine();
    const size_t colon = line.rfind(':');
    const size_t space = line.find(' ', colon == std::string::npos ? 0 : colon);
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
      child_.Kill();
      return false;
    }
    port_ = std::stoi(line.substr(colon + 1, space - colon - 1));
    return true;
  }
  void Kill() { child_.Kill(); }
  int Stop() { return child_.Stop(); }
  int port() const { return port_; }
  bool running() const { return child_.running(); }
  pid_t pid() const { return child_.pid(); }
  std::string Url(const std::string& host = "localhost") const {
    return "https://" + host + ":" + std::to_string(port_);
  }
  const std::string& dataDir() const { return setup_.dataDir; }
  const std::string& database() const { return setup_.database; }
  const std::string& log() const { return log_; }

 private:
  ServerSetup setup_;
  TempDir own_;
  std::string log_;
  int port_ = 0;
  ChildProcess child_;
};

}  // namespace zw_test
