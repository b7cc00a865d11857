#pragma once
// Sound cues of the game: a preset played on an object's own sound source.
#include <string_view>

namespace zw {
class AudioSource;
class GameObject;
}  // namespace zw

namespace sound_cue {

// The object's sound source, added (without a clip) when it has none.
zw::AudioSource& SourceOn(zw::GameObject& object);
// Plays a preset ("hit", "miss", "thud", ...) on the object's source at a
// volume (0..1; the settings' sound and master volumes apply on top). An
// inactive object plays nothing.
void Play(zw::GameObject& object, std::string_view preset, float volume);

}  // namespace sound_cue
