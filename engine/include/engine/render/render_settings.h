#pragma once
// RenderSettings: the scene's ambient light, fog and shadow distance. Put one
// on any object of a scene; the first enabled one counts. Without one the
// renderer uses these defaults (no fog).
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
 public:
  Color ambientColor{0.35f, 0.37f, 0.42f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.7f, 0.75f, 0.8f, 1};
  float fogStart = 10;      // linear: fully clear up to here
  float fogEnd = 100;       // linear: fully fogged from here
  float fogDensity = 0.02f; // exponential modes
  float shadowDistance = 40;  // shadows are drawn up to this far from the camera

  // The first enabled RenderSettings on an active object, or nullptr.
  static RenderSettings* Active();

  void OnEnable() override;
  void OnDisable() override;
  ~RenderSettings() override;

  static void Reflect(FieldBuilder<RenderSettings>& f);
};

}  // namespace zw
