/*
 * Shows the frame rate as text, read from PlayerScene in SetLabel and taken from its change event
 * afterwards. Both paths end in BuildText, which reuses one string buffer.
 */
#include "ui/settings/label_fps.h"

#include <cmath>

#include "ui/text_append.h"

void LabelFps::Awake() {
  DisplayWidget::Awake();
  labelText_.reserve(100);
}

void LabelFps::AttachHandlers() {
  PlayerScene* scene = playerScene_.Get();
  Listen(scene, scene->onFpsChange, this, &LabelFps::OnFpsChange);
}

void LabelFps::SetLabel() {
  if (PlayerScene* scene = playerScene_.Get()) fps = scene->GetFps();
  BuildText();
}

void LabelFps::OnFpsChange(float newfps) {
  fps = newfps;
  BuildText();
}

void LabelFps::BuildText() {
  labelText_.clear();
  // A negative rate leaves the text empty; 58.9 is shown as "FPS 58".
  if (fps >= 0) {
    labelText_.append("FPS ");
    AppendInt(labelText_, static_cast<int>(std::floor(fps)));
  }
  ShowText(labelText_);
}

ZW_REGISTER_COMPONENT(LabelFps);
