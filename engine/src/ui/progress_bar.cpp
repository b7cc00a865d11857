#include "engine/ui/progress_bar.h"

#include <algorithm>

namespace zw {

void ProgressBar::SetValue(float value) {
  // NaN compares false both ways; treat it as empty.
  value_ = value >= 0 ? std::min(value, 1.0f) : 0.0f;
}

ZW_REGISTER_COMPONENT(ProgressBar);

}  // namespace zw
