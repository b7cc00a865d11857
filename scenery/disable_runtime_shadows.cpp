/*
 * Clears the shadow flag once; lights enabled after Start keep theirs.
 */
#include "scenery/disable_runtime_shadows.h"

#include "engine/render/light.h"

void DisableRuntimeShadows::Start() {
  for (zw::Light* light : zw::Light::AllEnabled()) light->shadows = false;
}

ZW_REGISTER_COMPONENT(DisableRuntimeShadows);
