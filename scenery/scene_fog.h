#pragma once
// The scene's render settings for the fog components: the first active
// RenderSettings, or a new one on the given object when the scene has none
// (with the renderer's defaults, so nothing else changes).
namespace zw {
class GameObject;
class RenderSettings;
}

zw::RenderSettings& SceneRenderSettings(zw::GameObject& fallbackOwner);
