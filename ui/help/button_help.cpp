/*
 * Shows the help label only where help objects are found, and switches on the target markers on a
 * click. Start finds the label and subscribes to level changes; the subscription lasts until
 * OnDestroy, not just while enabled.
 */
#include "ui/help/button_help.h"

#include <string>

#include "common/extensions.h"
#include "engine/ui/label.h"
#include "engine/ui/lookup.h"
#include "engine/world.h"

void ButtonHelp::Start() {
  started_ = true;
  if (zw::Label* label = zw::FindLabel(gameObject())) helpLabel = &label->gameObject();
  if (PlayerLevel* level = PlayerLevel::Instance())
    subscriptions_.Listen(level, level->onLevelChange, this, &ButtonHelp::OnLevelChange);
  SetButton();
}

void ButtonHelp::OnEnable() {
  ClickHandler::OnEnable();
  // Before Start the label has not been looked up yet, so there is nothing to set.
  if (started_) SetButton();
}

void ButtonHelp::SetButton() {
  zw::GameObject* label = helpLabel.Get();
  if (!label) return;
  zw::World& world = zw::World::Get();
  const bool help = world.FindWithTag("HelpGesture") || world.FindWithTag("HelpTarget1");
  // The label may be the button's own object: then only its label widget hides.
  if (label == &gameObject()) {
    // Deactivating the shared object would take the button away with its label.
    if (zw::Label* l = label->GetComponent<zw::Label>()) l->SetEnabled(help);
  } else {
    label->SetActive(help);
  }
}

void ButtonHelp::OnClick() {
  zw::World& world = zw::World::Get();
  for (int i = 1; i <= kMaxHelpTargets; ++i) {
    zw::GameObject* target = world.FindWithTag("HelpTarget" + std::to_string(i));
    // A gap in the numbering is skipped, so later targets still get their marker.
    if (!target) continue;
    if (zw::GameObject* marker = Extensions::Search(target, "HelpTargetAnimation")) marker->SetActive(true);
  }
}

ZW_REGISTER_COMPONENT(ButtonHelp);
