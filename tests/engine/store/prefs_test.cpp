/*
 * Exercises a persistent key-value store against real SQLite files. Most tests write through one
 * Prefs, call Save(), then open the same path through another Prefs, so the second set of checks
 * depends on what reached the disk. ExecSql() and CountRows() go around the store with connections
 * of their own, to plant file contents and to look at the rows left behind. LogCapture and
 * AnyError() check what was reported when a file is bad or a save fails.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/log.h"
#include "files.h"
#include "support/test_env.h"

namespace zw {
namespace {

using test::ReadFile;
using zw_test::TempDir;
using test::WriteFile;

// Runs SQL on the file through a separate connection, as another tool would.
void ExecSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // SQLite creates a missing file here but not a missing folder. A failed ASSERT leaves only this
  // helper; the calling test carries on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The condition is pasted in as raw SQL, so "1" counts the whole table. Any failure returns -1,
// which no expected count can equal by accident.
int CountRows(const std::string& path, const std::string& where) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  int count = -1;
  if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM prefs WHERE " + where).c_str(), -1, &stmt, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    count = sqlite3_column_int(stmt, 0);
  }
  // The statement must be finalized first, because sqlite3_close() refuses to close a connection
  // that still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

// Matches a substring on Error lines only, so the same text logged at a lower level does not
// satisfy a test.
bool AnyError(const LogCapture& logs, const std::string& fragment) {
  for (const LogLine& line : logs.Lines()) {
    if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

class PrefsTest : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initialiser calls dir.path().
  TempDir dir;
  std::string path = dir.path() + "/data/prefs.db";  // the data folder does not exist yet
};

// A child process saves and then dies without any cleanup; the parent must
// find exactly what was saved.
TEST_F(PrefsTest, SavedValuesSurviveTheProcessEnding) {
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "SIGKILL" : "_exit");
    // Starts each round with no file, so the SIGKILL round cannot pass on values left by the _exit
    // round.
    std::filesystem::remove_all(dir.path() + "/data");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Prefs prefs;
      // The child reports through its exit code, 3 for a failed open and 2 for a failed save.
      // _exit() also skips destructors, so nothing can be written late on the way out.
      if (!prefs.Open(path)) _exit(3);
      prefs.SetInt("coins", 1234);
      prefs.SetFloat("volume", 0.3f);
      prefs.SetString("name", "Ann");
      if (!prefs.Save()) _exit(2);
      prefs.SetInt("unsaved", 1);  // never saved: must not appear
      if (kill) raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (kill) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    EXPECT_EQ(prefs.GetInt("coins"), 1234);
    // Compared exactly: 0.3 has no exact binary form, so any rounding on the way through the file
    // would show.
    EXPECT_EQ(prefs.GetFloat("volume"), 0.3f);
    EXPECT_EQ(prefs.GetString("name"), "Ann");
    EXPECT_FALSE(prefs.HasKey("unsaved"));
  }
}

TEST_F(PrefsTest, KindsAreStrictBeforeAndAfterReopen) {
  // Pasted into SQL text, the quote would end the string early and the rest would run as a
  // statement.
  const std::string awkwardKey = "k'; DROP TABLE prefs; --";
  // The explicit length keeps all five characters; without it the string would stop at the NUL and
  // hold just "a".
  const std::string awkwardValue = std::string("a\0b\"'", 5);
  // Run once on the live store and once on the reopened one, so both must apply the same rule:
  // asking for a key as another kind gives the caller's fallback, with no conversion.
  auto check = [&](const Prefs& prefs) {
    EXPECT_EQ(prefs.GetInt("i", 7), INT_MIN);
    EXPECT_EQ(prefs.GetFloat("f", 7.0f), 0.1f);
    EXPECT_EQ(prefs.GetString("s", "d"), "text");
    EXPECT_EQ(prefs.GetString(awkwardKey), awkwardValue);

    EXPECT_EQ(prefs.GetInt("f", 7), 7);
    EXPECT_EQ(prefs.GetInt("s", 7), 7);
    // The later SetString() replaced the int 5 together with its kind, so the fallback 7 comes
    // back.
    EXPECT_EQ(prefs.GetInt("changed", 7), 7);
    EXPECT_EQ(prefs.GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetString("changed"), "now a string");
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    EXPECT_TRUE(prefs.HasKey("f"));
    EXPECT_FALSE(prefs.HasKey("missing"));
  };
  {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    prefs.SetInt("i", INT_MIN);
    prefs.SetFloat("f", 0.1f);
    prefs.SetString("s", "text");
    prefs.SetInt("changed", 5);
    prefs.SetString("changed", "now a string");
    prefs.SetString(awkwardKey, awkwardValue);
    SCOPED_TRACE("before saving");
    check(prefs);
    ASSERT_TRUE(prefs.Save());
  }
  Prefs reopened;
  ASSERT_TRUE(reopened.Open(path));
  SCOPED_TRACE("reopened");
  check(reopened);
  // One row each for i, f, s, changed and the awkward key; setting "changed" twice must not leave
  // two rows.
  EXPECT_EQ(CountRows(path, "1"), 5);
}

TEST_F(PrefsTest, DeletesReachTheFile) {
  {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    // Puts "a" on disk first, so the delete below has a real row to remove instead of just
    // cancelling an unsaved change.
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteKey("a");
    prefs.SetInt("b", 20);
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_TRUE(prefs.Save());
  }
  {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 20);
    EXPECT_EQ(prefs.GetInt("c"), 3);
    // One Save() has to carry both the wipe and the later set, in that order; the other way round
    // would lose "after".
    prefs.DeleteAll();
    prefs.SetInt("after", 4);  // set after DeleteAll: kept
    EXPECT_FALSE(prefs.HasKey("c"));
    ASSERT_TRUE(prefs.Save());
  }
  Prefs prefs;
  ASSERT_TRUE(prefs.Open(path));
  EXPECT_FALSE(prefs.HasKey("b"));
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 4);
  // Counted in the file itself: b and c must be gone from the table, not just hidden by the store.
  EXPECT_EQ(CountRows(path, "1"), 1);
}

// Each way a file can be unusable: it is moved aside whole, the error names
// both paths, and a working fresh store replaces it.
TEST_F(PrefsTest, CorruptFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and get the path as an argument.
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& p) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
         WriteFile(p, bytes);
       }},
      {"short garbage", [](const std::string& p) { WriteFile(p, "not a database"); }},
      {"wrong table shape", [](const std::string& p) { ExecSql(p, "CREATE TABLE prefs(a INTEGER, b TEXT)"); }},
      {"key not the primary key",
       [](const std::string& p) { ExecSql(p, "CREATE TABLE prefs(key TEXT, kind TEXT, value)"); }},
      {"damaged page",
       [](const std::string& p) {
         {
           // 200 values of 100 characters come to 20,000 bytes, enough to spread over several
           // pages. The scope closes the store before the journal mode changes, which needs the
           // file to itself.
           Prefs prefs;
           prefs.Open(p);
           for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(100, 'x'));
           prefs.Save();
         }
         ExecSql(p, "PRAGMA journal_mode=DELETE");  // fold the log into the file
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 8192u);
         // Page 1, with the file header and the schema, stays intact, so the file still looks like
         // a database until page 2 is read.
         for (size_t i = 4096; i < 4196; ++i) bytes[i] = static_cast<char>(0xA5);  // page 2's header
         WriteFile(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() + "/data");
    std::filesystem::create_directories(dir.path() + "/data");
    c.make(path);
    const std::string original = ReadFile(path);
    WriteFile(path + ".corrupt-1", "an earlier one");  // the first free number is taken

    LogCapture logs;
    {
      Prefs prefs;
      // Recovery counts as success: Open() returns true although the old file was unusable.
      EXPECT_TRUE(prefs.Open(path));
      EXPECT_FALSE(prefs.HasKey("key1"));
      EXPECT_EQ(prefs.GetInt("coins", 42), 42);
      prefs.SetInt("coins", 5);
      EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), "an earlier one");
    EXPECT_TRUE(ReadFile(path + ".corrupt-2") == original);  // moved untouched
    // The trailing space matters: path is also the start of the ".corrupt-2" name, so without it
    // one mention would satisfy both checks.
    EXPECT_TRUE(AnyError(logs, path + " ") && AnyError(logs, path + ".corrupt-2"));

    Prefs reopened;
    // Drops the errors from the recovery, so the check below proves that the replacement file
    // opens without a message.
    logs.Clear();
    EXPECT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_TRUE(logs.Lines().empty());
  }
}

TEST_F(PrefsTest, RowsOfUnknownKindAreSkippedAndKept) {
  std::filesystem::create_directories(dir.path() + "/data");
  // The value column has no declared type, so SQLite keeps the blob, the text 'five' and the large
  // number as given.
  ExecSql(path,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
          "INSERT INTO prefs VALUES('good', 'int', 5), ('future', 'vector3', x'0102'),"
          "('mismatch', 'int', 'five'), ('huge', 'int', 9000000000);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
          "INSERT INTO prefs SELECT 'v' || i, 'vector3', i FROM n;");
  LogCapture logs;
  {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    EXPECT_EQ(prefs.GetInt("good"), 5);
    EXPECT_FALSE(prefs.HasKey("future"));
    EXPECT_FALSE(prefs.HasKey("mismatch"));
    EXPECT_FALSE(prefs.HasKey("huge"));
    prefs.SetInt("other", 1);
    ASSERT_TRUE(prefs.Save());
  }
  // One line for each kind of problem, with its count, however many rows.
  EXPECT_EQ(logs.Lines().size(), 2u);
  // 5000 generated rows plus 'future' make 5001. The two bad ints are 'five', which is text, and
  // 9000000000, which is above INT_MAX (2147483647).
  EXPECT_EQ(logs.Count("skipped 5001 rows of unknown kind 'vector3'"), 1);
  EXPECT_EQ(logs.Count("skipped 2 values that are not a valid int"), 1);
  EXPECT_EQ(logs.Count("future"), 1);
  EXPECT_EQ(CountRows(path, "key IN ('future', 'mismatch', 'huge')"), 3);
  // Odd rows alone must not get the file treated as corrupt.
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

// Another connection holding the write lock makes Save() fail; the changes
// must wait for the next Save() rather than vanish.
TEST_F(PrefsTest, FailedSaveKeepsChangesPending) {
  Prefs prefs;
  ASSERT_TRUE(prefs.Open(path));
  prefs.SetInt("coins", 1);
  ASSERT_TRUE(prefs.Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and block
  // nothing.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs.SetInt("coins", 2);
  prefs.DeleteAll();
  prefs.SetString("name", "Ann");
  LogCapture logs;
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(AnyError(logs, "could not save"));
  EXPECT_EQ(prefs.GetString("name"), "Ann");  // memory is unaffected
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set between the two saves, so what is written now can only be the changes kept from
  // the failed one, the DeleteAll() included.
  EXPECT_TRUE(prefs.Save());
  prefs.Close();
  ASSERT_TRUE(prefs.Open(path));
  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_EQ(prefs.GetString("name"), "Ann");
}

TEST_F(PrefsTest, WithoutAFileTheStoreWorksInMemory) {
  // A regular file in the folder's place makes opening fail even for root, which a permission bit
  // would not.
  WriteFile(dir.path() + "/blocker", "a file where a folder should be");
  LogCapture logs;
  Prefs prefs;
  EXPECT_FALSE(prefs.Open(dir.path() + "/blocker/prefs.db"));
  EXPECT_TRUE(AnyError(logs, dir.path() + "/blocker/prefs.db"));
  prefs.SetInt("coins", 3);
  EXPECT_EQ(prefs.GetInt("coins"), 3);
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(prefs.GetInt("coins"), 3);

  Prefs memory;
  // Unlike the failed open above, a store opened in memory on purpose reports a successful Save().
  memory.OpenInMemory();
  memory.SetFloat("volume", 0.5f);
  EXPECT_TRUE(memory.Save());
  EXPECT_EQ(memory.GetFloat("volume"), 0.5f);
}

TEST(PrefsCurrentTest, GetNeedsACurrentStore) {
  // Another test in the same process may have left a store current.
  Prefs::SetCurrent(nullptr);
  // The death check runs in a child process, so this one lives on to the next step.
  EXPECT_DEATH(Prefs::Get(), "");
  {
    Prefs prefs;
    prefs.OpenInMemory();
    Prefs::SetCurrent(&prefs);
    Prefs::Get().SetInt("x", 1);
    EXPECT_EQ(prefs.GetInt("x"), 1);
  }
  // The store that was current has gone: Get() must not hand out a dangling one.
  EXPECT_DEATH(Prefs::Get(), "");
}

}  // namespace
}  // namespace zw
