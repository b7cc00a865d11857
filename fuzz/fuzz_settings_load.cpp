// libFuzzer target: see entries/fuzz_entries.h.
#include "entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return zw_fuzz::SettingsLoad(data, size); }
