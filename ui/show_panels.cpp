#include "ui/on_click_show_panels.h"

void OnClickShowPanels::OnClick() {
  // Copies: hiding may hide this button's own panel, which disables this
  // component but must not cut the switch short.
  const std::vector<zw::Handle<zw::GameObject>> toHide = hide;
  const std::vector<zw::Handle<zw::GameObject>> toShow = show;
  for (const auto& h : toHide)
    if (zw::GameObject* o = h.Get()) o->SetActive(false);
  for (const auto& s : toShow)
    if (zw::GameObject* o = s.Get()) o->SetActive(true);
}

ZW_REGISTER_COMPONENT(OnClickShowPanels);
