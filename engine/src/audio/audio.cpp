// The audio module: opening the sound device (with the dummy-driver and
// silent fallbacks), volumes, channels and the clip-to-chunk cache.
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/alsa_messages.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace zw {
namespace {

// Plays clips through SDL_mixer, tracks which source uses which mixer channel, and can render the
// same sounds into a capture buffer. Opening has two halves: OpenDriver finds a device, possibly
// on a worker thread, and FinishOpening sizes the channel tables and logs the result. PlayClip
// takes a converted chunk from ChunkFor and a free channel, then fills the matching entries of
// channels_ and voices_, which share the mixer's channel index. BeginFrame completes a postponed
// opening; EndFrame stops orphaned sounds, feeds the capture and then frees unused chunks. While
// open_ is false, playing a clip yields -1.
Audio* gCurrent = nullptr;

// Maps 0..1 to the mixer's 0..MIX_MAX_VOLUME (128) and rounds to nearest, so 0.2 gives 25.6 and
// then 26.
int MixVolume(float v) { return static_cast<int>(std::lround(Audio::Clamp01(v) * MIX_MAX_VOLUME)); }

}  // namespace

Audio::Audio(const AudioDef& def) : def_(def) {
  // Instances nest: each remembers the one it replaced and the destructor puts it back, so they
  // should be destroyed in reverse order of construction.
  previous_ = gCurrent;
  gCurrent = this;
  if (def.openAfterFirstFrame) {
    pendingOpen_ = true;
    return;
  }
  OpenDevice();
}

void Audio::OpenDevice() { FinishOpening(OpenDriver()); }

// May run on the worker thread, so it logs no result itself but leaves its messages in openError_
// and openWarning_ for FinishOpening. An explicit def.driver wins; otherwise a headless run takes
// the dummy driver unless SDL_AUDIODRIVER is set; a null driver leaves the choice to SDL.
bool Audio::OpenDriver() {
  const AudioDef& def = def_;
  const char* driver = nullptr;
  if (!def.driver.empty()) {
    driver = def.driver.c_str();
  } else if (def.headless && !std::getenv("SDL_AUDIODRIVER")) {
    driver = "dummy";
  }
  openError_.clear();
  openWarning_.clear();
  if (SDL_WasInit(SDL_INIT_AUDIO)) {
    // Someone else opened SDL audio and chose its driver; use it as it is.
    return Open(nullptr, openError_);
  }
  if (Open(driver, openError_)) return true;
  // Trying the dummy driver again after it has just failed would gain nothing.
  const bool triedDummy = driver && std::strcmp(driver, "dummy") == 0;
  if (!def.fallbackToDummy || triedDummy) return false;
  std::string dummyError;
  if (Open("dummy", dummyError)) {
    openWarning_ = "audio: no sound device (" + openError_ + "); using the silent dummy driver";
    return true;
  }
  openError_ += "; dummy driver: " + dummyError;
  return false;
}

void Audio::FinishOpening(bool ok) {
  if (!openWarning_.empty()) log::Warning(openWarning_);
  if (!ok) {
    log::Warning("audio: no sound device (" + openError_ + "); running without sound");
    return;
  }
  const AudioDef& def = def_;
  // The mixer returns how many channels it really allocated, and both tables follow that count,
  // not the requested one.
  channels_.resize(static_cast<size_t>(Mix_AllocateChannels(def.mixChannels > 0 ? def.mixChannels : 32)));
  voices_.resize(channels_.size());
  // The device's actual format is what ChunkFor converts clips to, so it must be known before the
  // first clip plays.
  Mix_QuerySpec(&deviceFrequency_, &deviceFormat_, &deviceChannels_);
  log::Info("audio: driver '" + driver_ + "', " + std::to_string(deviceFrequency_) + " Hz, " +
            std::to_string(deviceChannels_) + " channels");
}

bool Audio::Open(const char* driverOverride, std::string& error) {
  const bool initHere = !SDL_WasInit(SDL_INIT_AUDIO);
  if (initHere) {
    // Probing ALSA without a card prints ALSA's own lines; they go to the log.
    if (!driverOverride || std::strcmp(driverOverride, "dummy") != 0) audio::RouteAlsaMessagesToLog();
    // The hint outranks the SDL_AUDIODRIVER variable only when overriding.
    if (driverOverride) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverOverride, SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // Reset on failure as well as success, or the override would also steer a later attempt such
    // as the dummy fallback or another user of SDL audio.
    if (driverOverride) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
      error = SDL_GetError();
      return false;
    }
  }
  // Stereo, 16-bit samples (the device may pick another rate; clips are converted).
  const int frequency = def_.frequency > 0 ? def_.frequency : 44100;
  const int buffer = def_.bufferFrames > 0 ? def_.bufferFrames : 1024;
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, buffer) != 0) {
    error = Mix_GetError();
    // Undo only an initialisation made here; this also lets the next Open call start afresh with a
    // different driver.
    if (initHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  ownsSdlAudio_ = initHere;
  // Set last: the main thread reads the device's state only once the
  // worker is joined.
  open_ = true;
  return true;
}

Audio::~Audio() {
  // The worker writes to this object, so it has to finish before anything is torn down. It may
  // also have opened the device without FinishOpening having run, which is why open_ is tested
  // only afterwards.
  if (opener_) SDL_WaitThread(opener_, nullptr);
  if (open_) {
    // Halt first, because playing channels still read the chunk buffers that are freed next; the
    // device is closed after that, and SDL audio is quit last, if it was started here.
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (gCurrent == this) gCurrent = previous_;
}

Audio* Audio::Current() { return gCurrent; }

// ---- volumes

void Audio::SetMasterVolume(float volume) {
  master_ = Clamp01(volume);
  ApplyAllVolumes();
}
void Audio::SetMusicVolume(float volume) {
  music_ = Clamp01(volume);
  ApplyAllVolumes();
}
void Audio::SetSoundVolume(float volume) {
  sound_ = Clamp01(volume);
  ApplyAllVolumes();
}
void Audio::SetUiClickVolume(float volume) {
  uiClick_ = Clamp01(volume);
  ApplyAllVolumes();
}

float Audio::EffectiveVolume(const AudioSource& source) const {
  // The factors multiply: a source at 0.5, a music volume of 0.8 and a master of 0.5 give 0.2.
  return Clamp01(source.volume()) * (source.isMusic() ? music_ : sound_) * master_;
}

float Audio::ChannelVolume(int channel) const {
  const ChannelUse& use = channels_[static_cast<size_t>(channel)];
  if (use.ui) return uiClick_ * master_;
  if (const AudioSource* s = use.source.Get()) return EffectiveVolume(*s);
  // Neither a UI sound nor a live source: silent.
  return 0;
}

void Audio::ApplyVolume(int channel) {
  if (!open_ || channel < 0 || channel >= channelCount()) return;
  Mix_Volume(channel, MixVolume(ChannelVolume(channel)));
}

void Audio::ApplyAllVolumes() {
  if (!open_) return;
  // Idle channels can be skipped because PlayClip sets the volume whenever it starts a sound.
  for (int i = 0; i < channelCount(); ++i)
    if (Mix_Playing(i)) ApplyVolume(i);
}

// ---- channels

int Audio::FreeChannel() const {
  // Only the main thread starts sounds, so a channel seen free stays free
  // until it is used below.
  for (int i = 0; i < channelCount(); ++i)
    if (!Mix_Playing(i)) return i;
  return -1;
}

// Returns the channel, or -1 if nothing was started. A null source marks the sound as a UI sound,
// which takes its level from uiClick_ and belongs to no source.
int Audio::PlayClip(const std::shared_ptr<const AudioClip>& clip, bool loop, AudioSource* source) {
  if (!open_ || !clip) return -1;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  const int channel = FreeChannel();
  if (channel < 0) {
    // Only the first dropped sound is logged, so a busy scene does not flood the log.
    if (!busyWarned_) {
      log::Warning("audio: all " + std::to_string(channelCount()) + " sound channels are busy; a sound was dropped");
      busyWarned_ = true;
    }
    return -1;
  }
  ChannelUse& use = channels_[static_cast<size_t>(channel)];
  use.source = source;
  use.ui = source == nullptr;
  ApplyVolume(channel);  // before it sounds, so the first buffer is at the right level
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log::Warning(std::string("audio: could not play '") + clip->name() + "': " + Mix_GetError());
    // Give the channel up again, or Owns would still report it as the source's.
    use = {};
    return -1;
  }
  // The voice mirrors the channel for MixInto, starting at sample 0 and not paused. Its shared
  // pointer also keeps the clip alive until the voice is cleared or replaced.
  voices_[static_cast<size_t>(channel)] = {clip, 0, loop, false};
  return channel;
}

// A source may hold a channel number whose sound has ended and which now carries another sound.
// The calls that stop, pause or resume check here first, so they cannot touch someone else's
// sound.
bool Audio::Owns(int channel, const AudioSource* source) const {
  if (!open_ || channel < 0 || channel >= channelCount()) return false;
  const ChannelUse& use = channels_[static_cast<size_t>(channel)];
  return !use.ui && use.source.Get() == source;
}

bool Audio::IsChannelPlaying(int channel, const AudioSource* source) const {
  // Mix_Playing stays true for a paused channel, hence the separate test.
  return Owns(channel, source) && Mix_Playing(channel) && !Mix_Paused(channel);
}

void Audio::StopChannel(int channel, const AudioSource* source) {
  if (!Owns(channel, source)) return;
  Mix_HaltChannel(channel);
  channels_[static_cast<size_t>(channel)] = {};
  voices_[static_cast<size_t>(channel)] = {};
}

void Audio::PauseChannel(int channel, const AudioSource* source) {
  if (Owns(channel, source) && Mix_Playing(channel)) {
    Mix_Pause(channel);
    voices_[static_cast<size_t>(channel)].paused = true;
  }
}

void Audio::ResumeChannel(int channel, const AudioSource* source) {
  if (!Owns(channel, source)) return;
  ApplyVolume(channel);  // volumes may have changed while it was paused
  Mix_Resume(channel);
  voices_[static_cast<size_t>(channel)].paused = false;
}

void Audio::PlayUiClick() {
  if (!open_) return;
  PlayClip(AudioClip::Preset("click"), false, nullptr);
}

// ---- chunks

Mix_Chunk* Audio::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  if (clip->empty()) return nullptr;
  // One chunk per clip. The key is a weak pointer, so the cache does not keep a clip alive;
  // ReleaseUnusedChunks looks for the expired keys.
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.chunk;

  // The mixer plays raw data in the device's own format only.
  SDL_AudioCVT cvt;
  const int rc = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate(), deviceFormat_,
                                   static_cast<Uint8>(deviceChannels_), deviceFrequency_);
  if (rc < 0) {
    log::Error("audio: cannot convert '" + clip->name() + "' for the device: " + SDL_GetError());
    return nullptr;
  }
  ChunkEntry entry;
  const size_t bytes = clip->sampleCount() * sizeof(float);
  // SDL converts in place and may need up to len_mult times the input size on the way, so the
  // buffer is made that large first and cut to len_cvt afterwards.
  entry.pcm.resize(bytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(entry.pcm.data(), clip->samples().data(), bytes);
  // SDL_BuildAudioCVT returns 1 when a conversion is needed and 0 when the samples already fit the
  // device.
  if (rc == 1) {
    cvt.buf = entry.pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      log::Error("audio: cannot convert '" + clip->name() + "' for the device: " + SDL_GetError());
      return nullptr;
    }
    entry.pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    entry.pcm.resize(bytes);
  }
  // The chunk points into pcm without copying it, so pcm must not be resized from here on and has
  // to outlive the chunk.
  entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
  if (!entry.chunk) {
    log::Error("audio: cannot load '" + clip->name() + "': " + Mix_GetError());
    return nullptr;
  }
  // The map node keeps the buffer where the chunk points.
  auto [it, inserted] = chunks_.emplace(std::weak_ptr<const AudioClip>(clip), std::move(entry));
  return it->second.chunk;
}

