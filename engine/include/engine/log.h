#pragma once
// Logging: info, warning and error lines to standard error and the log file in
// the data folder. Tests capture lines with LogCapture.
#include <string>
#include <string_view>
#include <vector>

namespace zw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// An info line for the log file only (and LogCapture), never the console:
// other libraries' chatter that the game sums up in a line of its own.
void FileInfo(std::string_view text);

// Names the log (the game gives its name at start-up; "engine" until then):
// the logger's name and the log file's. Closes an open log file.
void SetName(std::string_view name);
// Adds the log file <dir>/<name>.log; returns false (and logs) when it
// cannot be opened. At kLogFileMaxBytes it is renamed <name>.1.log (one old
// file is kept) and a new one is started. While it is open, paths inside
// <dir> are written to the console and the file relative to it.
inline constexpr size_t kLogFileMaxBytes = 1024 * 1024;
bool OpenFile(const std::string& dir);
void CloseFile();
// Quiet mode drops info lines from standard error (the file still gets them).
void SetConsoleQuiet(bool quiet);
// A bad token as an error line may quote it: at most `max` characters, bytes
// that are not printable ASCII as \xNN, and "..." when it was cut.
std::string Excerpt(std::string_view token, size_t max = 24);
}  // namespace log

// While alive, every logged line is also recorded here (innermost capture wins).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }
  void Record(LogLevel level, std::string_view text);

 private:
  std::vector<LogLine> lines_;
  LogCapture* previous_ = nullptr;
};

}  // namespace zw

// Programmer mistakes abort in every build; content and I/O failures log instead.
#define ZW_ASSERT(cond, msg)                                                          \
  do {                                                                                \
    if (!(cond)) ::zw::detail::AssertFailed(#cond, msg, __FILE__, __LINE__);           \
  } while (0)

namespace zw::detail {
[[noreturn]] void AssertFailed(const char* cond, const char* msg, const char* file, int line);
}
