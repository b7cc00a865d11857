/*
 * Ties a text widget's handlers to its enabled time. Start and OnEnable both try to attach, and
 * whichever finds the managers present does it.
 */
#include "ui/display_widget.h"

void DisplayWidget::RegisterCallBacks() {
  if (registered || !ManagersPresent()) return;
  registered = true;
  AttachHandlers();
}

void DisplayWidget::UnRegisterCallBacks() {
  if (!registered) return;
  registered = false;
  subscriptions_.Clear();
}

void DisplayWidget::Awake() {
  LabelWidget::Awake();
  // Room for every handler of the widgets, so attaching does not allocate.
  subscriptions_.Reserve(8);
}

void DisplayWidget::Start() {
  started = true;
  RegisterCallBacks();
  SetLabel();
}

void DisplayWidget::OnEnable() {
  RegisterCallBacks();
  // Before Start has run the text is left alone; Start sets it.
  if (started) SetLabel();
}

void DisplayWidget::OnDisable() { UnRegisterCallBacks(); }

void DisplayWidget::OnDestroy() { UnRegisterCallBacks(); }
