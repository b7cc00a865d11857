#pragma once
// Keeps an interface anchor over an object of the 3D scene: every frame the
// anchor moves to where the game camera shows its target, its children are
// hidden while the target is off screen, and the anchor goes away when its
// target does. An anchor may name its target by tag and look it up again on
// SetTarget() (the level switcher does so when play starts).
//
// The anchor is placed through its first widget (its offset from the top-left
// of the parent's frame), in the design units of its UIRoot.
#include <string>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_root.h"

class UIFollowTarget : public zw::Component {
 public:
  zw::Handle<zw::GameObject> target;  // the 3D object followed
  std::string targetTag;              // when set, SetTarget() takes the active object with this tag
  zw::Handle<zw::Camera> gameCamera;  // shows the target; default: the camera drawing its layer
  zw::Handle<zw::UIRoot> uiRoot;      // shows the anchor; default: the root above the anchor
  bool disableIfInvisible = true;     // hide the children while the target is off screen
  bool destroyWithTarget = true;      // destroy the anchor when SetTarget() finds no target
  // Raised when the target comes on screen (true) or goes off it (false).
  zw::Event<bool> onChange;

  // -1 not known yet, 0 off screen, 1 on screen.
  int mIsVisible = -1;
  bool isVisible() const { return mIsVisible == 1; }

  // Looks the target up again (by tag when one is set) and follows it at
  // once; without a target the anchor is destroyed or this component disabled.
  void SetTarget();
  // One follow step (run every frame while enabled).
  void Follow();

  // Visible in a viewport point of the game camera: in front of it (or an
  // orthographic camera) and strictly inside the view.
  static bool InView(zw::Vec3 viewport, bool orthographic);

  void Start() override;
  void LateUpdate() override;

  static void Reflect(zw::FieldBuilder<UIFollowTarget>& f) {
    f.Field("target", &UIFollowTarget::target)
        .Field("targetTag", &UIFollowTarget::targetTag)
        .Field("gameCamera", &UIFollowTarget::gameCamera)
        .Field("uiRoot", &UIFollowTarget::uiRoot)
        .Field("disableIfInvisible", &UIFollowTarget::disableIfInvisible)
        .Field("destroyWithTarget", &UIFollowTarget::destroyWithTarget);
  }

 private:
  // Moves the anchor's widget to a screen pixel.
  void PlaceAt(zw::Vec2 pixel, zw::UIRoot& root);
  void SetVisible(bool visible);
};
