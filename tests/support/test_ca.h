#pragma once
// A certificate authority made for one test run, with server certificates it
// signs, all as PEM files in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "server/tls_cert.h"
#include "support/test_env.h"

namespace zw_test {

class TestCa {
 public:
  explicit TestCa(const std::string& name = "Test CA") {
    ca_ = {dir_.path() + "/" + Slug(name) + ".pem", dir_.path() + "/" + Slug(name) + ".key"};
    zws::CertSpec spec;
    spec.commonName = name;
    spec.isCa = true;
    spec.dnsNames.clear();
    spec.ipAddresses.clear();
    error_ = zws::MakeCertificate(spec, ca_);
  }
  const std::string& error() const { return error_; }
  const std::string& caFile() const { return ca_.certPath; }

  // A server certificate signed by this CA for the given names.
  zws::CertFiles Issue(const std::string& file, std::vector<std::string> dnsNames = {"localhost"},
                       std::vector<std::string> ips = {"127.0.0.1"}) {
    zws::CertSpec spec;
    spec.commonName = dnsNames.empty() ? "server" : dnsNames[0];
    spec.dnsNames = std::move(dnsNames);
    spec.ipAddresses = std::move(ips);
    zws::CertFiles out{dir_.path() + "/" + file + ".pem", dir_.path() + "/" + file + ".key"};
    std::string err = zws::MakeCertificate(spec, out, &ca_);
    EXPECT_EQ(err, "");
    return out;
  }

 private:
  static std::string Slug(std::string s) {
    for (char& c : s)
      if (c == ' ') c = '_';
    return s;
  }
  TempDir dir_;
  zws::CertFiles ca_;
  std::string error_;
};

}  // namespace zw_test
