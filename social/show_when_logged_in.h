#pragma once
// Shows or hides a button that only means something while a login exists:
// its caption object and the button widget itself, so a hidden one is
// neither drawn nor reached by the focus.
#include "engine/game_object.h"
#include "engine/ui/button.h"

inline void ShowWhenLoggedIn(zw::GameObject& button, zw::GameObject* caption, bool shown) {
  if (caption && caption != &button) caption->SetActive(shown);
  if (zw::Button* b = button.GetComponent<zw::Button>()) b->SetEnabled(shown);
}
