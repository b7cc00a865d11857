/*
 * Tries the active settings, then those on the fallback object, and only then adds one, which
 * avoids a duplicate component there.
 */
#include "scenery/scene_fog.h"

#include "engine/game_object.h"
#include "engine/render/render_settings.h"

zw::RenderSettings& SceneRenderSettings(zw::GameObject& fallbackOwner) {
  if (zw::RenderSettings* s = zw::RenderSettings::Active()) return *s;
  if (auto* s = fallbackOwner.GetComponent<zw::RenderSettings>()) return *s;
  return *fallbackOwner.AddComponent<zw::RenderSettings>();
}
