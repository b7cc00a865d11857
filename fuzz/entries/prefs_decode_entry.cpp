/*
 * Turns each fuzz input into a SQLite store file, opens it through zw::Prefs and aborts the
 * process when a value does not come back as it should. A first byte of 0xff makes the remaining
 * bytes the file itself; any other input is decoded into table rows. Those rows are then read over
 * a separate SQLite connection and compared with what Prefs returns. Last, new values are set and
 * saved, and the int among them is checked through a second Prefs on the same file.
 */
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz_entries.h"
#include "temp_folder.h"

namespace zw_fuzz {

namespace {

// Reads the input front to back; past its end every read gives zeros.
struct Reader {
  const uint8_t* p;
  size_t left;
  uint8_t Byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  std::string Bytes(size_t n) {
    // A length larger than the rest of the input gives a shorter string, never a read past the
    // end.
    n = std::min(n, left);
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return s;
  }
  int64_t Int64() {
    uint64_t v = 0;
    // The first byte ends up highest. An input that runs out is filled with zeros at the low end,
    // so a lone 01 gives 2^56.
    for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
    return static_cast<int64_t>(v);
  }
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "prefs fuzz: %s\n", what);
  std::abort();
}

// Writes rows decoded from the input into a fresh store file: known and
// unknown kinds, values of every SQLite type (the last row of a key wins).
void WriteRows(const std::string& file, Reader& in) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)", nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put, nullptr);
  static const char* const kKinds[] = {"int", "float", "string"};
  for (int row = 0; row < 64 && in.left > 0; ++row) {
    // One byte picks kind and value type independently, so they may disagree: 13 gives 13 % 4 = 1,
    // "float", and (13 >> 2) % 5 = 3, a blob.
    const uint8_t shape = in.Byte();
    const std::string key = in.Bytes(in.Byte() % 16);
    const std::string kind = shape % 4 < 3 ? kKinds[shape % 4] : in.Bytes(in.Byte() % 8);
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
    switch ((shape >> 2) % 5) {
      case 0: sqlite3_bind_int64(put, 3, in.Int64()); break;
      case 1: {
        const int64_t bits = in.Int64();
        double d;
        // Copying the bits reaches every double, infinities included; SQLite stores a NaN as NULL.
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(put, 3, d);
        break;
      }
      case 2: {
        const std::string s = in.Bytes(in.Byte());
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because s is gone before
        // sqlite3_step runs.
        sqlite3_bind_text(put, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        const std::string s = in.Bytes(in.Byte());
        sqlite3_bind_blob(put, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      default: sqlite3_bind_null(put, 3); break;
    }
    sqlite3_step(put);
    // A statement must be reset before it can be bound again. Old bindings survive the reset, but
    // each row binds all three.
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
}

// Every int row in range must read back as stored.
void CheckIntsReadBack(const std::string& file, const zw::Prefs& prefs) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  // An int kind may hold text, a blob or a real, so typeof keeps only true integers.
  sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE kind = 'int' AND typeof(value) = 'integer'", -1, &rows,
                     nullptr);
  while (rows && sqlite3_step(rows) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    const sqlite3_int64 v = sqlite3_column_int64(rows, 1);
    if (!key || v < INT_MIN || v > INT_MAX) continue;
    // Built with the byte count, so a key containing zero bytes stays whole.
    const std::string k(key, sqlite3_column_bytes(rows, 0));
    // The default ~v always differs from v (5 gives -6), so a fallback cannot pass for the stored
    // value.
    Check(prefs.HasKey(k) && prefs.GetInt(k, static_cast<int>(~v)) == v, "an int row did not read back");
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

}  // namespace

int PrefsDecode(const uint8_t* data, size_t size) {
  static TempFolder dir("zw-fuzz-prefs");
  zw::log::SetConsoleQuiet(true);
  // Rows left by the previous input would otherwise mix with this one's.
  dir.Clear();
  const std::string file = dir.path + "/prefs.db";
  Reader in{data, size};
  const bool rawFile = size > 0 && data[0] == 0xff;
  if (rawFile) {
    // The bytes themselves as the store file: anything is opened or moved aside.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  } else {
    WriteRows(file, in);
  }
  zw::Prefs prefs;
  prefs.Open(file);
  // Raw bytes need not form a database, so there are no known rows to compare.
  if (!rawFile) CheckIntsReadBack(file, prefs);
  // What is set and saved reads back after reopening.
  prefs.SetInt("fuzz.int", static_cast<int>(size));
  prefs.SetString("fuzz.text", std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 32)));
  const bool saved = prefs.Save();
  prefs.Close();
  zw::Prefs again;
  again.Open(file);
  // Compared only when Save reported success.
  if (saved) Check(again.GetInt("fuzz.int", -1) == static_cast<int>(size), "a saved value was lost");
  return 0;
}

}  // namespace zw_fuzz
