/*
 * Builds an X.509 certificate around a new P-256 key and writes both as PEM files. MakeCertificate
 * reads the issuer's files if there are any, fills in the fields, adds the extensions, signs and
 * then writes, the key before the certificate. The order matters: some extensions are computed
 * from fields set earlier, and the signature covers all of them. Owned frees the OpenSSL objects
 * and closes the files on each early return.
 */
#include "server/tls_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace zws {
namespace {

// One deleter for three types, chosen by overload. unique_ptr does not call it for null, so a
// failed fopen never reaches fclose.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(FILE* p) const { std::fclose(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// ctx tells OpenSSL which certificates the value refers to: "hash" is computed from cert's public
// key, "keyid" is taken from issuer. For a self-signed certificate both are the same object.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
  return ok;
}

// Null when the file cannot be opened and when it holds no readable key, so the caller needs one
// check for both.
Owned<EVP_PKEY> ReadKey(const std::string& path) {
  Owned<FILE> f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  return Owned<EVP_PKEY>(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
}

Owned<X509> ReadCert(const std::string& path) {
  Owned<FILE> f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  return Owned<X509>(PEM_read_X509(f.get(), nullptr, nullptr, nullptr));
}

}  // namespace

std::string MakeCertificate(const CertSpec& spec, const CertFiles& out, const CertFiles* issuer) {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  if (!key) return "cannot make a key pair";

  Owned<X509> issuerCert;
  Owned<EVP_PKEY> issuerKey;
  if (issuer) {
    issuerCert = ReadCert(issuer->certPath);
    issuerKey = ReadKey(issuer->keyPath);
    if (!issuerCert || !issuerKey) return "cannot read the issuing certificate " + issuer->certPath;
  }

  Owned<X509> cert(X509_new());
  // The field counts from 0, so 2 means version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clears the top bit, so the serial is a positive number that still fits in 16 bytes.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Valid from an hour ago, so a client whose clock is a little behind accepts it too.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  // Widened to long before multiplying: 825 days are 71280000 seconds, and beyond 24855 days a
  // 32-bit int would overflow.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(spec.days) * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(spec.commonName.c_str()), -1, -1, 0);
  // name belongs to cert and is edited in place, but the issuer field gets a copy, so the CN has
  // to be added first.
  X509_set_issuer_name(cert.get(), issuerCert ? X509_get_subject_name(issuerCert.get()) : name);

  X509* signer = issuerCert ? issuerCert.get() : cert.get();
  bool ok = AddExtension(cert.get(), signer, NID_basic_constraints, spec.isCa ? "critical,CA:TRUE" : "CA:FALSE") &&
            AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  // "always" makes this fail if the issuer has no subject key identifier; the certificates made
  // here carry one.
  if (ok && issuerCert) ok = AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  if (ok && spec.isCa) ok = AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  if (ok && !spec.isCa) {
    std::string san;
    for (const std::string& d : spec.dnsNames) san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const std::string& ip : spec.ipAddresses) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    if (!san.empty()) ok = AddExtension(cert.get(), signer, NID_subject_alt_name, san);
    if (ok) ok = AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  if (!ok) return "cannot describe the certificate";
  if (X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256()) == 0)
    return "cannot sign the certificate";

  {
    // A key file created under this mask is readable and writable by its owner only. The mask
    // belongs to the whole process, so it is put back right after the open.
    const mode_t old = umask(077);
    Owned<FILE> kf(std::fopen(out.keyPath.c_str(), "wb"));
    umask(old);
    if (!kf || PEM_write_PrivateKey(kf.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
      return "cannot write " + out.keyPath;
  }
  Owned<FILE> cf(std::fopen(out.certPath.c_str(), "wb"));
  if (!cf || PEM_write_X509(cf.get(), cert.get()) != 1) return "cannot write " + out.certPath;
  return "";
}

}  // namespace zws