bool Audio::ChunkPlaying(const Mix_Chunk* chunk) const {
  for (int i = 0; i < channelCount(); ++i)
    if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
  return false;
}

void Audio::ReleaseUnusedChunks() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    // An expired clip is not enough: a channel may still be reading the chunk's buffer, which goes
    // away with the map entry.
    if (it->first.expired() && !ChunkPlaying(it->second.chunk)) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

void Audio::BeginFrame() {
  // The first frame is drawn: now the device may take its time, on a worker
  // thread; a later frame picks up the result.
  if (!pendingOpen_ || Time::Get().frameCount() == 0) return;
  if (!opener_) {
    opener_ = SDL_CreateThread(
        [](void* self) -> int {
          Audio& audio = *static_cast<Audio*>(self);
          audio.openerOk_ = audio.OpenDriver();
          // The release store pairs with the acquire load in BeginFrame, so openerOk_ and the
          // results of OpenDriver are visible once the flag is seen.
          audio.openerDone_.store(true, std::memory_order_release);
          return 0;
        },
        "zw-audio-open", this);
    if (opener_) return;
    openerOk_ = OpenDriver();  // no thread: open it here
  } else {
    if (!openerDone_.load(std::memory_order_acquire)) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
  }
  // Cleared whether or not the opening worked, so it is attempted just once.
  pendingOpen_ = false;
  FinishOpening(openerOk_);
  if (!open_) return;
  // Sources that were asked to play before the device was ready get their chance now.
  if (World* world = World::Current()) {
    world->ForEachActive([](GameObject& o) {
      if (AudioSource* s = o.GetComponent<AudioSource>()) s->SoundIfWaiting();
      return true;
    });
  }
}

