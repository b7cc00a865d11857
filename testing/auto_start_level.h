#pragma once
// Starts a level by itself on the scene's first frame (after every component
// has started), for showcase and test scenes entered without the level menus: chooses the level
// when none is chosen yet and, when asked, puts the game into Playing.
#include "engine/component.h"
#include "engine/registry.h"

class AutoStartLevel : public zw::Component {
 public:
  int level = 1;
  bool setPlaying = true;

  void Update() override;

  static void Reflect(zw::FieldBuilder<AutoStartLevel>& f) {
    f.Field("level", &AutoStartLevel::level).Field("setPlaying", &AutoStartLevel::setPlaying);
  }

 private:
  bool done_ = false;
};
