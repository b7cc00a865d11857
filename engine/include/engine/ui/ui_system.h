#pragma once
// The interface module: draws every UIRoot's widgets after the 3D picture,
// routes pointer presses to the top-most widget, moves the keyboard and
// controller focus, and holds the fonts.
//
// Pointer: the module listens at kUiPointerPriority, above the swipe
// recogniser. A press on a widget that takes presses (buttons, sliders,
// toggles, raycastTarget widgets) is taken, so it never becomes a swipe; it
// goes to the top-most such widget under the point (highest root depth, then
// highest widget depth, then last in tree order). A button clicks when the
// press that started on it is released on it. While a MessageBox is shown,
// presses outside it are taken and dropped.
//
// Focus (TV boxes, keyboards, controllers): the first arrow key or D-pad
// press shows a highlight frame on a control (the top-left one, or the last
// focused one); later ones move it to the nearest enabled control in that
// direction (see focus_nav.h). Return, Space or the controller's A press the
// focused control. On an Android TV box the focus shows from the start. A
// pointer press hides it again (not on TV boxes).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/input/pointer.h"
#include "engine/module.h"
#include "engine/ui/focus_nav.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/skin.h"
#include "engine/ui/widget.h"

namespace zw {

class Engine;
class Input;
class MessageBox;
class UIRoot;
struct EngineDef;

struct UiSystemDef {
  bool tvMode = false;  // focus visible from the start
};

class UiSystem : public EngineModule, public PointerListener {
 public:
  explicit UiSystem(const UiSystemDef& def = {});
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The current engine's interface module, or nullptr.
  static UiSystem* Current();
  static UiSystem* Get() { return Current(); }  // the older name

  const char* name() const override { return "ui"; }
  void BeginFrame() override;
  void PreRender() override;
  void EndFrame() override;
  void OnSceneUnload() override;

  FontCache& fonts() { return fonts_; }
  UiSkin& skin() { return skin_; }

  // ---- roots (UIRoot registers itself while enabled)
  void AddRoot(UIRoot* root);
  void RemoveRoot(UIRoot* root);
  // Enabled roots, lowest depth first.
  const std::vector<UIRoot*>& roots();

  // A shown widget with its frame and draw position.
  struct Entry {
    Widget* widget = nullptr;
    UiFrame frame;
    int depth = 0;
    int order = 0;  // tree order under its root
  };
  // The shown widgets of a root in draw order (fills out; its capacity is reused).
  void Collect(UIRoot& root, std::vector<Entry>& out);

  // ---- pointer
  // The top-most widget that takes presses at a screen pixel (origin top
  // left), or nullptr.
  Widget* HitTest(Vec2 pixel);
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel(const PointerEvent& e) override;

  // ---- focus
  Widget* focused() const { return focused_.Get(); }
  bool focusVisible() const { return focusVisible_; }
  void SetFocus(Widget* widget);  // shows the focus on it (nullptr hides it)
  void HideFocus();
  // An arrow key: shows the focus, or moves it. Returns the focused widget.
  Widget* Navigate(NavDirection direction);
  // The confirm key: presses the focused control; false when none is shown.
  bool Submit();
  // The shown controls the focus can move between (inside the message box
  // while one is shown).
  void FocusCandidates(std::vector<Widget*>& out);

  // Gameplay keys: while the game claims them and no control shows the
  // focus, Left, Right, Down, Return, Space and the controller's A and D-pad
  // (but Up) are the game's. Up shows the focus on the controls, and the keys
  // then work the controls as usual; Down where no control lies below hides
  // the focus again and hands the keys back. Claiming hides the focus; a TV
  // box keeps its focus showing only while the keys are not claimed.
  void SetGameplayKeys(bool claimed);
  // The control Up gives the focus to while the game holds the keys (the
  // pause button); without one, or while it is hidden, Up moves the focus as
  // an arrow key does.
  void SetGameplayUpTarget(Widget* widget) { gameplayUpTarget_ = widget; }
  bool gameplayKeys() const { return gameplayKeys_; }
  // Running as a TV box: the focus shows from the start.
  bool tvMode() const { return def_.tvMode; }
  // The game may use the gameplay keys now: they are claimed and no focus shows.
  bool gameplayKeysFree() const { return gameplayKeys_ && !focusVisible_; }

  // ---- modal message boxes (MessageBox registers itself while shown)
  void AddModal(MessageBox* box);
  void RemoveModal(MessageBox* box);
  MessageBox* modal() const;

  // The highlight frame around the focused control.
  Color focusColor{1.0f, 0.82f, 0.2f, 1};
  float focusThickness = 4;  // design units

  static constexpr float kOverlayDepth = 1000;  // interface quads draw over other overlay quads

 private:
  struct Press {
    int pointerId = 0;
    bool active = false;
    Handle<Widget> widget;
  };
  Press* FindPress(int pointerId);
  void EnsureListening();
  void UpdateHover();
  void HandleKeys();
  void HandleWheel();
  void DrawRoot(UIRoot& root);
  void DrawFocusFrame(UiDrawContext& ctx, const UiFrame& frame);
  bool UnderModal(const Widget& w) const;
  // Where the focus starts among candidates_ (rects in candidateRects_).
  int StartFocus() const;
  void SortRoots();

  UiSystemDef def_;
  FontCache fonts_;
  UiSkin skin_;
  Input* input_ = nullptr;
  int resolverId_ = -1;
  std::vector<UIRoot*> roots_;
  bool rootsDirty_ = false;
  std::vector<Entry> entries_;  // reused each frame
  std::vector<Widget*> candidates_;
  std::vector<UiRect> candidateRects_;
  std::array<Press, 12> presses_{};
  Handle<Widget> hovered_;
  Handle<Widget> focused_;
  bool focusVisible_ = false;
  bool gameplayKeys_ = false;
  Handle<Widget> gameplayUpTarget_;
  bool lastPressMouse_ = false;
  bool sawPress_ = false;
  std::vector<Handle<MessageBox>> modals_;
  uint64_t frame_ = 0;
  UiSystem* previous_ = nullptr;
};

}  // namespace zw
