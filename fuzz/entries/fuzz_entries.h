#pragma once
// Entry points shared by the libFuzzer targets and the corpus replay test:
// each takes one input, runs it through the code under test and must return
// without crashing, hanging or leaking whatever the bytes are.
#include <cstddef>
#include <cstdint>

namespace zw_fuzz {

// A scene file, optionally followed by templates: the input is split at lines
// "%%"; the first part is the scene, the others templates t0, t1, ... that the
// scene (and each other) may name.
int SceneLoad(const uint8_t* data, size_t size);
// Script text checked by the script parser.
int ScriptParse(const uint8_t* data, size_t size);
// Rows of the store, decoded from the bytes (key, kind, value of any SQLite
// type), written to a store file that is then opened and read back.
int PrefsDecode(const uint8_t* data, size_t size);
// A Graph API reply: the first byte picks the HTTP status (200, 400, 404,
// 500, ...), the rest is the body, judged and decoded into every reply record.
int GraphReply(const uint8_t* data, size_t size);
// Bytes decoded as a downloaded picture (PNG or JPEG).
int PictureDecode(const uint8_t* data, size_t size);
// Bytes as the data folder's settings file (config.json), read and checked.
int SettingsLoad(const uint8_t* data, size_t size);

}  // namespace zw_fuzz
