/*
 * Finds the Label once, then passes it the texts SetLabel builds.
 */
#include "ui/label_widget.h"

#include "engine/game_object.h"

// An override must call this, or ShowText has no label.
void LabelWidget::Awake() { uiLabel_ = gameObject().GetComponent<zw::Label>(); }

void LabelWidget::Start() {
  started = true;
  SetLabel();
}

void LabelWidget::OnEnable() {
  if (started) SetLabel();
}

void LabelWidget::ShowText(const std::string& text) {
  if (zw::Label* label = uiLabel_.Get()) label->SetText(std::string_view(text));
}
