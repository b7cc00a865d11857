/*
 * Shows a modal message with a title, a text and an OK button, one message at a time. Show finds
 * or creates a box under the last interface root and hands it the message, or falls back to the
 * platform's own box when there is no root. Enqueue opens the box if it is closed and otherwise
 * queues the message; OK leads to Close, which opens the next queued message or deactivates the
 * object. Enabling and disabling the component adds it to and removes it from the interface's
 * modals.
 */
#include "engine/ui/message_box.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace zw {
namespace {

constexpr int kBoxDepth = 10000;  // over every ordinary widget

// The child takes its parent's layer and is created in the same world.
GameObject* MakeChild(GameObject& parent, const char* name) {
  ObjectDef def;
  def.name = name;
  def.parent = &parent;
  def.layer = parent.layer();
  return parent.world().CreateObject(def);
}

}  // namespace

MessageBox::MessageBox() {
  anchor = Anchor::Stretch;
  size = {0, 0};
  depth = kBoxDepth;
  color = {0, 0, 0, 0.55f};
}

void MessageBox::Awake() { Build(); }

void MessageBox::Build() {
  // A live OK button means the box is already built. Awake and Open both call Build, and without
  // this test the click listener would be added again.
  if (ok_.Get()) return;
  GameObject& self = gameObject();
  if (GameObject* existing = self.Find("Panel")) {  // made before (a clone, or a scene file)
    title_ = existing->Find("Label - Title") ? existing->Find("Label - Title")->GetComponent<Label>() : nullptr;
    text_ = existing->Find("Label - Text") ? existing->Find("Label - Text")->GetComponent<Label>() : nullptr;
    ok_ = existing->Find("Button - OK") ? existing->Find("Button - OK")->GetComponent<Button>() : nullptr;
  }
  // Only a missing OK button causes the parts to be made. A missing label in an existing panel
  // stays null, and Open skips it.
  if (!ok_.Get()) {
    GameObject* panelObject = MakeChild(self, "Panel");
    Sprite* panel = panelObject->AddComponent<Sprite>();
    panel->size = {660, 360};
    panel->color = {0.11f, 0.13f, 0.19f, 0.97f};
    panel->raycastTarget = true;
    // Depths count up from the box: the panel is 1 above it, the labels and button 2, and the
    // button's caption 3, so 10001 to 10003 with the default depth.
    panel->depth = depth + 1;

    Label* title = MakeChild(*panelObject, "Label - Title")->AddComponent<Label>();
    title->anchor = Anchor::Top;
    title->offset = {0, 26};
    title->size = {610, 48};
    title->fontSize = 36;
    title->bold = true;
    title->overflow = TextOverflow::Shrink;
    title->color = {1.0f, 0.86f, 0.35f, 1};
    title->depth = depth + 2;

    Label* text = MakeChild(*panelObject, "Label - Text")->AddComponent<Label>();
    text->offset = {0, -6};
    text->size = {600, 170};
    text->fontSize = 26;
    text->wrap = true;
    text->overflow = TextOverflow::Shrink;
    text->depth = depth + 2;

    GameObject* okObject = MakeChild(*panelObject, "Button - OK");
    Button* ok = okObject->AddComponent<Button>();
    ok->anchor = Anchor::Bottom;
    ok->offset = {0, -24};
    ok->size = {190, 58};
    ok->color = {0.22f, 0.5f, 0.92f, 1};
    ok->depth = depth + 2;
    Label* okText = MakeChild(*okObject, "Label")->AddComponent<Label>();
    okText->SetText("OK");
    okText->fontSize = 28;
    okText->bold = true;
    okText->depth = depth + 3;

    title_ = title;
    text_ = text;
    ok_ = ok;
  }
  // Done for a button that was found as well as for a new one, since both need this box as their
  // listener.
  if (Button* ok = ok_.Get()) ok->onClick.Add(this, &MessageBox::OnOk);
}

void MessageBox::OnDestroy() {
  // The button may outlive the box (a box component destroyed on its own).
  if (Button* ok = ok_.Get()) ok->onClick.Remove(this, &MessageBox::OnOk);
}

void MessageBox::OnOk() { Close(); }

void MessageBox::Open(const std::string& title, const std::string& text) {
  // Makes sure the labels are there to be filled, whether or not Awake has run.
  Build();
  if (Label* l = title_.Get()) l->SetText(title);
  if (Label* l = text_.Get()) l->SetText(text);
  SetEnabled(true);
  gameObject().SetActive(true);
  // A keyboard or controller user gets the focus on OK at once.
  if (UiSystem* ui = UiSystem::Current(); ui && ui->focusVisible())
    if (Button* ok = ok_.Get()) ui->SetFocus(ok);
}

void MessageBox::Enqueue(const std::string& title, const std::string& text) {
  if (isOpen()) {
    queue_.emplace_back(title, text);
    return;
  }
  Open(title, text);
}

void MessageBox::Close() {
  if (!queue_.empty()) {
    // The entry is taken out before the listeners run, so a message they enqueue cannot disturb
    // it. With B and C waiting, closing A raises onClose, opens B and leaves C queued, and the
    // object stays active throughout.
    auto next = std::move(queue_.front());
    queue_.pop_front();
    onClose.Raise();
    Open(next.first, next.second);
    return;
  }
  // Deactivating comes before the event, so a listener that opens the box again is not undone by
  // this call.
  gameObject().SetActive(false);
  onClose.Raise();
}

void MessageBox::OnEnable() {
  if (UiSystem* ui = UiSystem::Current()) ui->AddModal(this);
}

void MessageBox::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveModal(this);
}

// Returns null when the platform's box was used, so callers that want to listen to onClose must
// check the result.
MessageBox* MessageBox::Show(const std::string& title, const std::string& text) {
  UiSystem* ui = UiSystem::Current();
  UIRoot* top = nullptr;
  if (ui && !ui->roots().empty()) top = ui->roots().back();
  if (!top) {
    log::Info("MessageBox::Show, no interface root; using the platform's box for '" + title + "'");
    Platform::Get().ShowMessageBox(title, text);
    return nullptr;
  }
  // A root's box is reused: a new message reopens it or joins its queue.
  MessageBox* box = top->gameObject().GetComponentInChildren<MessageBox>(true);
  if (!box) {
    ObjectDef def;
    def.name = "MessageBox";
    def.parent = &top->gameObject();
    def.layer = top->gameObject().layer();
    // Starts inactive, so nothing shows until Open has set the texts and activates the object.
    def.active = false;
    box = top->gameObject().world().CreateObject(def)->AddComponent<MessageBox>();
  }
  box->Enqueue(title, text);
  return box;
}

ZW_REGISTER_COMPONENT(MessageBox);

}  // namespace zw
