#pragma once
// Builders of the named sound presets (internal to the audio module).
#include "engine/audio/audio_clip.h"

namespace zw::audio_presets {

constexpr int kRate = 44100;

// The looping background tune.
AudioClip ComposeMusic();
// The ranch's looping tune.
AudioClip ComposeRanchMusic();

}  // namespace zw::audio_presets
