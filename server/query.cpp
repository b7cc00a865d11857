/*
 * Turns the decoded parts of a table query into a ParsedQuery, and that into one SELECT with bound
 * parameters. ParseQuery hands $filter to ParseFilter, which reads Tokenize's output three tokens
 * at a time, and cuts the comma lists with Split. Column names go through TableDef::Find, so the
 * SQL carries the table's own names and not the request's text. BuildSelect then appends the
 * values in the order of their question marks. After a parse error the ParsedQuery may be half
 * filled and must not be used.
 */
#include "server/query.h"

#include <cctype>
#include <charconv>

namespace zws {

// The result points into columns, and ParsedQuery keeps such pointers: the TableDef must outlive
// the query, with its columns unchanged. Names must match exactly, case included.
const Column* TableDef::Find(const std::string& n) const {
  for (const Column& c : columns)
    if (c.name == n) return &c;
  return nullptr;
}

namespace {

std::string Trim(std::string s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The whole text must be the number. from_chars stops at the first other character, so "12x"
// leaves p short of the end; a leading space or plus fails, and a value beyond int64_t sets ec.
bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Tokens: identifiers, quoted strings ('' inside is one quote), integers, parentheses.
struct Token {
  enum Kind { Word, String, Number, Open, Close } kind;
  std::string text;
};

std::string Tokenize(const std::string& s, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '(' || c == ')') {
      out.push_back({c == '(' ? Token::Open : Token::Close, std::string(1, c)});
      ++i;
    } else if (c == '\'') {
      std::string v;
      ++i;
      for (;;) {
        if (i >= s.size()) return "unterminated string in $filter";
        if (s[i] == '\'') {
          // A quote followed by a quote is text, a lone one ends the string: 'a''b' gives a'b. The
          // length test keeps the look-ahead inside the text.
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            v += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        v += s[i++];
      }
      out.push_back({Token::String, v});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      out.push_back({Token::Word, s.substr(i, j - i)});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      // Starting one further on accepts the '-' without asking for a digit; ParseInt refuses a
      // lone "-" for an integer column. "12ab" splits into the number 12 and the word ab, which
      // ParseFilter refuses because it is not "and".
      size_t j = i + 1;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({Token::Number, s.substr(i, j - i)});
      i = j;
    } else {
      return std::string("unexpected character '") + c + "' in $filter";
    }
  }
  return "";
}

// Appends one condition for each "column eq value" to q.filter. Only the outer parentheses are
// dropped, so a nested or second pair meets a check for a column or for "and" and is refused.
std::string ParseFilter(const TableDef& t, const std::string& text, ParsedQuery& q, const QueryLimits& lim) {
  std::vector<Token> toks;
  if (std::string e = Tokenize(text, toks); !e.empty()) return e;
  size_t a = 0, b = toks.size();
  // One pair of parentheses around the whole filter, as the game sends it.
  if (b >= 2 && toks[0].kind == Token::Open && toks[b - 1].kind == Token::Close) {
    ++a;
    --b;
  }
  // Blank text arrives here with both at 0, "()" with both at 1.
  if (a == b) return "empty $filter";
  for (size_t i = a; i < b;) {
    // i is below b here, so the unsigned subtraction cannot wrap; the check keeps the three reads
    // below inside the filter.
    if (b - i < 3) return "incomplete comparison in $filter";
    const Token& col = toks[i];
    const Token& op = toks[i + 1];
    const Token& val = toks[i + 2];
    if (col.kind != Token::Word) return "a comparison must start with a column in $filter";
    const Column* c = t.Find(col.text);
    if (!c) return "unknown column '" + col.text + "' in $filter";
    if (op.kind != Token::Word || op.text != "eq") return "only 'eq' comparisons are understood in $filter";
    if (val.kind != Token::String && val.kind != Token::Number) return "a comparison needs a value in $filter";
    if (c->type == ColumnType::Int) {
      int64_t n;
      // The token text has lost its quotes, so '12' and 12 both give the integer 12.
      if (!ParseInt(val.text, n)) return "column '" + c->name + "' holds integers";
      q.filter.push_back({c, n});
    } else if (c->type == ColumnType::Bool) {
      // A bare true is a Word and was refused above, so the value has to be written 'true' or
      // 'false'. It is bound as 1 or 0.
      if (val.text != "true" && val.text != "false") return "column '" + c->name + "' holds true or false";
      q.filter.push_back({c, int64_t{val.text == "true"}});
    } else {
      q.filter.push_back({c, val.text});
    }
    if (q.filter.size() > lim.maxConditions) return "too many comparisons in $filter";
    i += 3;
    if (i == b) break;
    if (toks[i].kind != Token::Word || toks[i].text != "and") return "comparisons are joined by 'and' in $filter";
    ++i;
    if (i == b) return "nothing after 'and' in $filter";
  }
  return "";
}

// Gives at least one part: "" yields one empty part, and "a," yields "a" and an empty one. The
// callers look each part up as a column, so a stray comma ends in an "unknown column" error.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(Trim(s.substr(start, p == std::string::npos ? std::string::npos : p - start)));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

}  // namespace

std::string ParseQuery(const TableDef& t, const std::multimap<std::string, std::string>& params, ParsedQuery& q,
                       const QueryLimits& lim) {
  // The multimap runs in key order, so with several bad parts the error is for the first key in
  // that order, not the first in the URL.
  for (const auto& [key, value] : params) {
    if (params.count(key) > 1) return "query part " + key + " is given twice";
    if (value.size() > lim.maxPartLength) return "query part " + key + " is too long";
    if (key == "$filter") {
      if (std::string e = ParseFilter(t, value, q, lim); !e.empty()) return e;
    } else if (key == "$orderby") {
      for (const std::string& part : Split(value, ',')) {
        // Without a space sp is npos, and substr then takes the whole part as the name. Trim on
        // the rest allows several spaces before the direction.
        const size_t sp = part.find(' ');
        const std::string name = part.substr(0, sp);
        const std::string dir = sp == std::string::npos ? "asc" : Trim(part.substr(sp + 1));
        const Column* c = t.Find(name);
        if (!c) return "unknown column '" + name + "' in $orderby";
        if (dir != "asc" && dir != "desc") return "sort direction must be asc or desc in $orderby";
        q.orderBy.push_back({c, dir == "desc"});
        if (q.orderBy.size() > lim.maxSortKeys) return "too many sort keys in $orderby";
      }
    } else if (key == "$top" || key == "$skip") {
      int64_t n;
      // Both limits are ints, so an n that passes the range check fits the cast to int.
      const int64_t max = key == "$top" ? lim.maxTop : lim.maxSkip;
      if (!ParseInt(value, n) || n < 0 || n > max)
        return key + " must be a whole number from 0 to " + std::to_string(max);
      (key == "$top" ? q.top : q.skip) = static_cast<int>(n);
    } else if (key == "$select") {
      for (const std::string& name : Split(value, ',')) {
        const Column* c = t.Find(name);
        if (!c) return "unknown column '" + name + "' in $select";
        q.select.push_back(c);
      }
    } else {
      return "unknown query part '" + key + "'";
    }
  }
  return "";
}

std::string BuildSelect(const TableDef& t, const ParsedQuery& q, const std::string& scope,
                        const std::vector<DbParam>& scopeParams, int cap, std::vector<DbParam>& params) {
  std::string sql = "SELECT ";
  // The name is quoted but not escaped, which relies on it coming from the TableDef.
  const auto quoted = [](const Column* c) { return "\"" + c->name + "\""; };
  if (q.select.empty()) {
    for (size_t i = 0; i < t.columns.size(); ++i) sql += (i ? "," : "") + quoted(&t.columns[i]);
  } else {
    for (size_t i = 0; i < q.select.size(); ++i) sql += (i ? "," : "") + quoted(q.select[i]);
  }
  sql += " FROM " + t.sqlTable + " WHERE \"deleted\" = 0";
  for (const auto& cond : q.filter) {
    sql += " AND " + quoted(cond.column) + " = ?";
    params.push_back(cond.value);
  }
  if (!scope.empty()) {
    // The parentheses keep an OR inside scope from undoing the conditions before it, since AND
    // binds tighter.
    sql += " AND (" + scope + ")";
    params.insert(params.end(), scopeParams.begin(), scopeParams.end());
  }
  if (!q.orderBy.empty()) {
    sql += " ORDER BY ";
    for (size_t i = 0; i < q.orderBy.size(); ++i)
      sql += (i ? "," : "") + quoted(q.orderBy[i].column) + (q.orderBy[i].descending ? " DESC" : " ASC");
  }
  sql += " LIMIT ? OFFSET ?";
  // With a cap of 100, a top of 20 gives 20, while 500 and 0 both give 100.
  params.push_back(int64_t{q.top > 0 && q.top < cap ? q.top : cap});
  params.push_back(int64_t{q.skip});
  return sql;
}

}  // namespace zws
