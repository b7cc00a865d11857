#pragma once
// The base of the interface's text widgets: a component next to a Label that
// builds the label's text from the game's managers.
//
//   Awake     finds the Label on the same object (once).
//   Start     started = true, then the text is built.
//   OnEnable  rebuilds the text once started (before the first Start the
//             managers may not exist yet).
//
// Widgets that listen to manager events derive from DisplayWidget
// (display_widget.h) instead.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/label.h"

class LabelWidget : public zw::Component {
 public:
  // Set once the widget has run its first start step.
  bool started = false;

  // Builds the text from the managers' current values and shows it.
  virtual void SetLabel() = 0;

  // The label on the same object, or nullptr when it has none.
  zw::Label* uiLabel() const { return uiLabel_.Get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 protected:
  // Gives a text to the label; without a label only the widget's own copy changes.
  void ShowText(const std::string& text);

 private:
  zw::Handle<zw::Label> uiLabel_;
};
