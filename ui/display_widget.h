#pragma once
// The display-widget pattern: a text widget that listens to manager events
// only while it is enabled, and re-synchronises its text on every enabling,
// so a label hidden while a value changed is right when it reappears.
//
//   registered          true while the handlers are attached; makes
//                       attaching and detaching idempotent.
//   RegisterCallBacks   does nothing when already attached or when a
//                       required manager is missing (the next enabling
//                       tries again); otherwise attaches every handler.
//   UnRegisterCallBacks detaches from every manager attached to that still
//                       exists; a manager already gone is skipped.
//
//   Start     started = true, RegisterCallBacks(), SetLabel().
//   OnEnable  RegisterCallBacks(), then SetLabel() once started.
//   OnDisable / OnDestroy   UnRegisterCallBacks().
//
// A widget says which managers it needs (ManagersPresent) and attaches its
// handlers with Listen() in AttachHandlers(), through zw::Subscriptions:
// detaching leaves exactly the managers that were attached to, even when a
// newer one has taken over a manager's Instance since.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/subscriptions.h"
#include "ui/label_widget.h"

class DisplayWidget : public LabelWidget {
 public:
  bool registered = false;

  void RegisterCallBacks();
  void UnRegisterCallBacks();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // True when every manager the widget needs to attach exists.
  virtual bool ManagersPresent() = 0;
  // Attaches the handlers, in order, through Listen().
  virtual void AttachHandlers() = 0;

  // Adds a handler of this widget to an event of a manager, so that
  // UnRegisterCallBacks can leave it while it lives.
  template <class Source, class Self, class... Args>
  void Listen(Source* source, zw::Event<Args...>& event, Self* self, void (Self::*handler)(Args...)) {
    subscriptions_.Listen(source, event, self, handler);
  }

 private:
  zw::Subscriptions subscriptions_;
};
