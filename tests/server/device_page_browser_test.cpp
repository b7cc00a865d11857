// The device-login page in a real browser (headless Chromium): a player opens
// the address the device shows, signs in, types the code, confirms, and the
// device's next poll gets a token that "/me" accepts.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "identity_fixture.h"
#include "support/headless_chromium.h"

namespace zws_test {
namespace {

// base64(SHA-256(SubjectPublicKeyInfo)) of a PEM certificate, as Chromium's
// --ignore-certificate-errors-spki-list takes it.
std::string SpkiHash(const std::string& certPath) {
  FILE* f = std::fopen(certPath.c_str(), "r");
  if (!f) return "";
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (!cert) return "";
  unsigned char* der = nullptr;
  const int len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
  unsigned char digest[32];
  unsigned int dlen = 0;
  EVP_Digest(der, static_cast<size_t>(len), digest, &dlen, EVP_sha256(), nullptr);
  OPENSSL_free(der);
  X509_free(cert);
  unsigned char b64[64];
  const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(dlen));
  return std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n));
}

class DevicePageBrowserTest : public IdentityTest {
 protected:
  // Keeps a screenshot when ZW_SCREENSHOT_DIR names a folder.
  void Keep(zw_test::HeadlessChromium& browser, const std::string& name) {
    const char* dir = std::getenv("ZW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary) << browser.Screenshot();
  }
};

TEST_P(DevicePageBrowserTest, APlayerConfirmsTheCodeInABrowser) {
  const std::string alice = AddAccount("alice", "Alice Liddell");
  nlohmann::json codes = DeviceLogin();
  const std::string userCode = codes["user_code"];

  zw_test::HeadlessChromium browser;
  ASSERT_EQ(browser.Start({SpkiHash(cert_->certPath)}), "");
  browser.Navigate(codes["verification_uri"].get<std::string>());
  ASSERT_TRUE(browser.WaitFor("document.getElementById('continue')")) << browser.Eval("document.body.innerText");
  Keep(browser, "device-page-form");

  // A wrong password first: the page says so and keeps the name and code.
  ASSERT_TRUE(browser.Type("#account", "alice"));
  ASSERT_TRUE(browser.Type("#password", "not my password"));
  ASSERT_TRUE(browser.Type("#user_code", userCode));
  ASSERT_TRUE(browser.Click("#continue"));
  ASSERT_TRUE(browser.WaitFor("document.getElementById('error')")) << browser.Eval("location.href + ' ' + document.body.innerText");
  EXPECT_EQ(browser.Eval("document.getElementById('error').textContent"), "That account name or password is wrong.");
  EXPECT_EQ(browser.Eval("document.getElementById('account').value"), "alice");
  EXPECT_EQ(browser.Eval("document.getElementById('user_code').value"), userCode);
  Keep(browser, "device-page-wrong-password");

  ASSERT_TRUE(browser.Type("#password", kPassword));
  ASSERT_TRUE(browser.Click("#continue"));
  ASSERT_TRUE(browser.WaitFor("document.getElementById('confirm')")) << browser.Eval("document.body.innerText");
  EXPECT_EQ(browser.Eval("document.querySelector('h2').textContent"), "Log in on your device as Alice Liddell?");
  Keep(browser, "device-page-confirm");
  ASSERT_TRUE(browser.Click("#confirm"));
  ASSERT_TRUE(browser.WaitFor("document.getElementById('result')"));
  EXPECT_EQ(browser.Eval("document.getElementById('result').textContent"), "Your device is logged in");
  Keep(browser, "device-page-done");

  Http got = Poll(codes["code"]);
  ASSERT_EQ(got.status, 200) << got.body;
  Http me = GraphGet("/v2.10/me?access_token=" + got.Json()["access_token"].get<std::string>());
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.Json()["id"], alice);
}

INSTANTIATE_TEST_SUITE_P(Storage, DevicePageBrowserTest, testing::Values(Storage::Sqlite), StorageName);

}  // namespace
}  // namespace zws_test
