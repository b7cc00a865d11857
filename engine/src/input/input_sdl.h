#pragma once
// The SDL side of the input module: event polling and translation, game
// controllers and joystick names.
namespace zw {

class Input;

struct InputSdl {
  // Polls every pending SDL event. Player input (keys, pointer, controller
  // buttons) is applied only when acceptPlayerInput is set; quitting, window
  // and device events always are. Does nothing while SDL video is not running.
  static void Poll(Input& input, bool acceptPlayerInput);
  // Closes the controllers this module opened.
  static void Shutdown(Input& input);
};

}  // namespace zw
