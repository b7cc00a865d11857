// The script runner's shared extension points and its object look-up.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "script/script_command.h"

namespace zw {

namespace script {
// Created at first use, so extensions can be registered during static initialisation in whatever
// order files start. Script runners share this one instance.
Extensions& Registry() {
  static Extensions registry;
  return registry;
}
}  // namespace script

bool ScriptRunner::AddCommand(const std::string& name, ScriptCommandDef def) {
  ZW_ASSERT(!name.empty() && name.find_first_of(" \t#\"") == std::string::npos, "script command names are single words");
  ZW_ASSERT(static_cast<bool>(def.run), "a script command needs a run function");
  if (script::IsBuiltIn(name)) {
    log::Warning("ScriptRunner::AddCommand, '" + name + "' is a built-in command and cannot be replaced");
    return false;
  }
  // Registering a name again replaces the earlier command.
  script::Registry().commands[name] = std::move(def);
  return true;
}

void ScriptRunner::RemoveCommand(const std::string& name) { script::Registry().commands.erase(name); }

int ScriptRunner::AddDumpProvider(std::function<void(nlohmann::json&)> provider) {
  auto& r = script::Registry();
  // Dump providers and resolvers draw their ids from the same counter, so no two registrations
  // share one until it overflows.
  int id = r.nextId++;
  r.dumpProviders.emplace_back(id, std::move(provider));
  return id;
}

void ScriptRunner::RemoveDumpProvider(int id) {
  std::erase_if(script::Registry().dumpProviders, [id](const auto& p) { return p.first == id; });
}

int ScriptRunner::SetObjectScreenPointResolver(ScreenPointResolver resolver) {
  auto& r = script::Registry();
  int id = r.nextId++;
  r.resolvers.emplace_back(id, std::move(resolver));
  return id;
}

void ScriptRunner::RemoveObjectScreenPointResolver(int id) {
  std::erase_if(script::Registry().resolvers, [id](const auto& p) { return p.first == id; });
}

// The id counter is left alone, so an id from before the clearing cannot remove something
// registered later.
void ScriptRunner::ClearExtensions() {
  auto& r = script::Registry();
  r.commands.clear();
  r.dumpProviders.clear();
  r.resolvers.clear();
}

namespace {

// Menu/Play gives Menu and Play. Doubled, leading or trailing slashes give empty names, which
// FindObject turns away.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return names;
}

// True when the object's own name and its ancestors' names end with `names`.
bool PathEndsWith(const GameObject& o, const std::vector<std::string>& names) {
  // Compares from the last name upwards, so Menu/Play matches an object Play whose parent is Menu,
  // however deep Menu lies. Running out of parents before names is no match.
  const GameObject* at = &o;
  for (size_t i = names.size(); i-- > 0;) {
    if (!at || at->name() != names[i]) return false;
    at = at->parent();
  }
  return true;
}

}  // namespace

GameObject* ScriptRunner::FindObject(const std::string& nameOrPath) {
  World* world = World::Current();
  if (!world || nameOrPath.empty()) return nullptr;
  std::vector<std::string> names = SplitPath(nameOrPath);
  for (const auto& n : names)
    if (n.empty()) return nullptr;
  // A full path is tried first; only then does the search accept a path that matches the end of an
  // object's own.
  if (names.size() > 1)
    if (GameObject* o = world->FindByPath(nameOrPath)) return o;
  GameObject* found = nullptr;
  world->ForEachActive([&](GameObject& o) {
    if (PathEndsWith(o, names)) found = &o;
    return found == nullptr;
  });
  return found;
}

std::optional<Vec2> ScriptRunner::ObjectScreenPoint(GameObject& object) {
  // Copied, so that a resolver may add or remove resolvers.
  auto resolvers = script::Registry().resolvers;
  // The newest resolver is asked first and the first point returned wins. With none, the object's
  // position is seen through the main camera.
  for (auto it = resolvers.rbegin(); it != resolvers.rend(); ++it)
    if (auto p = it->second(object)) return p;
  return script::MainCameraScreenPoint(object.transform().position());
}

}  // namespace zw
