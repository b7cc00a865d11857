/*
 * Stateless lookups that go from an object to its label or button, and from a layer number to the
 * enabled camera of greatest depth that draws it.
 */
#include "engine/ui/lookup.h"

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace zw {

Label* FindLabel(const GameObject& object) { return object.GetComponentInChildren<Label>(); }

Button* FindButton(const GameObject& object) { return object.GetComponent<Button>(); }

Camera* FindCameraForLayer(int layer) {
  if (layer < 0 || layer > 31) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : Camera::AllEnabled()) {
    if (!(static_cast<unsigned>(c->cullingMask) & (1u << layer))) continue;
    // On equal depth the later camera in the list wins.
    if (!best || c->depth >= best->depth) best = c;
  }
  return best;
}

}  // namespace zw
