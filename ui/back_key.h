#pragma once
// The back key (Escape, the system back key, a controller's B or Back
// button) as a component that acts on it sees it: not in the frame in which
// the component was enabled, so a Back button that shows the page below
// never also triggers what that page does with the same press.
//
//   void OnEnable() override { backKey_.Arm(); }
//   void Update() override { if (backKey_.Pressed()) ...; }
namespace ui_back_key {

class Gate {
 public:
  // Call when the component is enabled.
  void Arm();
  // The back key went down this frame, and the component was enabled before it.
  bool Pressed() const;

 private:
  int enabledFrame_ = -1;
};

}  // namespace ui_back_key
