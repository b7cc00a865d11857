#include "audio/alsa_messages.h"

namespace zw::audio {

// The browser plays through Web Audio: there is no ALSA to quiet.
void RouteAlsaMessagesToLog() {}

}  // namespace zw::audio
