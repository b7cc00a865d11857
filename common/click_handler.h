#pragma once
// The base of components that act when the Button on their own object is
// clicked: OnClick() runs once per click while the component is enabled.
// Without a button on the object nothing happens.
#include "engine/component.h"
#include "engine/subscriptions.h"
#include "engine/ui/button.h"

class ClickHandler : public zw::Component {
 public:
  virtual void OnClick() = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Clicked() { OnClick(); }
  zw::Subscriptions subscriptions_;
};
