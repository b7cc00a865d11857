#pragma once
// The web page where a player confirms a device login: the sign-in form
// (account, password, code), the confirm question and the closing sentence.
// Plain HTML with one stylesheet, readable on a phone; every value placed in
// it is HTML-escaped.
#include <string>

namespace zws {

std::string HtmlEscape(const std::string& text);

struct SignInForm {
  std::string formToken;  // the per-form token, also in the cookie
  std::string account;    // kept after an error
  std::string userCode;
  std::string error;      // a sentence, or ""
};
std::string SignInPage(const SignInForm& f);

std::string ConfirmPage(const std::string& formToken, const std::string& ticket, const std::string& displayName,
                        const std::string& userCode);

// A closing page: a heading and a sentence, with a link back to the form.
std::string MessagePage(const std::string& heading, const std::string& sentence, bool good);

// The stylesheet at /device/style.css.
const std::string& DevicePageStyle();

}  // namespace zws
