/*
 * Reads the pivot's position for each turn, so a moving pivot shifts the centre without carrying
 * the object along.
 */
#include "scenery/rotate_item.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void RotateItem::Update() {
  if (rotateSpeed == 0) return;
  zw::GameObject* pivot = rotateAroundObject.Get();
  const zw::Vec3 point = (pivot ? pivot : &gameObject())->transform().position();
  transform().RotateAround(point, rotateAroundAxis, rotateSpeed * zw::Time::Get().deltaTime());
}

ZW_REGISTER_COMPONENT(RotateItem);
