#pragma once
// Key pairs and X.509 certificates written as PEM files: the server's
// self-signed certificate on first start, and the certificate authorities
// and server certificates that the tests make for each run.
#include <string>
#include <vector>

namespace zws {

struct CertSpec {
  std::string commonName = "localhost";
  std::vector<std::string> dnsNames = {"localhost"};
  std::vector<std::string> ipAddresses = {"127.0.0.1"};
  bool isCa = false;
  int days = 825;
};

struct CertFiles {
  std::string certPath;  // PEM certificate
  std::string keyPath;   // PEM private key (written readable by the owner only)
};

// Makes a new key pair and a certificate for spec, signed by issuer (a CA's
// files) or self-signed when issuer is null, and writes both files.
// Returns an empty string on success, otherwise why it failed.
std::string MakeCertificate(const CertSpec& spec, const CertFiles& out, const CertFiles* issuer = nullptr);

}  // namespace zws
