#pragma once
// Widgets: interface elements placed on the screen by an anchor, in design
// units of their UIRoot (see ui_root.h).
//
// Placement. Every object below a UIRoot has a frame: a rectangle in design
// units (y down), the scale of the transforms above it and a group alpha.
// The root's frame is the whole screen. An object's first widget places the
// object's frame inside the parent's frame:
//   - anchor: the point of the parent's rectangle the widget hangs from
//     (corners, edge middles or the centre), or Stretch (the parent's whole
//     rectangle, with size added to it and offset moving it);
//   - offset: from that point to the widget's pivot, in design units (times
//     the parent's scale), y down;
//   - pivot: the point of the widget itself that sits there, 0..1 of its size
//     from its top-left; a negative pivot (the default) takes the anchor's own
//     point, so a widget anchored top-right with offset (-20, 20) sits 20 units
//     in from that corner;
//   - size in design units, times the object's transform scale (x, y) and the
//     scale above: a transform scale grows or shrinks the widget about its
//     pivot, children included (TweenScale uses this).
// Further widgets on the same object are placed the same way in the parent's
// frame but do not change what the children see. An object without a widget
// passes its parent's frame on (scaled about its centre by its transform).
// The transform's position and rotation are not used.
//
// Drawing. Widgets of a root are drawn in order of depth (lower first), equal
// depths in tree order (parents before children, children in order), so the
// last one drawn is on top. Inactive objects and disabled widgets are neither
// drawn nor hit; the children of a disabled widget still are.
//
// Colour: color tints the widget; alpha multiplies the widget and everything
// below its object.
//
// Clipping: a widget whose ClipsChildren() is true (a list view) clips what
// is drawn below its object to its own rectangle, and presses outside that
// rectangle miss the widgets below it; nested clips intersect.
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui/focus_nav.h"
#include "engine/ui/ui_rect.h"

namespace zw {

class UIRoot;
class UiDrawContext;

enum class Anchor : uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

// The anchor's point as 0..1 of a rectangle's size from its top-left
// (Stretch: the centre).
Vec2 AnchorPoint(Anchor anchor);

// Where an object sits: see the placement rules above.
struct UiFrame {
  UiRect rect;           // design units
  Vec2 scale{1, 1};      // accumulated transform scale
  float alpha = 1;       // accumulated group alpha
  bool clipped = false;  // drawing is limited to clip (design units)
  UiRect clip;
};

// Two rectangles' overlap (zero size when they do not overlap).
UiRect Intersect(const UiRect& a, const UiRect& b);

class Widget : public Component {
 public:
  Anchor anchor = Anchor::Center;
  Vec2 pivot{-1, -1};
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
  int depth = 0;
  Color color = Color::White();
  float alpha = 1;
  // Takes presses on its rectangle, so widgets and swipes beneath do not get them
  // (buttons, sliders and toggles always do).
  bool raycastTarget = false;
  // Keyboard and controller focus starts on this control while it is shown,
  // wherever it sits (a page's main button); otherwise on the top-left one.
  bool focusFirst = false;

  // ---- placement
  // The size used for placement (a label without a size takes its text's).
  virtual Vec2 ResolvedSize() const { return size; }
  // Called before placement with the screen pixels per design unit the widget
  // is shown at (labels lay their text out here).
  virtual void Prepare(float pixelsPerUnit) {}
  // This widget's frame inside a parent frame; objectScale is its object's transform scale.
  UiFrame Place(const UiFrame& parent, Vec2 objectScale) const;
  // True for a widget that clips its object's children to its rectangle.
  virtual bool ClipsChildren() const { return false; }
  // The frame the children of this widget's object see, given the frame
  // Place gave this widget (the first on its object).
  UiFrame ChildFrame(const UiFrame& placed) const;

  // The widget's root (the nearest UIRoot above or on its object), or nullptr.
  UIRoot* root() const;
  // The current rectangle in design units / in screen pixels (origin top left,
  // y down); all zero when the widget is not below a root.
  UiRect DesignRect() const;
  UiRect ScreenRect() const;
  // The current frame; false when not below a root.
  bool ComputeFrame(UiFrame& out) const;
  // Active, enabled and below an enabled root.
  bool IsShown() const;

  // ---- drawing (the interface module calls it in draw order)
  virtual void Draw(UiDrawContext& ctx, const UiFrame& frame) {}

  // ---- pointer and focus (the interface module calls these)
  virtual bool TakesPointer() const { return raycastTarget; }
  // Interactive and able to react now (an enabled button, slider, toggle).
  virtual bool Interactive() const { return false; }
  virtual void OnPointerPress(Vec2 designPoint) {}
  virtual void OnPointerDrag(Vec2 designPoint, bool inside) {}
  virtual void OnPointerRelease(Vec2 designPoint, bool inside) {}
  virtual void OnPointerCancel() {}
  virtual void SetHovered(bool hovered) { hovered_ = hovered; }
  bool hovered() const { return hovered_; }
  // The confirm key (Return, Space, controller A) while focused.
  virtual void OnSubmit() {}
  // An arrow key while focused; true when the widget used it (a slider's
  // left and right) instead of moving the focus.
  virtual bool OnNavigate(NavDirection direction) { return false; }
  bool focused() const { return focused_; }
  // Mouse wheel notches (y positive: away from the user) over the widget;
  // true when it used them.
  virtual bool OnWheel(Vec2 notches) { return false; }

  static void Reflect(FieldBuilder<Widget>& f) { ReflectWidget(f); }

 protected:
  // The widget fields, for the Reflect of every widget type.
  template <class T>
  static void ReflectWidget(FieldBuilder<T>& f) {
    f.Enum("anchor", static_cast<Anchor T::*>(&Widget::anchor), AnchorNames<Anchor>())
        .Field("pivot", static_cast<Vec2 T::*>(&Widget::pivot))
        .Field("offset", static_cast<Vec2 T::*>(&Widget::offset))
        .Field("size", static_cast<Vec2 T::*>(&Widget::size))
        .Field("depth", static_cast<int T::*>(&Widget::depth))
        .Field("color", static_cast<Color T::*>(&Widget::color))
        .Field("alpha", static_cast<float T::*>(&Widget::alpha))
        .Field("raycastTarget", static_cast<bool T::*>(&Widget::raycastTarget))
        .Field("focusFirst", static_cast<bool T::*>(&Widget::focusFirst));
  }
  template <class E>
  static std::vector<std::pair<std::string, E>> AnchorNames() {
    return {{"TopLeft", E::TopLeft},         {"Top", E::Top},       {"TopRight", E::TopRight},
            {"Left", E::Left},               {"Center", E::Center}, {"Centre", E::Center},
            {"Right", E::Right},             {"BottomLeft", E::BottomLeft}, {"Bottom", E::Bottom},
            {"BottomRight", E::BottomRight}, {"Stretch", E::Stretch}};
  }

 private:
  friend class UiSystem;
  bool hovered_ = false;
  bool focused_ = false;
};

// The frame an object without a widget passes on to its children.
UiFrame PassFrame(const UiFrame& parent, Vec2 objectScale);

}  // namespace zw
