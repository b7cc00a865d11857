/*
 * Photographs the levels for the menu with one camera that is moved from level to level. Start
 * copies the game camera's background and makes an empty texture per preview; Update then walks
 * currentLevel through them, rendering those without an image. The render methods share
 * currentLevel as the index into both renderTextures and previews, so these lists must keep the
 * same length and order.
 */
#include "ui/menus/third_person_camera_menu.h"

#include <string>

#include "common/extensions.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/ui/sprite.h"
#include "engine/world.h"

void ThirdPersonCamera_Menu::Start() {
  currentLevel = 1;
  camera_ = gameObject().GetComponent<zw::Camera>();
  // The menu is shared by every scene, so the previews take the background
  // of this scene's game camera: a night scene's previews show its night sky.
  zw::Camera* preview = camera_.Get();
  zw::GameObject* mainObject = zw::World::Get().FindWithTag("MainCamera");
  const zw::Camera* game = mainObject ? mainObject->GetComponent<zw::Camera>() : nullptr;
  // Without a separate game camera the preview camera keeps its own background.
  if (preview && game && game != preview) {
    preview->clearMode = game->clearMode;
    preview->backgroundColor = game->backgroundColor;
    preview->skyTopColor = game->skyTopColor;
    preview->skyBottomColor = game->skyBottomColor;
  }
  // Fresh previews for this scene: every texture starts without an image.
  renderTextures.clear();
  renderTextures.reserve(previews.size());
  // These objects hold no image yet; RenderLevelTexture calls Create on each when its level is
  // rendered.
  for (size_t i = 0; i < previews.size(); ++i) renderTextures.push_back(std::make_shared<zw::RenderTexture>());
}

void ThirdPersonCamera_Menu::Update() {
  const int count = static_cast<int>(renderTextures.size());
  if (count == 0) return;
  // After a full pass currentLevel is count + 1, so the loop below rests until the first texture
  // has no image. With 9 previews it rests at 10 and starts again from 1.
  if (currentLevel > 1 && !renderTextures[0]->IsCreated()) currentLevel = 1;
  while (currentLevel <= count) {
    // Keeps the camera from drawing by itself; RenderOnce is called explicitly for each preview.
    if (zw::Camera* camera = camera_.Get()) camera->SetEnabled(false);
    if (!renderTextures[static_cast<size_t>(currentLevel - 1)]->IsCreated()) RenderLevelTexture();
    ++currentLevel;
  }
}

bool ThirdPersonCamera_Menu::RenderLevelTexture() {
  zw::World* world = zw::World::Current();
  // A level that is not found leaves its texture without an image, and the walk goes on to the
  // next.
  zw::GameObject* level = world ? world->FindWithTag("Level_" + std::to_string(currentLevel)) : nullptr;
  if (!level) return false;
  RenderLevelTexture(*level, *renderTextures[static_cast<size_t>(currentLevel - 1)]);
  return true;
}

bool ThirdPersonCamera_Menu::RenderLevelTexture(zw::GameObject& level, zw::RenderTexture& texture) {
  zw::Camera* camera = camera_.Get();
  zw::GameObject* hitTarget = Extensions::Search(&level, "HitTarget");
  if (!camera || !hitTarget) return false;
  // Comes after the camera and target tests, so a texture does not count as created when nothing
  // could be rendered into it.
  if (!texture.Create(textureWidth, textureHeight)) return false;
  SetCameraPositionAndLookAt(hitTarget->transform());
  // Taken by index because the camera needs the shared pointer; `texture` must therefore be the
  // element for currentLevel.
  camera->targetTexture = renderTextures[static_cast<size_t>(currentLevel - 1)];
  camera->RenderOnce();
  // Drops the camera's share of the texture, so the camera does not stay bound to this level's
  // image.
  camera->targetTexture.reset();
  if (zw::GameObject* preview = previews[static_cast<size_t>(currentLevel - 1)].Get())
    if (zw::Sprite* sprite = preview->GetComponent<zw::Sprite>()) sprite->SetTexture(texture.texture());
  return true;
}

void ThirdPersonCamera_Menu::SetCameraPositionAndLookAt(const zw::Transform& target) {
  const zw::Vec3 p = target.position();
  const zw::Vec3 f = target.forward();
  zw::Transform& t = transform();
  // With the default distances and a level forward direction, a target at height 2 puts the camera
  // at 3.4, 1.6 behind it, looking at a point at 2.9, 0.3 behind it.
  t.SetPosition(p + zw::kUp * distanceUp - f * distanceBehind);
  t.LookAt(p + zw::kUp * lookAtAbove - f * lookAtBehind);
}

ZW_REGISTER_COMPONENT(ThirdPersonCamera_Menu);
