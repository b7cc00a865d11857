/*
 * Gives scripts a "press" command and adds the state of the interface to their dumps. The command
 * finds a shown control by name or path and submits it as the confirm key would. The dump walks
 * the active objects from each root, gathers what they show into one Collected, and moves that
 * into the output together with the focused widget. Both are registered while the module at the
 * end lives and are taken back when it is destroyed; the provider's id is kept in between.
 */
#include "ui/diagnostics/ui_script_hooks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/script/script.h"
#include "engine/module.h"
#include "engine/ui/button.h"
#include "engine/ui/icon.h"
#include "engine/ui/label.h"
#include "engine/ui/lookup.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "common/ui_follow_target.h"

namespace ui_script {

namespace {

// The id of the registered dump provider, or -1 when there is none.
int g_dumpProvider = -1;

// The shown control (button, toggle, slider) a script names: the first
// shown match of the name.
zw::Widget* FindShownControl(const std::string& name, bool& foundHidden) {
  // Tells the caller why nothing was found: it turns true when a control of that name exists but
  // isn't shown.
  foundHidden = false;
  zw::World* world = zw::World::Current();
  if (!world) return nullptr;
  zw::Widget* found = nullptr;
  world->ForEachActive([&](zw::GameObject& o) {
    // Turns down whatever is visited after a match, so the first one is kept.
    if (found) return false;
    const std::string path = o.Path();
    // Matches the object's name, its full path or the end of its path. The end must begin after a
    // slash: "Panel/Play" finds "UI/Panel/Play" but not "UI/BigPanel/Play". The size comparison
    // comes first and keeps the index of that slash from going below zero.
    const bool matches = o.name() == name || path == name ||
                         (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                          path[path.size() - name.size() - 1] == '/');
    if (!matches) return true;
    for (zw::Widget* w : o.GetComponents<zw::Widget>()) {
      if (!w->TakesPointer() || w->raycastTarget) continue;
      if (w->IsShown()) {
        found = w;
        return false;
      }
      // The search goes on, as a later object of the same name may be shown.
      foundHidden = true;
    }
    return true;
  });
  return found;
}

// Returns an empty text on success and the reason otherwise. args[0] is there because the command
// is registered with exactly one argument.
std::string RunPress(const std::vector<std::string>& args) {
  bool hidden = false;
  zw::Widget* control = FindShownControl(args[0], hidden);
  if (!control) return "no shown button '" + args[0] + "'" + (hidden ? " (it is hidden)" : "");
  if (!control->Interactive()) return "button '" + control->gameObject().Path() + "' is disabled";
  // As the confirm key on the focused control: a button clicks, a toggle flips.
  control->OnSubmit();
  return "";
}

// Each member starts as an array or object, so an empty one is written as [] or {} and not as
// null. The objects are keyed by path; of two objects with the same path the later one stays.
struct Collected {
  nlohmann::json panels = nlohmann::json::array();
  nlohmann::json buttons = nlohmann::json::object();
  nlohmann::json greyed = nlohmann::json::array();
  nlohmann::json anchors = nlohmann::json::object();
  nlohmann::json rects = nlohmann::json::object();
};

// What an object shows that a player reads or presses, for the layout
// checks: a control, a label with text or an icon ("" for none).
const char* ShownKind(zw::GameObject& o, zw::Widget*& widget) {
  for (zw::Widget* w : o.GetComponents<zw::Widget>()) {
    if (!w->IsShown()) continue;
    // Set before the kind is known, so it can be non-null although "" is returned. The caller has
    // to test the text too.
    widget = w;
    if (w->TakesPointer() && !w->raycastTarget) return "control";
    // Colour and label alpha are multiplied, so a label faded out by either of them doesn't count
    // as shown.
    if (auto* label = dynamic_cast<zw::Label*>(w); label && !label->text().empty() && label->color.a * label->alpha > 0)
      return "label";
    if (dynamic_cast<zw::Icon*>(w)) return "icon";
  }
  return "";
}

void Collect(zw::GameObject& o, Collected& c) {
  // Ends the whole branch, since nothing below an inactive object is active.
  if (!o.activeInHierarchy()) return;
  if (o.name().rfind("Panel - ", 0) == 0) c.panels.push_back(o.Path());
  if (zw::Button* b = zw::FindButton(o); b && b->IsShown()) c.buttons[o.Path()] = b->isEnabled;
  for (auto& comp : o.components())
    if (auto* sprite = dynamic_cast<zw::Sprite*>(comp.get()); sprite && sprite->IsShown() && sprite->greyscale()) {
      c.greyed.push_back(o.Path());
      // One greyed sprite is enough; the break keeps the path from being listed twice.
      break;
    }
  zw::Widget* shown = nullptr;
  if (const char* kind = ShownKind(o, shown); *kind && shown) {
    zw::UiRect r = shown->ScreenRect();
    // A label covers what its glyphs cover: blank lines and a wide box are not text.
    if (auto* label = dynamic_cast<zw::Label*>(shown); label && !label->mesh().quads().empty()) {
      // The bounds start inside out, so the first glyph replaces all four.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const zw::GlyphQuad& g : label->mesh().quads()) {
        x0 = std::min(x0, g.x);
        y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x + static_cast<float>(g.w));
        y1 = std::max(y1, g.y + static_cast<float>(g.h));
      }
      // Glyph positions are relative to the label's rounded corner. With r.x = 10.4 and glyphs
      // from 3 to 14, x becomes 10 + 3 = 13 and the width 11.
      r = {std::round(r.x) + x0, std::round(r.y) + y0, x1 - x0, y1 - y0};
    }
    c.rects[o.Path()] = {{"kind", kind}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  }
  if (auto* follow = o.GetComponent<UIFollowTarget>(); follow && follow->enabled()) {
    const zw::GameObject* target = follow->target.Get();
    nlohmann::json a;
    // A follower whose target is gone is still listed, with null as its target.
    a["target"] = target ? nlohmann::json(target->Path()) : nlohmann::json();
    if (auto* w = o.GetComponent<zw::Widget>()) {
      const zw::Vec2 centre = w->ScreenRect().center();
      a["x"] = centre.x;
      a["y"] = centre.y;
    }
    c.anchors[o.Path()] = std::move(a);
  }
  for (int i = 0; i < o.childCount(); ++i) Collect(*o.GetChild(i), c);
}

}  // namespace

