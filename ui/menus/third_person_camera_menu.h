#pragma once
// The level menu's preview camera: renders each level, once, into a render
// texture of its own from the viewpoint the game camera takes for play, and
// shows it on that level's preview picture. Every missing preview is
// rendered within one frame; when the first texture has lost its image (the
// graphics device released it) all are rendered again. The camera never
// draws to the screen by itself.
//
//   { "type": "ThirdPersonCamera_Menu", "previews": ["Level 1/Preview", ...],
//     "textureWidth": 320, "textureHeight": 200 }
//
// Element n-1 of `previews` (a Sprite) shows level n ("Level_" + n).
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "ui/show_panels.h"

namespace zw {
class GameObject;
class Transform;
}  // namespace zw

class ThirdPersonCamera_Menu : public zw::Component {
 public:
  float distanceBehind = 1.6f;
  float distanceUp = 1.4f;
  float lookAtBehind = 0.3f;
  float lookAtAbove = 0.9f;
  int currentLevel = 1;
  PanelList previews;
  int textureWidth = 320;
  int textureHeight = 200;
  // One per preview; element n-1 holds level n.
  std::vector<std::shared_ptr<zw::RenderTexture>> renderTextures;

  // Renders the preview of currentLevel; false when that level is not in the scene.
  bool RenderLevelTexture();
  bool RenderLevelTexture(zw::GameObject& level, zw::RenderTexture& texture);
  void SetCameraPositionAndLookAt(const zw::Transform& target);

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<ThirdPersonCamera_Menu>& f) {
    f.Field("distanceBehind", &ThirdPersonCamera_Menu::distanceBehind)
        .Field("distanceUp", &ThirdPersonCamera_Menu::distanceUp)
        .Field("lookAtBehind", &ThirdPersonCamera_Menu::lookAtBehind)
        .Field("lookAtAbove", &ThirdPersonCamera_Menu::lookAtAbove)
        .Field("previews", &ThirdPersonCamera_Menu::previews)
        .Field("textureWidth", &ThirdPersonCamera_Menu::textureWidth)
        .Field("textureHeight", &ThirdPersonCamera_Menu::textureHeight);
  }

 private:
  zw::Handle<zw::Camera> camera_;
};