void Audio::EndFrame() {
  if (!open_) return;
  // A source gone without stopping (it never got OnDestroy) must not leave
  // its loop running.
  for (int i = 0; i < channelCount(); ++i) {
    ChannelUse& use = channels_[static_cast<size_t>(i)];
    // Set but no longer resolving means the source was destroyed; a channel that never had one is
    // left alone. This runs before the capture, so an orphan's voice is not mixed in.
    if (!use.ui && use.source.IsSet() && !use.source.Get()) {
      Mix_HaltChannel(i);
      use = {};
      voices_[static_cast<size_t>(i)] = {};
    }
  }
  if (capturing_) {
    // The frame's worth of samples, the fractions carried over to the next frame.
    const double want = captureCarry_ + static_cast<double>(Time::Get().unscaledDeltaTime()) * captureRate();
    // At 44100 Hz a frame wanting 736.47 samples yields 736 and carries 0.47; the next such frame
    // wants 736.94 and the third 737.41, which yields 737.
    const int n = static_cast<int>(want);
    captureCarry_ = want - n;
    if (n > 0) {
      const size_t at = captured_.size();
      // Zeroed because MixInto adds to what is already there.
      captured_.resize(at + static_cast<size_t>(n), 0.0f);
      MixInto(captured_.data() + at, n);
    }
  }
  ReleaseUnusedChunks();
}

