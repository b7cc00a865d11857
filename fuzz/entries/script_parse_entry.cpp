/*
 * Hands the raw input bytes as script text to a ScriptRunner made anew per call.
 */
#include <string_view>

#include "engine/script/script.h"
#include "fuzz_entries.h"

namespace zw_fuzz {

int ScriptParse(const uint8_t* data, size_t size) {
  zw::ScriptRunner runner;
  runner.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

}  // namespace zw_fuzz
