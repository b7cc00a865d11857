#pragma once
// MessageBox: a modal box inside the game with a title, a text and an OK
// button. While it is shown it dims the screen and takes every press that is
// not on the box itself, so nothing beneath reacts (no buttons, no swipes);
// keyboard and controller focus stays on its button. OK closes it, raises
// onClose and shows the next queued message, if any.
//
// MessageBox::Show finds the box below the top-most interface root (making
// one when there is none); without any interface root it falls back to the
// platform's message box.
#include <deque>
#include <string>
#include <utility>

#include "engine/event.h"
#include "engine/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace zw {

class MessageBox : public Sprite {
 public:
  MessageBox();

  Event<> onClose;

  // Shows a message (queued behind the one shown, if any). Returns the box,
  // or nullptr when the platform's box was used.
  static MessageBox* Show(const std::string& title, const std::string& text);

  // Shows this box now with a title and a text.
  void Open(const std::string& title, const std::string& text);
  // Queues a message, or opens the box when it is not shown.
  void Enqueue(const std::string& title, const std::string& text);
  // Hides the box (or shows the next queued message).
  void Close();
  bool isOpen() const { return IsShown(); }
  int queued() const { return static_cast<int>(queue_.size()); }

  Label* titleLabel() const { return title_.Get(); }
  Label* textLabel() const { return text_.Get(); }
  Button* okButton() const { return ok_.Get(); }

  bool TakesPointer() const override { return true; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(FieldBuilder<MessageBox>& f) { ReflectSprite(f); }

 private:
  // Makes the panel, labels and button below the box (once).
  void Build();
  void OnOk();
  Handle<Label> title_;
  Handle<Label> text_;
  Handle<Button> ok_;
  std::deque<std::pair<std::string, std::string>> queue_;
};

}  // namespace zw
