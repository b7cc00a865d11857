#pragma once
// The table query language the game speaks, parsed into a whitelist: $filter
// ("column eq 'value'" joined by "and", in optional parentheses), $orderby
// ("column asc|desc", comma-separated), $top, $skip and $select (a column
// list). Every column must be one of the table's; values become bound
// parameters, never SQL text.
#include <map>
#include <string>
#include <vector>

#include "server/db.h"

namespace zws {

enum class ColumnType { Text, Int, Bool };

struct Column {
  std::string name;
  ColumnType type = ColumnType::Text;
};

struct TableDef {
  std::string name;      // as in the URL
  std::string sqlTable;  // as in the database
  std::vector<Column> columns;
  const Column* Find(const std::string& name) const;
};

struct ParsedQuery {
  struct Condition {
    const Column* column;
    DbParam value;
  };
  struct Order {
    const Column* column;
    bool descending;
  };
  std::vector<Condition> filter;
  std::vector<Order> orderBy;
  int top = 0;   // 0: the server's cap
  int skip = 0;
  std::vector<const Column*> select;  // empty: every column
};

struct QueryLimits {
  size_t maxPartLength = 512;  // of each $ part
  size_t maxConditions = 8;
  size_t maxSortKeys = 4;
  int maxTop = 1000;
  int maxSkip = 100000;
};

// params: the decoded query parameters. "" on success, else why not.
std::string ParseQuery(const TableDef& table, const std::multimap<std::string, std::string>& params,
                       ParsedQuery& out, const QueryLimits& limits = {});

// "SELECT <columns> FROM <table> WHERE <filter> [AND <scope>] ORDER BY ...
// LIMIT ? OFFSET ?", with params filled in the same order. scope is a
// trusted SQL fragment with its own "?" params.
std::string BuildSelect(const TableDef& table, const ParsedQuery& q, const std::string& scope,
                        const std::vector<DbParam>& scopeParams, int cap, std::vector<DbParam>& params);

}  // namespace zws
