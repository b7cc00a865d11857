#pragma once
// A text label. For now it only holds its text and colour; drawing comes with
// the interface toolkit.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

class Label : public Component {
 public:
  Color color = Color::White();

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  static void Reflect(FieldBuilder<Label>& f) {
    f.Field("text", &Label::text_).Field("color", &Label::color);
  }

 private:
  std::string text_;
};

}  // namespace zw
