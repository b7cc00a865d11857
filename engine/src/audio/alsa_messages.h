#pragma once
// ALSA prints its own errors on the terminal (eight lines of "cannot find
// card '0'" on a machine without a sound card) before SDL reports that it
// could not open a device, which the audio module already says in one line.
// RouteAlsaMessagesToLog sends them to the game's log instead. It reaches
// the ALSA library SDL loads (libasound.so.2) by name, so the build needs no
// ALSA headers, and does nothing where the library is missing.
namespace zw::audio {

void RouteAlsaMessagesToLog();

}  // namespace zw::audio
