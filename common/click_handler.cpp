/*
 * Looks the button up at each enabling; OnDisable() drops the subscription, so re-enabling never
 * doubles it.
 */
#include "common/click_handler.h"

#include "engine/game_object.h"

void ClickHandler::OnEnable() {
  if (zw::Button* button = gameObject().GetComponent<zw::Button>())
    subscriptions_.Listen(button, button->onClick, this, &ClickHandler::Clicked);
}

void ClickHandler::OnDisable() { subscriptions_.Clear(); }
