/*
 * Builds the pages of the device login as complete HTML strings. Each page function puts together
 * its own body and hands it to Frame, which adds the head, the stylesheet link and the common
 * heading. Frame inserts the body as it gets it, so values are escaped by HtmlEscape where they
 * enter the markup. Nothing is stored between calls except the constant stylesheet.
 */
#include "server/device_page.h"

namespace zws {
namespace {

// Only the title is escaped here. The body is already markup, so the caller must have escaped each
// value in it.
std::string Frame(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + HtmlEscape(title) + " - Zabberwick</title>"
         "<link rel=\"stylesheet\" href=\"/device/style.css\"></head>"
         "<body><main><h1>Zabberwick</h1>" + body + "</main></body></html>\n";
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
  // One pass over the input means that an ampersand written here is not escaped a second time.
  // Bytes of UTF-8 letters reach the default case and pass unchanged.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Needed because the pages put values inside double-quoted attributes, where a bare quote
      // would end the value.
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SignInPage(const SignInForm& f) {
  std::string body = "<h2>Log in on your device</h2>"
                     "<p>Sign in with your account and enter the code your TV or computer shows.</p>";
  if (!f.error.empty()) body += "<p class=\"error\" role=\"alert\" id=\"error\">" + HtmlEscape(f.error) + "</p>";
  // The account and code are filled in again after an error; the password is not, as SignInForm
  // does not carry it. The browser alone applies required and maxlength, so the receiver of the
  // post cannot rely on them.
  body += "<form method=\"post\" action=\"/device\">"
          "<input type=\"hidden\" name=\"form_token\" value=\"" + HtmlEscape(f.formToken) + "\">"
          "<label for=\"account\">Account name</label>"
          "<input id=\"account\" name=\"account\" autocomplete=\"username\" autocapitalize=\"none\" "
          "spellcheck=\"false\" required maxlength=\"32\" value=\"" + HtmlEscape(f.account) + "\">"
          "<label for=\"password\">Password</label>"
          "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>"
          "<label for=\"user_code\">Code</label>"
          "<input id=\"user_code\" name=\"user_code\" class=\"code\" autocomplete=\"off\" autocapitalize=\"characters\" "
          "spellcheck=\"false\" required maxlength=\"16\" placeholder=\"BCDF-GHJK\" value=\"" + HtmlEscape(f.userCode) + "\">"
          "<button type=\"submit\" id=\"continue\">Continue</button></form>";
  return Frame("Log in on your device", body);
}

std::string ConfirmPage(const std::string& formToken, const std::string& ticket, const std::string& displayName,
                        const std::string& userCode) {
  // Both buttons are named decision, so the one pressed posts either decision=confirm or
  // decision=decline along with the hidden token and ticket.
  const std::string body =
      "<h2>Log in on your device as " + HtmlEscape(displayName) + "?</h2>"
      "<p>The device showing the code <strong class=\"code\">" + HtmlEscape(userCode) + "</strong> will play as " +
      HtmlEscape(displayName) + ", see your friends and post your scores.</p>"
      "<form method=\"post\" action=\"/device/confirm\">"
      "<input type=\"hidden\" name=\"form_token\" value=\"" + HtmlEscape(formToken) + "\">"
      "<input type=\"hidden\" name=\"ticket\" value=\"" + HtmlEscape(ticket) + "\">"
      "<button type=\"submit\" name=\"decision\" value=\"confirm\" id=\"confirm\">Confirm</button>"
      "<button type=\"submit\" name=\"decision\" value=\"decline\" id=\"decline\" class=\"secondary\">Decline</button>"
      "</form>";
  return Frame("Confirm", body);
}

std::string MessagePage(const std::string& heading, const std::string& sentence, bool good) {
  return Frame(heading, std::string("<h2 class=\"") + (good ? "good" : "bad") + "\" id=\"result\">" +
                            HtmlEscape(heading) + "</h2><p>" + HtmlEscape(sentence) +
                            "</p><p><a href=\"/device\">Log in another device</a></p>");
}

const std::string& DevicePageStyle() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Uppercase in .code is display only: bcdf typed in the field is posted as bcdf.
  static const std::string kStyle = R"(*{box-sizing:border-box}
body{margin:0;font:18px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;background:#f3efe6;color:#222}
main{max-width:26rem;margin:0 auto;padding:1.5rem 1.25rem 3rem}
h1{font-size:1.2rem;letter-spacing:.08em;text-transform:uppercase;color:#b5532f;margin:0 0 1rem}
h2{font-size:1.5rem;line-height:1.25;margin:0 0 .75rem}
label{display:block;font-weight:600;margin:1rem 0 .3rem}
input{width:100%;font:inherit;padding:.7rem .8rem;border:2px solid #c9c1b2;border-radius:.5rem;background:#fff}
input:focus{outline:none;border-color:#3d8ec9}
strong.code{white-space:nowrap}
.code{font-family:ui-monospace,Menlo,Consolas,monospace;letter-spacing:.12em;text-transform:uppercase}
button{display:block;width:100%;font:inherit;font-weight:700;margin-top:1.5rem;padding:.8rem;border:0;border-radius:.5rem;background:#3d8ec9;color:#fff}
button.secondary{background:#e4ddd0;color:#222;margin-top:.75rem}
.error{background:#fde4df;border-left:4px solid #d0402b;padding:.7rem .8rem;border-radius:.3rem;color:#7a1d0f}
.good{color:#2e7d4a}.bad{color:#b0341f}
a{color:#2a6fa0}
)";
  return kStyle;
}

}  // namespace zws
