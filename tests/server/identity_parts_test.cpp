// The identity service's secret-handling parts on their own: what the log
// shows of a URL, which stored password hashes check, how typed codes read,
// and the page's escaping of names.
#include <gtest/gtest.h>

#include "server/device_flow.h"
#include "server/device_page.h"
#include "server/log.h"
#include "server/password_hash.h"

namespace zws_test {
namespace {

// The tests call the server's functions directly on literal inputs, with no server process, store
// or network. Tables of input and expected output drive the redaction and typed-code cases. The
// password test makes one real hash, cuts it apart and rebuilds it with one part wrong at a time.
// The page test searches the returned HTML for raw and escaped fragments.
TEST(RedactedTarget, HidesSecretValuesAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"/v2.10/me?access_token=abc", "/v2.10/me?access_token=[redacted]"},
      {"/v2.10/me/friends?fields=id,name&limit=5&access_token=abc", "/v2.10/me/friends?fields=id,name&limit=5&access_token=[redacted]"},
      {"/v2.10/me?access%5Ftoken=abc", "/v2.10/me?access%5Ftoken=[redacted]"},  // an encoded key is still the key
      {"/v2.10/device/login_status?code=abc&access_token=1|2", "/v2.10/device/login_status?code=[redacted]&access_token=[redacted]"},
      {"/v2.10/me?access_token=", "/v2.10/me?access_token=[redacted]"},
      {"/v2.10/me?access_token", "/v2.10/me?access_token"},  // no value to hide
      {"/tables/Friends", "/tables/Friends"},
      {"/x?a=1&&b=2", "/x?a=1&&b=2"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(zws::RedactedTarget(in), out) << in;
}

TEST(PasswordHash, ChecksOnlyTheRightPasswordAgainstAWellFormedHash) {
  const std::string stored = zws::HashPassword("correct horse", 1000);
  EXPECT_TRUE(zws::VerifyPassword("correct horse", stored));
  EXPECT_FALSE(zws::VerifyPassword("correct horsf", stored));
  EXPECT_FALSE(zws::VerifyPassword("", stored));
  EXPECT_NE(zws::HashPassword("correct horse", 1000), stored);  // a new salt each time

  // The stored text reads "pbkdf2-sha256$1000$salt$hash". Its first dollar is at index 13, so a
  // search from 15 finds the one after the count, at 18, and the salt is the 32 characters from
  // 19.
  const std::string salt = stored.substr(stored.find('$', 15) + 1, 32);
  const std::string hash = stored.substr(stored.rfind('$') + 1);
  // The password is the right one every time, so only the form of the stored text can cause the
  // refusal: another method, a count of zero or not a number, a hash two characters short, an
  // empty salt, a trailing dollar.
  for (const std::string& bad : std::vector<std::string>{"", "correct horse", "md5$1000$" + salt + "$" + hash,
                                 "pbkdf2-sha256$0$" + salt + "$" + hash, "pbkdf2-sha256$x$" + salt + "$" + hash,
                                 "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(2),
                                 "pbkdf2-sha256$1000$$" + hash, "pbkdf2-sha256$1000$" + salt + "$" + hash + "$"}) {
    EXPECT_FALSE(zws::VerifyPassword("correct horse", bad)) << bad;
  }
}

TEST(DeviceUserCode, ReadsAsTypedWithoutCaseOrDashes) {
  // An empty result means the code could not be read: seven or nine letters, a digit or an
  // apostrophe all give it.
  const std::pair<std::string, std::string> cases[] = {
      {"BCDF-GHJK", "BCDFGHJK"}, {"bcdfghjk", "BCDFGHJK"}, {" bcdf ghjk ", "BCDFGHJK"},
      {"BCDF-GHJ", ""},          {"BCDF-GHJKL", ""},       {"BCDF-GHJ1", ""},
      {"BCDF'--GHJK", ""},       {"", ""},
  };
  for (const auto& [typed, normal] : cases) EXPECT_EQ(zws::DeviceFlow::NormalUserCode(typed), normal) << typed;
}

TEST(DevicePage, EscapesWhatItShows) {
  const std::string page = zws::ConfirmPage("t\"><x", "k", "Eve <script>alert(1)</script>", "BCDF-GHJK");
  // This also requires that the page has no plain script element of its own.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("Eve &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("value=\"t&quot;&gt;&lt;x\""), std::string::npos);
  const std::string form = zws::SignInPage({"t", "a\"b", "<c>", "It's <wrong>"});
  EXPECT_NE(form.find("value=\"a&quot;b\""), std::string::npos);
  EXPECT_NE(form.find("It&#39;s &lt;wrong&gt;"), std::string::npos);
}

}  // namespace
}  // namespace zws_test
