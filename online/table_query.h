#pragma once
// A table query (filter, sort keys, top, skip, select) and the query string
// the backend reads, with the backend's own URL encoding of the filter and
// the select list.
#include <string>
#include <string_view>
#include <vector>

struct SortKey {
  std::string column;
  bool descending = false;
};

struct TableQuery {
  std::string filter;   // e.g. "scene eq '2' and level eq '3'"
  std::vector<SortKey> orderBy;
  int top = 0;          // 0: no limit
  int skip = 0;
  std::string select;   // comma-separated columns; empty: all
};

// "?$filter=(...)&$orderby=...&$top=..&$skip=..&$select=..." with the parts
// that are set, or "" when none is.
std::string QueryString(const TableQuery& query);

// UTF-8 bytes; a space becomes "+"; control bytes, bytes above 0x7E and the
// characters @&;:<>=?'/\!#%+$,{}|^[]"` become "%" and two lower-case hex
// digits; everything else passes unchanged.
std::string UrlEncode(std::string_view text);
