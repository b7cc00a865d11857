/*
 * Puts a light in the shared list when it is enabled and takes it out when disabled or destroyed,
 * so AllEnabled can be walked without a search. Reflect ties its fields to names.
 */
#include "engine/render/light.h"

#include "render/enabled_list.h"

namespace zw {

const std::vector<Light*>& Light::AllEnabled() { return EnabledList<Light>::Instance().items(); }
void Light::OnEnable() { EnabledList<Light>::Instance().Add(this); }
void Light::OnDisable() { EnabledList<Light>::Instance().Remove(this); }
// The list holds raw pointers, so a light must not outlive its entry; removing one already gone
// does nothing.
Light::~Light() { EnabledList<Light>::Instance().Remove(this); }

void Light::Reflect(FieldBuilder<Light>& f) {
  // The type goes by the name lightType, unlike the other fields, which keep their own.
  f.Enum("lightType", &Light::type,
         {{"directional", LightType::Directional}, {"point", LightType::Point}, {"spot", LightType::Spot}})
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias);
}

ZW_REGISTER_COMPONENT(Light);

}  // namespace zw
