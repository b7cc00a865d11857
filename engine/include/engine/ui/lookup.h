#pragma once
// Look-ups that interface code needs in scenes.
#include "engine/game_object.h"

namespace zw {

class Button;
class Camera;
class Label;

// The first label on the object or below it (depth-first, active objects only), or nullptr.
Label* FindLabel(const GameObject& object);
// The button on the object itself, or nullptr.
Button* FindButton(const GameObject& object);
// The enabled camera that draws a layer (the one drawn last, so on top,
// when several do), or nullptr.
Camera* FindCameraForLayer(int layer);

}  // namespace zw