// Writes every key even without a world or a focus, so a reader finds empty collections or null
// and no missing keys.
void Dump(nlohmann::json& out) {
  Collected c;
  if (zw::World* world = zw::World::Current())
    for (const auto& root : world->roots()) Collect(*root, c);
  out["panels"] = std::move(c.panels);
  out["buttons"] = std::move(c.buttons);
  out["greyed"] = std::move(c.greyed);
  out["anchors"] = std::move(c.anchors);
  out["rects"] = std::move(c.rects);
  zw::UiSystem* ui = zw::UiSystem::Current();
  zw::Widget* focused = ui && ui->focusVisible() ? ui->focused() : nullptr;
  out["focus"] = focused ? nlohmann::json(focused->gameObject().Path()) : nlohmann::json();
}

void Register() {
  zw::ScriptCommandDef press;
  press.usage = "press NAME";
  press.minArgs = press.maxArgs = 1;
  press.run = RunPress;
  // It clicks without input, so a recording keeps it to replay the same game.
  press.recorded = true;
  zw::ScriptRunner::AddCommand("press", press);
  // Removes the earlier provider first, so registering twice doesn't put the same data into a dump
  // twice.
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = zw::ScriptRunner::AddDumpProvider(Dump);
}

void Unregister() {
  zw::ScriptRunner::RemoveCommand("press");
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  // Back to -1, so a second call doesn't remove an id that is no longer ours.
  g_dumpProvider = -1;
}

namespace {
class UiScriptModule : public zw::EngineModule {
 public:
  UiScriptModule() { Register(); }
  ~UiScriptModule() override { Unregister(); }
  const char* name() const override { return "ui-script"; }
};
}  // namespace

}  // namespace ui_script

// The factory ignores the engine and its definition, because the constructor does all the setting
// up.
ZW_REGISTER_MODULE(ui_script, "ui-script", 91,
                   [](zw::Engine&, const zw::EngineDef&) -> std::unique_ptr<zw::EngineModule> {
                     return std::make_unique<ui_script::UiScriptModule>();
                   });
