#pragma once
// A throwaway PostgreSQL cluster in a temporary folder, reached over a Unix
// socket in that folder only. PostgreSQL refuses to run as root, so under
// root (as in CI) the cluster runs as the unprivileged user "nobody".
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_env.h"

namespace zw_test {

class PgCluster {
 public:
  PgCluster() {
    const std::string bin = Bin();
    if (bin.empty()) {
      error_ = "PostgreSQL's server programs are not installed";
      return;
    }
    dir_ = dir.path();
    std::string prefix;
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("nobody");
      if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        error_ = "cannot hand the cluster folder to the user nobody";
        return;
      }
      prefix = "runuser -u nobody -- ";
    }
    port_ = 20000 + static_cast<int>(getpid() % 20000);
    const std::string log = dir_ + "/pg.log";
    const std::string init = prefix + bin + "/initdb -D '" + dir_ + "/data' -A trust -U zw --no-sync -E UTF8 > '" +
                             dir_ + "/initdb.log' 2>&1";
    if (std::system(init.c_str()) != 0) {
      error_ = "initdb failed (see " + dir_ + "/initdb.log)";
      return;
    }
    const std::string start = prefix + bin + "/pg_ctl -D '" + dir_ + "/data' -l '" + log + "' -w -o \"-k '" + dir_ +
                              "' -p " + std::to_string(port_) +
                              " -c listen_addresses='' -c fsync=off -c full_page_writes=off\" start > /dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
      error_ = "the cluster did not start (see " + log + ")";
      return;
    }
    prefix_ = prefix;
    bin_ = bin;
    started_ = true;
  }
  ~PgCluster() {
    if (started_) {
      const std::string stop = prefix_ + bin_ + "/pg_ctl -D '" + dir_ + "/data' -m immediate -w stop > /dev/null 2>&1";
      (void)std::system(stop.c_str());
    }
  }
  bool ok() const { return started_; }
  const std::string& error() const { return error_; }
  // A connection URL for the database "postgres" of this cluster.
  std::string Url() const {
    return "postgresql://zw@/postgres?host=" + dir_ + "&port=" + std::to_string(port_);
  }

 private:
  static std::string Bin() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
      const std::string b = std::string("/usr/lib/postgresql/") + v + "/bin";
      if (std::filesystem::exists(b + "/initdb")) return b;
    }
    return "";
  }
  TempDir dir;
  std::string dir_, prefix_, bin_, error_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace zw_test
