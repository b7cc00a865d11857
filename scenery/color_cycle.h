#pragma once
// Colour cycling for lights: a colour is held for cycleInterval seconds, then
// the light fades in cycleTransition seconds to the next colour of the cycle.
// The components below say which colour follows which and which lights take
// it. Colours are equal when the squares of their four component differences
// add up to less than 1e-10.
#include "engine/component.h"
#include "engine/math.h"

namespace zw {
class Light;
}

bool ColorsEqual(const zw::Color& a, const zw::Color& b);
zw::Color MixColors(const zw::Color& from, const zw::Color& to, float t);

namespace named_colors {
inline constexpr zw::Color kRed{1, 0, 0, 1};
inline constexpr zw::Color kGreen{0, 1, 0, 1};
inline constexpr zw::Color kBlue{0, 0, 1, 1};
inline constexpr zw::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr zw::Color kBlack{0, 0, 0, 1};
}  // namespace named_colors

class ColorCycle : public zw::Component {
 public:
  float cycleInterval = 10;   // seconds a colour holds
  float cycleTransition = 0.5f;  // seconds of a fade

  bool transition() const { return transition_; }
  float currentCycle() const { return currentCycle_; }
  zw::Color currentColor() const { return currentColor_; }
  zw::Color previousColor() const { return previousColor_; }

  void Start() override;
  void Update() override;

 protected:
  virtual zw::Color NextColor(const zw::Color& after) const = 0;
  // Shows a colour on the cycled lights.
  virtual void ApplyColor(const zw::Color& c) = 0;
  // Outside a fade, once a frame.
  virtual void Hold() = 0;
  zw::Light* ownLight() const;

  float currentCycle_ = 0;
  bool transition_ = false;
  zw::Color currentColor_ = named_colors::kBlack;
  zw::Color previousColor_ = named_colors::kBlack;
};
