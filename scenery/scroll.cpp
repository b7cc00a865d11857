/*
 * Start fetches two bend modifiers, and Update places them and the object from pos. With fewer
 * than two the handles stay unset and Update does nothing.
 */
#include "scenery/scroll.h"

#include "engine/deform/bend_modifier.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"

void Scroll::Start() {
  std::vector<zw::BendModifier*> bends = gameObject().GetComponents<zw::BendModifier>();
  if (bends.size() < 2) {
    zw::log::Warning("Scroll::Start, " + gameObject().Path() + " needs two BendModifiers");
    return;
  }
  // The order GetComponents returns them in decides which side of pos each one takes.
  first_ = bends[0];
  second_ = bends[1];
}

void Scroll::Update() {
  zw::BendModifier* first = first_.Get();
  zw::BendModifier* second = second_.Get();
  if (!first || !second) return;
  second->gizmoPosition.x = pos - gap;
  first->gizmoPosition.x = pos + gap;
  zw::Vec3 p = transform().position();
  p.x = wpos.x + pos;
  transform().SetPosition(p);
}

ZW_REGISTER_COMPONENT(Scroll);
