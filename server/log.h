#pragma once
// One line per event on standard error, with a UTC time stamp. Callers never
// pass tokens, access tokens or request bodies.
#include <string>

namespace zws {
void Log(const std::string& line);
}
