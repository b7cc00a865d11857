// AudioSource: plays a clip on a mixer channel of the audio module, or, with
// no sound device, times the clip so that isPlaying behaves the same.
#include "engine/audio/audio_source.h"

#include <limits>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace zw {

// Turns a sound name from scene data or code into a playing sound. The name is checked against the
// presets when set, but the samples are only fetched when clip() first needs them. Play() then
// takes one of two routes: a mixer channel, recorded in channel_, or a countdown in
// timedRemaining_, flagged by timed_. Starting, stopping and changing the clip go through
// StopPlayback(), which clears both routes.
bool FieldTraits<AudioClipRef>::Read(const Json& j, AudioClipRef& v, FieldContext& c) {
  if (j.is_null()) {
    v = {};
    return true;
  }
  if (!j.is_string()) {
    c.error = "expected a sound name";
    return false;
  }
  const std::string name = j.get<std::string>();
  if (!name.empty() && !AudioClip::IsPreset(name)) {
    std::string known;
    for (const auto& n : AudioClip::PresetNames()) known += (known.empty() ? "" : ", ") + n;
    c.error = "unknown sound '" + name + "' (known: " + known + ")";
    return false;
  }
  v.name = name;
  // Without this reset, clip() would go on returning the samples of the earlier name.
  v.clip.reset();
  return true;
}

void AudioSource::SetClip(const std::string& presetName) {
  StopPlayback();
  clip_ = {};
  if (presetName.empty()) return;
  if (!AudioClip::IsPreset(presetName)) {
    log::Warning("audio: unknown sound '" + presetName + "'");
    return;
  }
  clip_.name = presetName;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  StopPlayback();
  // The name has to be read before the move on the next line empties the pointer.
  clip_.name = clip ? clip->name() : std::string();
  clip_.clip = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioSource::clip() {
  if (!clip_.clip && !clip_.name.empty()) clip_.clip = AudioClip::Preset(clip_.name);
  return clip_.clip;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  StopPlayback();
  std::shared_ptr<const AudioClip> c = clip();
  if (!c || c->empty()) {
    // Warns once per component, so repeated calls to Play() don't flood the log.
    if (!warnedNoClip_) {
      log::Warning("audio: '" + gameObject().Path() + "' has no sound to play");
      warnedNoClip_ = true;
    }
    return;
  }
  volume_ = Audio::Clamp01(volume_);
  Audio* audio = Audio::Current();
  if (audio && audio->deviceOpen()) {
    channel_ = audio->PlayClip(c, loop_, this);
  } else {
    timed_ = true;
    // Infinity stays infinite however much Update() subtracts, so a timed loop ends only through
    // StopPlayback().
    timedRemaining_ = loop_ ? std::numeric_limits<float>::infinity() : c->duration();
  }
}

void AudioSource::Stop() { StopPlayback(); }

void AudioSource::SoundIfWaiting() {
  // Restarts a timed loop from its beginning; a timed one-shot just runs out its countdown.
  if (timed_ && loop_ && !paused_ && channel_ < 0) Play();
}

void AudioSource::StopPlayback() {
  if (channel_ >= 0) {
    if (Audio* audio = Audio::Current()) audio->StopChannel(channel_, this);
  }
  channel_ = -1;
  timed_ = false;
  timedRemaining_ = 0;
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (timed_) return timedRemaining_ > 0;
  const Audio* audio = Audio::Current();
  return channel_ >= 0 && audio && audio->IsChannelPlaying(channel_, this);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Audio::Clamp01(volume);
  Audio* audio = Audio::Current();
  // channel_ keeps its number after a sound runs out, hence the ownership check.
  if (audio && audio->Owns(channel_, this)) audio->ApplyVolume(channel_);
}

void AudioSource::SetMusic(bool music) {
  isMusic_ = music;
  Audio* audio = Audio::Current();
  if (audio && audio->Owns(channel_, this)) audio->ApplyVolume(channel_);
}

void AudioSource::Awake() { volume_ = Audio::Clamp01(volume_); }

void AudioSource::Preload() { clip(); }

void AudioSource::Start() {
  if (playOnStart_) Play();
}

void AudioSource::OnEnable() {
  if (!paused_) return;
  paused_ = false;
  if (channel_ >= 0) {
    if (Audio* audio = Audio::Current()) audio->ResumeChannel(channel_, this);
  }
}

void AudioSource::OnDisable() {
  // This must come before paused_ is set, because isPlaying() is false for a paused source.
  if (!isPlaying()) return;
  paused_ = true;
  if (channel_ >= 0) {
    if (Audio* audio = Audio::Current()) audio->PauseChannel(channel_, this);
  }
}

void AudioSource::OnDestroy() { StopPlayback(); }

void AudioSource::Update() {
  if (!timed_ || paused_) return;
  // Real time: sounds go on while the game is paused.
  timedRemaining_ -= Time::Get().unscaledDeltaTime();
  // A 0.035 s click at 0.016 s a frame leaves 0.019, 0.003, then -0.013, and ends on the third
  // update.
  if (timedRemaining_ <= 0) {
    timed_ = false;
    timedRemaining_ = 0;
  }
}

ZW_REGISTER_COMPONENT(AudioSource);

}  // namespace zw
