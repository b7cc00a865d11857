/*
 * Projects the target through the game camera and turns the resulting pixel into a widget offset.
 * SetTarget() fills in the handles and runs the first step; after that LateUpdate() repeats
 * Follow(), which calls PlaceAt() while the target is in view and SetVisible() when that changes.
 */
#include "common/ui_follow_target.h"

#include <cmath>

#include "engine/ui/lookup.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace {

// The frame an object's children are placed in, worked out from its root.
bool ChildFrame(const zw::GameObject& object, zw::UiFrame& out) {
  // The recursion climbs to the nearest UIRoot, then applies each level's placement and scale on
  // the way back down; it fails when no root is found.
  if (const zw::UIRoot* root = object.GetComponent<zw::UIRoot>()) {
    out = root->frame();
    return true;
  }
  const zw::GameObject* parent = object.parent();
  zw::UiFrame parentFrame;
  if (!parent || !ChildFrame(*parent, parentFrame)) return false;
  const zw::Vec3 s = object.transform().localScale();
  if (const zw::Widget* widget = object.GetComponent<zw::Widget>()) {
    out = widget->Place(parentFrame, {s.x, s.y});
  } else {
    out = zw::PassFrame(parentFrame, {s.x, s.y});
  }
  return true;
}

}  // namespace

bool UIFollowTarget::InView(zw::Vec3 v, bool orthographic) {
  return (v.z > 0 || orthographic) && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

void UIFollowTarget::Start() { SetTarget(); }

void UIFollowTarget::LateUpdate() { Follow(); }

void UIFollowTarget::SetTarget() {
  if (!targetTag.empty()) {
    zw::GameObject* found = zw::World::Get().FindWithTag(targetTag);
    // Stored even when null, so a failed lookup drops the previous target.
    target = found;
  }
  zw::GameObject* t = target.Get();
  if (!t) {
    if (destroyWithTarget) {
      zw::World::Get().Destroy(&gameObject());
    } else {
      SetEnabled(false);
    }
    return;
  }
  SetEnabled(true);
  if (!gameCamera.Get()) gameCamera = zw::FindCameraForLayer(t->layer());
  if (!uiRoot.Get()) uiRoot = zw::UIRoot::Of(gameObject());
  Follow();
}

void UIFollowTarget::Follow() {
  zw::GameObject* t = target.Get();
  zw::UIRoot* root = uiRoot.Get();
  // Here the anchor is destroyed whatever destroyWithTarget says; that flag counts only in
  // SetTarget().
  if (!t || !root) {
    zw::World::Get().Destroy(&gameObject());
    return;
  }
  zw::Camera* camera = gameCamera.Get();
  if (!camera) {
    // No camera shows the target yet (or it went away): look again next frame.
    gameCamera = zw::FindCameraForLayer(t->layer());
    return;
  }
  const zw::Vec3 world = t->transform().position();
  const zw::Vec3 viewport = camera->WorldToViewportPoint(world);
  const bool visible = InView(viewport, camera->orthographic);
  if (visible) {
    const zw::Vec3 screen = camera->WorldToScreenPoint(world);
    PlaceAt({screen.x, screen.y}, *root);
  }
  // The initial -1 equals neither 0 nor 1, so the first step with a camera reports the state
  // either way.
  if ((visible ? 1 : 0) != mIsVisible) SetVisible(visible);
}

void UIFollowTarget::PlaceAt(zw::Vec2 pixel, zw::UIRoot& root) {
  zw::Widget* widget = gameObject().GetComponent<zw::Widget>();
  const zw::GameObject* parent = gameObject().parent();
  zw::UiFrame parentFrame;
  if (!widget || !parent || !ChildFrame(*parent, parentFrame)) return;
  const zw::Vec2 design = root.ScreenToDesign(pixel);
  const zw::Vec2 from = parentFrame.rect.position();
  const zw::Vec2 s = parentFrame.scale;
  widget->anchor = zw::Anchor::TopLeft;
  // Undoes the parent's origin and scale: with the parent at x 100 and scale 2, design x 300 gives
  // offset 100. A zero scale gives 0 instead of a division by zero.
  widget->offset = {s.x != 0 ? (design.x - from.x) / s.x : 0, s.y != 0 ? (design.y - from.y) / s.y : 0};
}

void UIFollowTarget::SetVisible(bool visible) {
  // Set first, so onChange listeners that ask isVisible() get the new state.
  mIsVisible = visible ? 1 : 0;
  if (disableIfInvisible) {
    zw::GameObject& self = gameObject();
    for (int i = 0; i < self.childCount(); ++i) self.GetChild(i)->SetActive(visible);
  }
  onChange.Raise(visible);
}

ZW_REGISTER_COMPONENT(UIFollowTarget);
