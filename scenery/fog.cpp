/*
 * Copies fogColor once, so changing the field after Start does nothing.
 */
#include "scenery/fog.h"

#include "engine/render/render_settings.h"
#include "scenery/scene_fog.h"

void Fog::Start() { SceneRenderSettings(gameObject()).fogColor = fogColor; }

ZW_REGISTER_COMPONENT(Fog);
