// What scripts need from the renderer: where the main camera sees an object,
// and screenshots.
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "script/script_command.h"

namespace zw::script {

std::optional<Vec2> MainCameraScreenPoint(Vec3 world) {
  Camera* camera = Camera::Current();
  if (!camera) return std::nullopt;
  Vec3 screen = camera->WorldToScreenPoint(world);
  if (screen.z <= 0) return std::nullopt;  // behind the camera
  return Vec2(screen.x, screen.y);
}

std::string SaveScreenshot(const std::string& file) {
  Renderer* renderer = Renderer::Current();
  if (!renderer) return "screenshot: no renderer is running (the render module is not loaded)";
  if (!renderer->ready()) return "screenshot: the renderer has no picture (no graphics context)";
  if (!renderer->SaveScreenshot(file)) return "screenshot: cannot save '" + file + "'";
  return "";
}

}  // namespace zw::script
