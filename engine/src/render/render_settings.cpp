/*
 * Enabled settings components sit in one shared list, and the front entry is the one in force.
 * Enabling adds a component; disabling or destroying it takes it out, while reflection ties field
 * names to the members.
 */
#include "engine/render/render_settings.h"

#include "render/enabled_list.h"

namespace zw {

RenderSettings* RenderSettings::Active() {
  const auto& all = EnabledList<RenderSettings>::Instance().items();
  // Null when none is enabled, so callers need their own defaults.
  return all.empty() ? nullptr : all.front();
}
void RenderSettings::OnEnable() { EnabledList<RenderSettings>::Instance().Add(this); }
void RenderSettings::OnDisable() { EnabledList<RenderSettings>::Instance().Remove(this); }
// Removed here too, so the list cannot keep a dangling pointer if destruction comes without a
// disable.
RenderSettings::~RenderSettings() { EnabledList<RenderSettings>::Instance().Remove(this); }

void RenderSettings::Reflect(FieldBuilder<RenderSettings>& f) {
  f.Field("ambientColor", &RenderSettings::ambientColor)
      .Field("fog", &RenderSettings::fog)
      .Enum("fogMode", &RenderSettings::fogMode,
            {{"linear", FogMode::Linear},
             {"exponential", FogMode::Exponential},
             {"exponentialSquared", FogMode::ExponentialSquared}})
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("fogDensity", &RenderSettings::fogDensity)
      .Field("shadowDistance", &RenderSettings::shadowDistance);
}

ZW_REGISTER_COMPONENT(RenderSettings);

}  // namespace zw
