#include "ui/show_panels.h"

void SwitchPanels(const PanelList& show, const PanelList& hide) {
  // Copies: hiding may hide the caller's own panel, which disables the
  // caller (and may reach these lists) but must not cut the switch short.
  const PanelList toHide = hide;
  const PanelList toShow = show;
  for (const auto& h : toHide)
    if (zw::GameObject* o = h.Get()) o->SetActive(false);
  for (const auto& s : toShow)
    if (zw::GameObject* o = s.Get()) o->SetActive(true);
}

void OnClickShowPanels::OnClick() { SwitchPanels(show, hide); }

void OnEnableShowPanels::OnEnable() { SwitchPanels(show, hide); }

ZW_REGISTER_COMPONENT(OnClickShowPanels);
ZW_REGISTER_COMPONENT(OnEnableShowPanels);
