#pragma once
// One line per event on standard error, with a UTC time stamp. Callers never
// pass tokens, access tokens or request bodies.
#include <string>

namespace zws {
void Log(const std::string& line);
// A request target fit for the log: the values of access_token, code,
// password, ticket and form_token in its query read "[redacted]".
std::string RedactedTarget(const std::string& target);
}
