#pragma once
// The system's Chromium, headless, driven over the DevTools protocol on a
// pipe (--remote-debugging-pipe: JSON messages ending in a NUL byte on file
// descriptors 3 and 4), for tests that use a web page as a person would:
// open it, type into its fields, click its buttons, read what it shows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace zw_test {

class HeadlessChromium {
 public:
  ~HeadlessChromium() { Stop(); }

  // Starts it with one page; certificates whose public key has one of the
  // given SHA-256 hashes (base64) are trusted. "" on success.
  std::string Start(const std::vector<std::string>& trustedSpkiHashes = {}) {
    std::string binary;
    for (const char* b : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
      if (access(b, X_OK) == 0) binary = b;
    if (binary.empty()) return "chromium is not installed (run scripts/install-deps.sh)";
    int toBrowser[2], fromBrowser[2];
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) return "no pipe";
    std::vector<std::string> args = {binary, "--headless=new", "--remote-debugging-pipe", "--disable-gpu",
                                     "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                                     "--disable-dev-shm-usage", "--disable-background-networking",
                                     "--window-size=420,860", "--user-data-dir=" + profile_.path()};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium refuses to sandbox itself as root
    std::string spki;
    for (const std::string& h : trustedSpkiHashes) spki += (spki.empty() ? "" : ",") + h;
    if (!spki.empty()) args.push_back("--ignore-certificate-errors-spki-list=" + spki);
    args.push_back("about:blank");
    pid_ = fork();
    if (pid_ < 0) return "cannot fork";
    if (pid_ == 0) {
      dup2(toBrowser[0], 3);
      dup2(fromBrowser[1], 4);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      for (int fd = 5; fd < 1024; ++fd) close(fd);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(toBrowser[0]);
    close(fromBrowser[1]);
    out_ = toBrowser[1];
    in_ = fromBrowser[0];
    nlohmann::json target = Call("Target.createTarget", {{"url", "about:blank"}});
    if (!target.contains("targetId")) return "no page: " + target.dump();
    nlohmann::json attached = Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
    if (!attached.contains("sessionId")) return "cannot attach: " + attached.dump();
    session_ = attached["sessionId"];
    Call("Page.enable", nlohmann::json::object(), session_);
    return "";
  }

  void Stop() {
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
    out_ = in_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 300 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(10000);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  // Sends one command (to the page unless sessionId is empty) and waits for
  // its result; the error object or {"timeout": true} otherwise.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params, const std::string& sessionId = "",
                      int timeoutMs = 60000) {
    const int id = ++lastId_;
    nlohmann::json msg = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) msg["sessionId"] = sessionId;
    std::string text = msg.dump();
    text.push_back('\0');
    for (size_t sent = 0; sent < text.size();) {
      const ssize_t n = write(out_, text.data() + sent, text.size() - sent);
      if (n <= 0) return {{"error", "the browser's pipe is closed"}};
      sent += static_cast<size_t>(n);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      const size_t nul = buffer_.find('\0');
      if (nul != std::string::npos) {
        nlohmann::json reply = nlohmann::json::parse(buffer_.substr(0, nul), nullptr, false);
        buffer_.erase(0, nul + 1);
        if (reply.is_object() && reply.value("id", 0) == id)
          return reply.contains("result") ? reply["result"] : reply;
        continue;  // an event or an older reply
      }
      pollfd p{in_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char chunk[65536];
        const ssize_t n = read(in_, chunk, sizeof chunk);
        if (n <= 0) return {{"error", "the browser ended"}};
        buffer_.append(chunk, static_cast<size_t>(n));
      }
    }
    return {{"timeout", true}};
  }

  // Calls on the page.
  nlohmann::json Page(const std::string& method, const nlohmann::json& params = nlohmann::json::object()) {
    return Call(method, params, session_);
  }

  // The value of a JavaScript expression on the page (null when it throws).
  nlohmann::json Eval(const std::string& expression) {
    nlohmann::json r = Page("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (!r.contains("result") || r.contains("exceptionDetails")) return nullptr;
    return r["result"].value("value", nlohmann::json());
  }

  void Navigate(const std::string& url) { Page("Page.navigate", {{"url", url}}); }

  // Waits until the expression is true on a fully loaded page.
  bool WaitFor(const std::string& expression, int timeoutMs = 60000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (Eval("document.readyState === 'complete' && !!(" + expression + ")") == true) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Clicks into the element (a real mouse press at its centre) and types the
  // text as keyboard input.
  bool Type(const std::string& selector, const std::string& text) {
    if (!Click(selector)) return false;
    Eval("document.querySelector(" + nlohmann::json(selector).dump() + ").select()");
    Page("Input.insertText", {{"text", text}});
    return true;
  }

  bool Click(const std::string& selector) {
    nlohmann::json box = Eval("(() => { const e = document.querySelector(" + nlohmann::json(selector).dump() +
                              "); if (!e) return null; e.scrollIntoView({block: 'center'}); const r = "
                              "e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
    if (!box.is_array()) return false;
    for (const char* type : {"mousePressed", "mouseReleased"})
      Page("Input.dispatchMouseEvent",
           {{"type", type}, {"x", box[0]}, {"y", box[1]}, {"button", "left"}, {"clickCount", 1}});
    return true;
  }

  // A PNG of the page, as bytes ("" when none came).
  std::string Screenshot() {
    nlohmann::json r = Page("Page.captureScreenshot", {{"format", "png"}});
    if (!r.contains("data")) return "";
    return Base64Decode(r["data"].get<std::string>());
  }

 private:
  static std::string Base64Decode(const std::string& in) {
    static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (char c : in) {
      const size_t v = kChars.find(c);
      if (v == std::string::npos) break;
      val = (val << 6) + static_cast<int>(v);
      bits += 6;
      if (bits >= 0) {
        out.push_back(static_cast<char>((val >> bits) & 0xFF));
        bits -= 8;
      }
    }
    return out;
  }

  TempDir profile_;
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  int lastId_ = 0;
  std::string buffer_;
  std::string session_;
};

}  // namespace zw_test
