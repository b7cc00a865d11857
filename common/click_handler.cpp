#include "common/click_handler.h"

#include "engine/game_object.h"

void ClickHandler::OnEnable() {
  zw::Button* button = gameObject().GetComponent<zw::Button>();
  button_ = button;
  if (button) button->onClick.Add(this, &ClickHandler::Clicked);
}

void ClickHandler::OnDisable() {
  if (zw::Button* button = button_.Get()) button->onClick.Remove(this, &ClickHandler::Clicked);
  button_.Reset();
}
