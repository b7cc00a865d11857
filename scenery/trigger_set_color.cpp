/*
 * Recolours a light on trigger entry; there is no exit handler here, so the colour stays until
 * something else writes it.
 */
#include "scenery/trigger_set_color.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"

void TriggerSetColor::OnTriggerEnter(zw::Collider& other) {
  zw::GameObject& o = other.gameObject();
  zw::Light* light = o.GetComponent<zw::Light>();
  if (!light) light = o.GetComponentInChildren<zw::Light>(true);
  if (light) light->color = colorOnTrigger;
}

ZW_REGISTER_COMPONENT(TriggerSetColor);
