// PostgreSQL storage through libpq: a small pool of connections, each used
// by one request at a time and keeping its statements prepared (the server
// asks the same few over and over). "?" placeholders become $1, $2...
#include <libpq-fe.h>

#include <cctype>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "server/db.h"

namespace zws {
namespace {

// Numbers the placeholders from left to right: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
// Quotes are not recognised, so a question mark inside an SQL literal would be numbered too; such
// text belongs in a parameter.
std::string Numbered(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$' + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// Statements kept prepared per connection; query shapes come partly from the
// client, so more distinct texts than this run unprepared.
constexpr size_t kMaxPrepared = 256;

// Only these are prepared; set-up statements (CREATE...) run as they are.
bool Preparable(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE"}) {
    size_t k = 0;
    while (word[k] && i + k < sql.size() && std::toupper(static_cast<unsigned char>(sql[i + k])) == word[k]) ++k;
    if (!word[k]) return true;
  }
  return false;
}

struct Conn {
  PGconn* pg;
  std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
};

class PostgresDb : public Db {
 public:
  explicit PostgresDb(std::vector<PGconn*> conns) {
    all_.reserve(conns.size());
    for (PGconn* c : conns) all_.push_back(Conn{c, {}});
    for (Conn& c : all_) free_.push_back(&c);
  }
  ~PostgresDb() override {
    for (Conn& c : all_) PQfinish(c.pg);
  }
  const char* kind() const override { return "postgresql"; }

  DbResult Exec(const std::string& sql, const std::vector<DbParam>& params) override {
    Conn* conn = Take();
    DbResult r = Run(*conn, sql, params);
    if (!r.ok && PQstatus(conn->pg) != CONNECTION_OK) {
      PQreset(conn->pg);  // a dropped connection is opened again for the next request
      conn->prepared.clear();  // with none of its prepared statements
    }
    Give(conn);
    return r;
  }

 private:
  static DbResult Run(Conn& conn, const std::string& sql, const std::vector<DbParam>& params) {
    DbResult r;
    std::vector<std::string> text;
    text.reserve(params.size());
    for (const DbParam& p : params)
      text.push_back(std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p)) : std::get<std::string>(p));
    std::vector<const char*> values;
    for (const std::string& t : text) values.push_back(t.c_str());
    PGresult* res = nullptr;
    auto it = conn.prepared.find(sql);
    if (it == conn.prepared.end() && conn.prepared.size() < kMaxPrepared && Preparable(sql)) {
      const std::string name = "s" + std::to_string(conn.prepared.size());
      PGresult* made = PQprepare(conn.pg, name.c_str(), Numbered(sql).c_str(), 0, nullptr);
      if (PQresultStatus(made) == PGRES_COMMAND_OK) it = conn.prepared.emplace(sql, name).first;
      PQclear(made);
    }
    if (it != conn.prepared.end()) {
      res = PQexecPrepared(conn.pg, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                           nullptr, 0);
    } else {
      res = PQexecParams(conn.pg, Numbered(sql).c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                         nullptr, nullptr, 0);
    }
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      r.ok = false;
      r.error = PQerrorMessage(conn.pg);
      PQclear(res);
      return r;
    }
    const int cols = PQnfields(res);
    for (int c = 0; c < cols; ++c) r.columns.emplace_back(PQfname(res, c));
    for (int i = 0; i < PQntuples(res); ++i) {
      auto& row = r.rows.emplace_back();
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res, i, c)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(PQgetvalue(res, i, c), static_cast<size_t>(PQgetlength(res, i, c))));
        }
      }
    }
    PQclear(res);
    return r;
  }
  Conn* Take() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !free_.empty(); });
    Conn* c = free_.back();
    free_.pop_back();
    return c;
  }
  void Give(Conn* c) {
    {
      std::lock_guard lock(mutex_);
      free_.push_back(c);
    }
    cv_.notify_one();
  }

  std::vector<Conn> all_;
  std::vector<Conn*> free_;
  std::mutex mutex_;
  std::condition_variable cv_;
};

}  // namespace

std::string OpenPostgres(const std::string& url, int poolSize, std::unique_ptr<Db>& out) {
  std::vector<PGconn*> conns;
  // A pool size of zero or less still opens one connection; with none, Take would wait forever.
  for (int i = 0; i < std::max(1, poolSize); ++i) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      // The URL may carry a password: report libpq's reason only.
      std::string err = PQerrorMessage(c);
      PQfinish(c);
      // One failed connection fails the whole start, so those already opened are closed here.
      for (PGconn* o : conns) PQfinish(o);
      return "cannot connect to PostgreSQL: " + err;
    }
    PQclear(PQexec(c, "SET client_min_messages TO WARNING"));
    conns.push_back(c);
  }
  out = std::make_unique<PostgresDb>(std::move(conns));
  return "";
}

}  // namespace zws
