/*
 * Writes the fog settings first, so they apply even with no current camera; when there is one, its
 * background takes the same colour.
 */
#include "scenery/sgs_fog.h"

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "scenery/scene_fog.h"

void SgsFog::Start() {
  zw::RenderSettings& s = SceneRenderSettings(gameObject());
  s.fog = true;
  s.fogMode = zw::FogMode::Linear;
  s.fogStart = kFogStart;
  s.fogEnd = kFogEnd;
  s.fogColor = fogColor;
  if (zw::Camera* cam = zw::Camera::Current()) {
    cam->clearMode = zw::CameraClear::Color;
    cam->backgroundColor = fogColor;
  }
}

ZW_REGISTER_COMPONENT(SgsFog);
