#include "engine/log.h"

#include <spdlog/sinks/basic_file_sink.h>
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
};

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

void Write(LogLevel level, std::string_view text) {
  if (LogCapture* c = CurrentCapture()) c->Record(level, text);
  Sinks& s = GetSinks();
  auto lvl = level == LogLevel::Info ? spdlog::level::info
             : level == LogLevel::Warning ? spdlog::level::warn
                                          : spdlog::level::err;
  if (!(s.quiet && level == LogLevel::Info)) s.console->log(lvl, "{}", text);
  if (s.file) {
    s.file->log(lvl, "{}", text);
    s.file->flush();
  }
}

}  // namespace

namespace log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetName(std::string_view name) {
  Sinks& s = GetSinks();
  if (name.empty() || name == s.name) return;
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
    s.file = spdlog::basic_logger_mt(FileLoggerName(s), dir + "/" + s.name + ".log");
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l: %v");
    return true;
  } catch (const std::exception& e) {
    Error(std::string("cannot open the log file in ") + dir + ": " + e.what());
    return false;
  }
}

void CloseFile() {
  Sinks& s = GetSinks();
  s.file.reset();
  spdlog::drop(FileLoggerName(s));
}

void SetConsoleQuiet(bool quiet) { GetSinks().quiet = quiet; }
}  // namespace log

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
void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", cond, msg, file, line);
  std::abort();
}
}  // namespace detail

}  // namespace zw
