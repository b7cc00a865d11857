#pragma once
// Graph request addresses: base address, "/v2.10", the query path, "?", each
// parameter as "key=value&" in insertion order, then "access_token=" and the
// token (nothing after "=" without one).
//
// Parameter keys, values and the token are written as they are, except for
// the characters that would change the address's structure ("&", "=", "#",
// "+", "%", "|", spaces, controls and non-ASCII), which are percent-encoded:
// a value from a reply (a device code) cannot add or split a parameter.
// Ids placed into a path go through EncodePathSegment, which leaves only the
// unreserved characters as they are.
#include <string>
#include <utility>
#include <vector>

using GraphParameters = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kGraphApiVersion = "/v2.10";

std::string EncodeQueryText(const std::string& text);
std::string EncodePathSegment(const std::string& text);
// query starts with "/".
std::string BuildGraphUrl(const std::string& baseUrl, const std::string& query, const GraphParameters& parameters,
                          const std::string* accessToken);