void Audio::StartCapture(float reserveSeconds) {
  captured_.clear();
  if (reserveSeconds > 0) captured_.reserve(static_cast<size_t>(reserveSeconds * static_cast<float>(captureRate())));
  captureCarry_ = 0;
  // Without an open device there is nothing to capture, so the request leaves capturing off.
  capturing_ = open_;
}

void Audio::MixInto(float* out, int frames) {
  if (!out || frames <= 0) return;
  const double rate = captureRate();
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.clip || v.paused) continue;
    const std::vector<float>& samples = v.clip->samples();
    const double size = static_cast<double>(samples.size());
    if (size <= 0) continue;
    const float gain = ChannelVolume(static_cast<int>(i));
    // Clip samples per output sample: a 22050 Hz clip at a 44100 Hz capture rate steps by 0.5, so
    // each sample is used twice.
    const double step = v.clip->sampleRate() / rate;
    double pos = v.position;
    for (int k = 0; k < frames; ++k) {
      if (pos >= size) {
        if (!v.loop) break;
        // Subtracting the size, rather than going back to 0, keeps the fraction and so the loop's
        // timing: with 10 samples, 10.5 becomes 0.5.
        pos -= size;
      }
      out[k] += samples[static_cast<size_t>(pos)] * gain;
      pos += step;
    }
    if (!v.loop && pos >= size) {
      v.clip.reset();  // played out
    } else {
      v.position = pos;
    }
  }
}

ZW_REGISTER_MODULE(audio, "audio", 30, [](Engine&, const EngineDef& config) -> std::unique_ptr<EngineModule> {
  // Only the headless flag and the time of opening come from the engine's config; the other
  // AudioDef fields keep their defaults.
  AudioDef def;
  def.headless = config.headless;
  // Headless runs use the dummy driver, which opens at once.
  def.openAfterFirstFrame = !config.headless;
  return std::make_unique<Audio>(def);
});

}  // namespace zw
