// PostgreSQL storage through libpq: a small pool of connections, each used
// by one request at a time. "?" placeholders become $1, $2...
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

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

class PostgresDb : public Db {
 public:
  // all_ copies free_, which relies on free_ being declared first and so already filled.
  explicit PostgresDb(std::vector<PGconn*> conns) : free_(std::move(conns)), all_(free_) {}
  ~PostgresDb() override {
    // Goes through all_, because free_ lacks any connection that is lent out.
    for (PGconn* c : all_) PQfinish(c);
  }
  const char* kind() const override { return "postgresql"; }

  DbResult Exec(const std::string& sql, const std::vector<DbParam>& params) override {
    PGconn* conn = Take();
    DbResult r = Run(conn, sql, params);
    // An ordinary SQL error leaves the connection healthy and needs no reset. The failed statement
    // is not repeated; its error goes back to the caller.
    if (!r.ok && PQstatus(conn) != CONNECTION_OK) {
      PQreset(conn);  // a dropped connection is opened again for the next request
    }
    Give(conn);
    return r;
  }

 private:
  static DbResult Run(PGconn* conn, const std::string& sql, const std::vector<DbParam>& params) {
    DbResult r;
    std::vector<std::string> text;
    text.reserve(params.size());
    for (const DbParam& p : params)
      text.push_back(std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p)) : std::get<std::string>(p));
    // Pointers are collected once text is complete, since a growing vector could move its strings
    // and leave them dangling.
    std::vector<const char*> values;
    for (const std::string& t : text) values.push_back(t.c_str());
    // Null types let the server infer each parameter from its context, so integers can travel as
    // text. The final 0 asks for results as text, the form DbResult holds.
    PGresult* res = PQexecParams(conn, Numbered(sql).c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      r.ok = false;
      r.error = PQerrorMessage(conn);
      // The result must be cleared on this path as well as on the normal one, or it leaks.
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
  // Blocks while all connections are in use. Each Take needs a matching Give, or the pool shrinks
  // for good.
  PGconn* Take() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !free_.empty(); });
    PGconn* c = free_.back();
    free_.pop_back();
    return c;
  }
  void Give(PGconn* c) {
    {
      std::lock_guard lock(mutex_);
      free_.push_back(c);
    }
    // Notifies after the lock is released, so the woken thread can take the mutex at once.
    cv_.notify_one();
  }

  std::vector<PGconn*> free_;
  std::vector<PGconn*> all_;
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
