/*
 * Sends log lines to the console, an optional file and the innermost active LogCapture. The public
 * logging functions meet in Write, which records the raw text in the capture first, then shortens
 * paths and passes the line to the sinks. The loggers live in spdlog's registry under names
 * derived from Sinks::name, so SetName and OpenFile drop an old entry before creating one; a name
 * already registered makes spdlog throw. A change of name closes an open file, so SetName belongs
 * before OpenFile.
 */
#include "engine/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zw {
namespace {

LogCapture*& CurrentCapture() {
  static LogCapture* capture = nullptr;
  return capture;
}

struct Sinks {
  std::string name = "engine";  // the logger's name, and the log file's
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool quiet = false;
  std::string dataFolder;  // "<dir>/" of the open log file: paths inside it are written relative
};

// The line as the console and the file get it: paths inside the data folder
// relative to it (the start-up line names the folder once).
std::string ForSinks(const Sinks& s, std::string_view text) {
  std::string line(text);
  // An empty folder must leave here: searching for an empty string matches at once and erases
  // nothing, so the loop would not end.
  if (s.dataFolder.empty()) return line;
  for (size_t at = line.find(s.dataFolder); at != std::string::npos; at = line.find(s.dataFolder, at))
    line.erase(at, s.dataFolder.size());
  return line;
}

void MakeConsole(Sinks& s) {
  s.console = spdlog::stderr_color_mt(s.name);
  s.console->set_pattern("%^%l%$: %v");
  s.console->set_level(spdlog::level::info);
}

Sinks& GetSinks() {
  static Sinks sinks = [] {
    Sinks s;
    MakeConsole(s);
    return s;
  }();
  return sinks;
}

std::string FileLoggerName(const Sinks& s) { return s.name + "-file"; }

void Write(LogLevel level, std::string_view text, bool toConsole = true) {
  if (LogCapture* c = CurrentCapture()) c->Record(level, text);
  Sinks& s = GetSinks();
  auto lvl = level == LogLevel::Info ? spdlog::level::info
             : level == LogLevel::Warning ? spdlog::level::warn
                                          : spdlog::level::err;
  const std::string line = ForSinks(s, text);
  // Quiet mode silences Info on the console alone; the file still gets it. The text goes in as an
  // argument, so braces in it are not read as format fields.
  if (toConsole && !(s.quiet && level == LogLevel::Info)) s.console->log(lvl, "{}", line);
  if (s.file) {
    s.file->log(lvl, "{}", line);
    s.file->flush();
  }
}

}  // namespace

namespace log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void FileInfo(std::string_view text) { Write(LogLevel::Info, text, false); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetName(std::string_view name) {
  Sinks& s = GetSinks();
  if (name.empty() || name == s.name) return;
  // Must run before the name changes, because CloseFile finds the file logger by the current name.
  CloseFile();
  spdlog::drop(s.name);
  s.name = std::string(name);
  MakeConsole(s);
}

bool OpenFile(const std::string& dir) {
  Sinks& s = GetSinks();
  s.file.reset();
  spdlog::drop(FileLoggerName(s));
  try {
    std::filesystem::create_directories(dir);
    // At kLogFileMaxBytes the file becomes <name>.1.log (replacing the one
    // before) and a new one starts.
    s.file = spdlog::rotating_logger_mt(FileLoggerName(s), dir + "/" + s.name + ".log", kLogFileMaxBytes, 1);
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l: %v");
    // The closing slash keeps "/data/run" from matching inside "/data/run2/a".
    s.dataFolder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    return true;
  } catch (const std::exception& e) {
    Error(std::string("cannot open the log file in ") + dir + ": " + e.what());
    return false;
  }
}

void CloseFile() {
  Sinks& s = GetSinks();
  s.file.reset();
  s.dataFolder.clear();
  spdlog::drop(FileLoggerName(s));
}

void SetConsoleQuiet(bool quiet) { GetSinks().quiet = quiet; }

std::string Excerpt(std::string_view token, size_t max) {
  std::string out;
  for (size_t i = 0; i < token.size(); ++i) {
    // max counts input bytes, and the test is reached only if more remain, so a token of exactly
    // max bytes gets no dots. With max 3, "ab", a newline and "cd" give "ab\x0a...".
    if (i == max) return out + "...";
    const unsigned char c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}
}  // namespace log

// Captures form a stack: this one takes the lines until it ends and then gives the place back, so
// they must be destroyed in reverse order.
LogCapture::LogCapture() : previous_(CurrentCapture()) { CurrentCapture() = this; }
LogCapture::~LogCapture() { CurrentCapture() = previous_; }

void LogCapture::Record(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

namespace detail {
// Writes to stderr directly, so neither a capture nor the log file gets the message.
void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", cond, msg, file, line);
  std::abort();
}
}  // namespace detail

}  // namespace zw
