#pragma once
// A progress bar whose value runs from 0 (empty) to 1 (full). For now it only
// holds the value; drawing comes with the interface toolkit.
#include "engine/component.h"
#include "engine/registry.h"

namespace zw {

class ProgressBar : public Component {
 public:
  float value() const { return value_; }
  // Values outside 0..1 are clamped.
  void SetValue(float value);

  static void Reflect(FieldBuilder<ProgressBar>& f) { f.Field("value", &ProgressBar::value_); }

 private:
  float value_ = 0;
};

}  // namespace zw
