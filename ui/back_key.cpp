/*
 * Arm stores the current frame number, and Pressed reports a back press only in another frame:
 * armed in frame 120, it can answer from 121.
 */
#include "ui/back_key.h"

#include "engine/input/input.h"
#include "engine/time.h"

namespace ui_back_key {

void Gate::Arm() { enabledFrame_ = zw::Time::Get().frameCount(); }

bool Gate::Pressed() const {
  const zw::Input* input = zw::Input::Current();
  return input && input->GetBackDown() && zw::Time::Get().frameCount() != enabledFrame_;
}

}  // namespace ui_back_key
