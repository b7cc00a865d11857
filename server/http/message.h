#pragma once
// A request as the route handlers see it and the answer they fill in, apart
// from the HTTP library underneath. The accessors keep the names the route
// handlers were first written against (get_header_value, set_content...).
#include <string>
#include <utility>
#include <vector>

namespace zws::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

// "" when absent; the first of several; names compared without case.
std::string FieldValue(const Fields& fields, const std::string& name);

struct Request {
  std::string method;       // "GET", "POST"... (HEAD arrives as GET with head set)
  std::string target;       // path and query as sent
  std::string path;         // the target's path, percent-decoded
  Fields headers;
  std::string body;
  std::string remote_addr;  // the peer's address
  bool head = false;        // a HEAD request: the answer goes without its body
  std::vector<std::string> matches;  // the route pattern's groups; [0] the whole path

  std::string get_header_value(const std::string& name) const { return FieldValue(headers, name); }
  bool has_header(const std::string& name) const;
};

struct Response {
  int status = 0;  // 0 until a handler answers
  Fields headers;
  std::string body;
  // When set, the body is this file's content, streamed from disk (the
  // static files); its length goes in fileSize.
  std::string file;
  unsigned long long fileSize = 0;

  // Adds a header (several of one name are allowed, as Set-Cookie needs).
  void set_header(const std::string& name, const std::string& value) { headers.emplace_back(name, value); }
  void set_content(std::string content, const std::string& contentType);
  std::string get_header_value(const std::string& name) const { return FieldValue(headers, name); }
  bool has_header(const std::string& name) const;
};

}  // namespace zws::http
