#pragma once
// Reading a whole content file (a scene, a template, a settings file, a
// script) with a size limit, so that a huge file or a device such as
// /dev/zero gives a clear error instead of taking all memory.
#include <cstddef>
#include <string>

namespace zw {

// Scenes and templates; the largest shipped scene is well under 100 KiB.
inline constexpr size_t kMaxSceneFileBytes = 8u << 20;
// Settings files (config.json).
inline constexpr size_t kMaxSettingsFileBytes = 1u << 20;
// Scripts and recordings.
inline constexpr size_t kMaxScriptFileBytes = 64u << 20;

enum class FileReadStatus { Ok, Missing, NotAFile, TooLarge, Unreadable };

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Unreadable;
  std::string reason;  // what is wrong ("no such file"), empty when Ok
  std::string error;   // "<path>: <reason>" when not Ok
  explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// Reads the regular file at path (links followed) into out when it holds at
// most maxBytes; a file that grows past the limit while it is read is
// refused too. out is left empty on failure.
FileReadResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out);

}  // namespace zw
