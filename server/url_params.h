#pragma once
// Decoded parameters of a query or form text ("a=1&b=x+y"), where "+" is a
// space and "%2b" a plus, as the game and browsers encode them.
#include <map>
#include <string>

namespace zws {

std::multimap<std::string, std::string> DecodeParams(const std::string& text);
// The query part of a request target ("/path?query"), decoded.
std::multimap<std::string, std::string> QueryParams(const std::string& target);

}  // namespace zws
