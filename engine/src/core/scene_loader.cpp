// Reads scene files into staged (inactive, lifecycle-free) objects, resolves
// references, and swaps them in as the current scene.
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/mesh_filter.h"
#include "engine/registry.h"
#include "engine/scene_load.h"
#include "engine/world.h"

namespace zw {

struct SceneLoadOp::Staged {
  Json doc;
  std::vector<Handle<GameObject>> roots;
};

namespace {

// A path of many steps as its first two and its last one, so that an error
// deep in a nested file stays one readable line:
// "objects[0].children[0]…(250 more)…children[0]". Steps that are indices
// ("[3]") join without the separator.
std::string ShortPath(const std::vector<std::string>& steps, const char* sep) {
  constexpr size_t kHead = 2, kTail = 1;
  std::string out;
  auto join = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) out += (i > from && steps[i][0] != '[' ? sep : "") + steps[i];
  };
  if (steps.size() <= kHead + kTail + 2) {
    join(0, steps.size());
    return out;
  }
  join(0, kHead);
  out += "…(" + std::to_string(steps.size() - kHead - kTail) + " more)…";
  join(steps.size() - kTail, steps.size());
  return out;
}

// An object path ("A/B/C") shortened like ShortPath.
std::string ShortObjectPath(const std::string& path) {
  std::vector<std::string> steps;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    steps.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return ShortPath(steps, "/");
}

// Where the parser is in the document, as "objects[2].components[0].speed",
// so that an error found while reading a value names its place.
class JsonPlace {
 public:
  void Open(bool array) { levels_.push_back({array, 0, ""}); }
  void Close() {
    levels_.pop_back();
    Done();
  }
  void Key(const std::string& key) { levels_.back().key = key; }
  // A value that is not an object or an array is complete.
  void Done() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().done;
  }
  // A key with the index after it is one step ("children[0]"); so is each
  // index of an array in an array.
  std::string Where() const {
    std::vector<std::string> steps;
    bool afterKey = false;
    for (const Level& l : levels_) {
      if (l.array) {
        const std::string index = "[" + std::to_string(l.done) + "]";
        if (afterKey) steps.back() += index;
        else steps.push_back(index);
        afterKey = false;
      } else if (!l.key.empty()) {
        steps.push_back(l.key);
        afterKey = true;
      }
    }
    return steps.empty() ? "(file)" : ShortPath(steps, ".");
  }

 private:
  struct Level {
    bool array;
    size_t done;  // elements of an array read so far: the index of the one being read
    std::string key;
  };
  std::vector<Level> levels_;
};

struct TooDeep {};

// Parses JSON with comments. Every error, a syntax error or a number beyond
// the double range, names the file and the place; nesting deeper than
// kMaxSceneJsonDepth is refused before it is built.
bool ParseJson(const std::string& path, const std::string& label, Json& out, std::string& error) {
  std::string text;
  if (const FileReadResult read = ReadWholeFile(path, kMaxSceneFileBytes, text); !read) {
    error = label + ": cannot read the file " + path + ": " + read.reason;
    return false;
  }
  JsonPlace place;
  auto track = [&place](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (depth >= kMaxSceneJsonDepth) throw TooDeep{};
        place.Open(event == Json::parse_event_t::array_start);
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        place.Close();
        break;
      case Json::parse_event_t::key:
        place.Key(parsed.is_string() ? parsed.get_ref<const std::string&>() : "");
        break;
      case Json::parse_event_t::value:
        place.Done();
        break;
    }
    return true;
  };
  try {
    out = Json::parse(text, track, true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    error = label + ": " + place.Where() + ": nested deeper than " + std::to_string(kMaxSceneJsonDepth) + " levels";
    return false;
  } catch (const Json::parse_error& e) {
    error = label + ": syntax error: " + e.what();
    return false;
  } catch (const Json::exception& e) {
    // A number beyond the double range, for one.
    error = label + ": " + place.Where() + ": " + e.what();
    return false;
  }
  return true;
}

// Scene and template names come from scene files, scripts and the command
// line; a name may use subfolders but must stay inside its folder.
bool CheckName(const std::string& name, const char* folder, const std::string& label, std::string& error) {
  bool ok = !name.empty() && name[0] != '/' && name.find('\\') == std::string::npos &&
            name.find(':') == std::string::npos && name.find('\0') == std::string::npos;
  for (size_t start = 0; ok && start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) ok = false;
    start = end + 1;
  }
  if (!ok) error = label + ": refused the name '" + name + "': it leaves the " + folder + " folder";
  return ok;
}

class SceneBuilder {
 public:
  SceneBuilder(World& world, std::string file, std::string assetsDir)
      : world_(world), file_(std::move(file)), assets_(std::move(assetsDir)) {}

  bool Build(const Json& doc, std::vector<Handle<GameObject>>& roots, std::string& error) {
    bool ok = false;
    try {
      ok = BuildAll(doc, roots);
      if (ok) ok = ResolveAll(roots);
    } catch (const Json::exception& e) {
      // A field reader that trips over a value of the wrong JSON type.
      ok = Fail("(file)", e.what());
    }
    if (!ok) {
      error = error_;
      world_.DiscardStaged(roots);
      roots.clear();
    }
    return ok;
  }

 private:
  bool Fail(const std::string& where, const std::string& what) {
    error_ = file_ + ": " + ShortObjectPath(where) + ": " + what;
    return false;
  }

  bool BuildAll(const Json& doc, std::vector<Handle<GameObject>>& roots) {
    if (!doc.is_object()) return Fail("(file)", "expected an object with \"objects\"");
    for (auto& [key, value] : doc.items())
      if (key != "objects" && key != "scene" && key != "comment")
        return Fail("(file)", "unknown key '" + key + "'");
    if (!doc.contains("objects") || !doc["objects"].is_array())
      return Fail("(file)", "\"objects\" must be an array");
    // Each root is listed as soon as it exists, so a failure further down
    // discards it with everything built below it.
    roots_ = &roots;
    for (auto& node : doc["objects"])
      if (!BuildObject(node, world_.StagingRoot(), "")) return false;
    return true;
  }

  bool LoadTemplate(const std::string& name, Json& out) {
    std::string path = assets_ + "/templates/" + name + ".json";
    std::string err;
    const std::string label = file_ + ": template '" + name + "'";
    if (!CheckName(name, "templates", label, err) || !ParseJson(path, label, out, err)) {
      error_ = err;
      return false;
    }
    return true;
  }

  static bool HasTypeName(const Json& component) {
    return component.is_object() && component.contains("type") && component["type"].is_string();
  }

  // Applies a node's keys over a template object, all but its children (the
  // builder takes those from the node itself, after the template's, so that
  // no subtree is copied). Components that are not objects with a type name
  // are appended as they are, for BuildComponent to report.
  bool Merge(Json& base, const Json& over, const std::string& templateName) {
    for (auto& [key, value] : over.items()) {
      if (key == "template" || key == "children") continue;
      if (key == "components" && value.is_array() && base.contains(key) && !base[key].is_array())
        return Fail("template '" + templateName + "'", "\"" + key + "\" must be an array");
      if (key == "components" && value.is_array() && base.contains("components")) {
        Json& comps = base["components"];
        std::vector<bool> used(comps.size(), false);
        for (auto& oc : value) {
          bool merged = false;
          for (size_t i = 0; i < comps.size() && HasTypeName(oc); ++i) {
            if (!used[i] && HasTypeName(comps[i]) && comps[i]["type"] == oc["type"]) {
              for (auto& [fk, fv] : oc.items()) comps[i][fk] = fv;
              used[i] = merged = true;
              break;
            }
          }
          if (!merged) comps.push_back(oc);
        }
      } else {
        base[key] = value;
      }
    }
    return true;
  }

  // The templates being expanded on the way down to the object being built.
  std::string Chain(const std::string& last) const {
    std::string out;
    for (const std::string& t : templateChain_) out += "'" + t + "' -> ";
    return out + "'" + last + "'";
  }

  GameObject* BuildObject(const Json& nodeIn, GameObject* parent, const std::string& parentPath, int depth = 1) {
    const std::string& where = parentPath.empty() ? std::string("(objects)") : parentPath;
    if (!nodeIn.is_object()) {
      Fail(where, "expected an object");
      return nullptr;
    }
    if (depth > kMaxSceneDepth) {
      Fail(where, "objects nest deeper than " + std::to_string(kMaxSceneDepth) + " levels");
      return nullptr;
    }
    if (++objectCount_ > kMaxSceneObjects) {
      Fail(where, "more than " + std::to_string(kMaxSceneObjects) + " objects");
      return nullptr;
    }
    // A node with a template is built from the template merged with its own
    // keys; its children are the template's followed by the node's.
    const Json* nodePtr = &nodeIn;
    Json merged;
    bool pushedTemplate = false;
    if (nodeIn.contains("template")) {
      if (!nodeIn["template"].is_string()) {
        Fail(where, "\"template\" must be a name");
        return nullptr;
      }
      const std::string templateName = nodeIn["template"].get<std::string>();
      if (std::find(templateChain_.begin(), templateChain_.end(), templateName) != templateChain_.end()) {
        Fail(where, "template cycle: " + Chain(templateName));
        return nullptr;
      }
      if (!LoadTemplate(templateName, merged)) return nullptr;
      if (!merged.is_object()) {
        Fail("template '" + templateName + "'", "expected one object");
        return nullptr;
      }
      if (merged.contains("children") && !merged["children"].is_array()) {
        Fail("template '" + templateName + "'", "\"children\" must be an array");
        return nullptr;
      }
      if (!Merge(merged, nodeIn, templateName)) return nullptr;
      nodePtr = &merged;
      templateChain_.push_back(templateName);
      pushedTemplate = true;
    }
    GameObject* built = BuildMerged(*nodePtr, nodePtr == &nodeIn ? nullptr : &nodeIn, parent, parentPath, depth);
    if (pushedTemplate) templateChain_.pop_back();
    return built;
  }

  // Builds one object from its keys; `extra` holds the children a node adds
  // to its template's.
  GameObject* BuildMerged(const Json& node, const Json* extra, GameObject* parent, const std::string& parentPath,
                          int depth) {
    if (node.contains("name") && !node["name"].is_string()) {
      Fail(parentPath.empty() ? "(objects)" : parentPath, "name must be a string");
      return nullptr;
    }
    std::string name = node.value("name", "GameObject");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    ObjectDef def;
    def.name = name;
    def.parent = parent;
    FieldContext ctx;
    for (auto& [key, value] : node.items()) {
      if (key == "name" || key == "components" || key == "children" || key == "comment") continue;
      bool ok = true;
      if (key == "tag") {
        ok = FieldTraits<std::string>::Read(value, def.tag, ctx);
      } else if (key == "layer") {
        ok = FieldTraits<int>::Read(value, def.layer, ctx);
      } else if (key == "active") {
        ok = FieldTraits<bool>::Read(value, def.active, ctx);
      } else if (key == "position") {
        ok = FieldTraits<Vec3>::Read(value, def.localPosition, ctx);
      } else if (key == "rotation") {
        ok = FieldTraits<Quat>::Read(value, def.localRotation, ctx);
      } else if (key == "scale") {
        ok = FieldTraits<Vec3>::Read(value, def.localScale, ctx);
      } else {
        Fail(path, "unknown key '" + key + "'");
        return nullptr;
      }
      if (!ok) {
        Fail(path + ": " + key, ctx.error);
        return nullptr;
      }
    }
    GameObject* o = world_.CreateObject(def);
    if (parent == world_.StagingRoot()) roots_->emplace_back(o);

    if (node.contains("components")) {
      if (!node["components"].is_array()) {
        Fail(path, "\"components\" must be an array");
        return nullptr;
      }
      for (auto& cnode : node["components"]) {
        if (!BuildComponent(*o, cnode, path)) return nullptr;
      }
    }
    for (const Json* owner : {&node, extra}) {
      if (!owner || !owner->contains("children")) continue;
      const Json& children = (*owner)["children"];
      if (!children.is_array()) {
        Fail(path, "\"children\" must be an array");
        return nullptr;
      }
      for (auto& ch : children)
        if (!BuildObject(ch, o, path, depth + 1)) return nullptr;
    }
    return o;
  }

  bool BuildComponent(GameObject& o, const Json& cnode, const std::string& path) {
    if (!cnode.is_object() || !cnode.contains("type") || !cnode["type"].is_string())
      return Fail(path, "a component needs a \"type\" name");
    std::string type = cnode["type"].get<std::string>();
    const TypeInfo* info = ComponentRegistry::Get().Find(type);
    if (!info) return Fail(path + ": " + type, "unknown component '" + type + "'");
    if (info->maxPerScene > 0 && ++perType_[info] > info->maxPerScene)
      return Fail(path + ": " + type,
                  "more than " + std::to_string(info->maxPerScene) + " " + type + " components in one scene");
    Component* c = o.AddComponent(info->create());
    FieldContext ctx;
    ctx.self = &o;
    for (auto& [key, value] : cnode.items()) {
      if (key == "type" || key == "comment") continue;
      std::string where = path + ": " + type + "." + key;
      if (key == "enabled") {
        bool e = true;
        if (!FieldTraits<bool>::Read(value, e, ctx)) return Fail(where, ctx.error);
        c->SetEnabled(e);
        continue;
      }
      const FieldInfo* f = info->FindField(key);
      if (!f) return Fail(where, "unknown field '" + key + "'");
      if (std::string bounds = f->CheckBounds(value); !bounds.empty()) return Fail(where, bounds);
      size_t before = ctx.fixups.size();
      if (!f->read(*c, value, ctx)) return Fail(where, ctx.error);
      for (size_t i = before; i < ctx.fixups.size(); ++i) {
        fixups_.push_back({where, std::move(ctx.fixups[i])});
      }
      ctx.fixups.resize(before);
    }
    return true;
  }

  bool ResolveAll(const std::vector<Handle<GameObject>>& roots) {
    FieldContext ctx;
    ctx.resolve = [this, &roots](const std::string& p, GameObject* self) -> GameObject* {
      return Resolve(roots, p, self);
    };
    for (auto& [where, fix] : fixups_) {
      if (!fix(ctx)) return Fail(where, ctx.error);
    }
    return true;
  }

  GameObject* Resolve(const std::vector<Handle<GameObject>>& roots, const std::string& p, GameObject* self) const {
    if (p == ".") return self;
    if (p.rfind("./", 0) == 0) return self ? self->Find(p.substr(2)) : nullptr;
    if (p.rfind("../", 0) == 0) {
      GameObject* cur = self;
      std::string rest = p;
      while (rest.rfind("../", 0) == 0 && cur) {
        cur = cur->parent();
        rest = rest.substr(3);
      }
      if (!cur) return nullptr;
      return cur->Find(rest);
    }
    size_t slash = p.find('/');
    std::string head = p.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
    for (auto& h : roots) {
      GameObject* r = h.Get();
      if (r && r->name() == head) {
        if (GameObject* f = r->Find(rest)) return f;
      }
    }
    // Objects kept from earlier scenes may be referenced too.
    for (auto& r : world_.roots()) {
      if (r->name() == head && r->dontDestroyOnLoad()) {
        if (GameObject* f = r->Find(rest)) return f;
      }
    }
    return nullptr;
  }

  World& world_;
  std::string file_;
  std::string assets_;
  std::string error_;
  std::vector<Handle<GameObject>>* roots_ = nullptr;
  std::vector<std::string> templateChain_;
  int objectCount_ = 0;
  std::unordered_map<const TypeInfo*, int> perType_;
  std::vector<std::pair<std::string, std::function<bool(FieldContext&)>>> fixups_;
};

}  // namespace

std::string World::ScenePath(const std::string& name) const { return assetsDir_ + "/scenes/" + name + ".json"; }

void World::DiscardStaged(const std::vector<Handle<GameObject>>& stagedRoots) {
  for (auto& h : stagedRoots)
    if (GameObject* o = h.Get()) DestroyNow(o);
  CompactLists();
}

void World::ReplaceSceneWith(const std::vector<Handle<GameObject>>& stagedRoots, const std::string& name) {
  if (onSceneUnload) onSceneUnload();
  std::vector<Handle<GameObject>> old;
  for (auto& r : roots_)
    if (!r->dontDestroyOnLoad_) old.emplace_back(r.get());
  for (auto& h : old)
    if (GameObject* o = h.Get()) MarkPendingDestroy(*o);
  for (auto& h : old)
    if (GameObject* o = h.Get()) DestroyNow(o);
  MeshFilter::ReleaseUnusedMeshes();
  currentScene_ = name;
  // Activation order: root by root, each object's components before its children.
  {
    PhaseScope scope(*this);  // a synchronous load from an Awake waits for the next frame
    // The whole scene is in place and active before anything wakes, so an
    // Awake can find every object of its scene. Then root by root, each
    // object's components before its children.
    for (auto& h : stagedRoots) {
      GameObject* o = h.Get();
      if (!o) continue;
      Attach(Detach(*o), nullptr);
      MarkActiveTree(*o, true);
    }
    for (auto& h : stagedRoots)
      if (GameObject* o = h.Get()) WakeTree(*o);
  }
  CompactLists();
}

SceneLoadResult World::LoadScene(const std::string& name) {
  auto staged = std::make_shared<SceneLoadOp::Staged>();
  std::string error;
  std::string label = name + ".json";
  if (!CheckName(name, "scenes", label, error) || !ParseJson(ScenePath(name), label, staged->doc, error)) {
    log::Error(error);
    return {false, error};
  }
  SceneBuilder builder(*this, label, assetsDir_);
  if (!builder.Build(staged->doc, staged->roots, error)) {
    log::Error(error);
    return {false, error};
  }
  const Engine* engine = Engine::Current();
  if (phaseDepth_ > 0 || (engine && engine->inFrame() && World::Current() == this)) {
    // Mid-frame (a phase, or a module hook calling back into the scene, such
    // as a click handler): swap at the scene-load phase, when nothing of the
    // old scene is running.
    if (hasPendingReplace_) DiscardStaged(pendingReplaceRoots_);
    pendingReplaceRoots_ = staged->roots;
    pendingReplaceName_ = name;
    hasPendingReplace_ = true;
  } else {
    ReplaceSceneWith(staged->roots, name);
  }
  return {true, ""};
}

SceneLoadResult World::AddScene(const std::string& name) {
  Json doc;
  std::string error;
  std::string label = name + ".json";
  if (!CheckName(name, "scenes", label, error) || !ParseJson(ScenePath(name), label, doc, error)) {
    log::Error(error);
    return {false, error};
  }
  std::vector<Handle<GameObject>> roots;
  SceneBuilder builder(*this, label, assetsDir_);
  if (!builder.Build(doc, roots, error)) {
    log::Error(error);
    return {false, error};
  }
  for (auto& h : roots)
    if (GameObject* o = h.Get()) o->SetParent(nullptr, false);
  return {true, ""};
}

std::shared_ptr<SceneLoadOp> World::LoadSceneAsync(const std::string& name) {
  if (pendingLoad_ && !pendingLoad_->done_) {
    if (pendingLoad_->staged_) DiscardStaged(pendingLoad_->staged_->roots);
    pendingLoad_->done_ = true;
    pendingLoad_->result_ = {false, "superseded by a later load"};
  }
  auto op = std::make_shared<SceneLoadOp>();
  op->name_ = name;
  pendingLoad_ = op;
  return op;
}

void World::RunPendingReplace() {
  if (!hasPendingReplace_) return;
  hasPendingReplace_ = false;
  auto roots = std::move(pendingReplaceRoots_);
  pendingReplaceRoots_.clear();
  ReplaceSceneWith(roots, pendingReplaceName_);
}

namespace {
void PreloadTree(GameObject& o) {
  for (size_t i = 0; i < o.components().size(); ++i) o.components()[i]->Preload();
  for (size_t i = 0; i < o.children().size(); ++i) PreloadTree(*o.children()[i]);
}
}  // namespace

// One step per frame: read and parse; build the staged objects and let their
// components preload; swap them in.
void World::SceneLoadPhase() {
  RunPendingReplace();
  if (!pendingLoad_) return;
  std::shared_ptr<SceneLoadOp> op = pendingLoad_;
  std::string label = op->name_ + ".json";
  switch (op->step_) {
    case 0: {
      op->staged_ = std::make_shared<SceneLoadOp::Staged>();
      std::string error;
      if (!CheckName(op->name_, "scenes", label, error) ||
          !ParseJson(ScenePath(op->name_), label, op->staged_->doc, error)) {
        log::Error(error);
        op->result_ = {false, error};
        op->done_ = true;
        pendingLoad_.reset();
        return;
      }
      op->progress_ = 0.3f;
      op->step_ = 1;
      return;
    }
    case 1: {
      std::string error;
      SceneBuilder builder(*this, label, assetsDir_);
      if (!builder.Build(op->staged_->doc, op->staged_->roots, error)) {
        log::Error(error);
        op->result_ = {false, error};
        op->done_ = true;
        pendingLoad_.reset();
        return;
      }
      for (auto& h : op->staged_->roots)
        if (GameObject* o = h.Get()) PreloadTree(*o);
      op->progress_ = 0.9f;
      op->step_ = 2;
      return;
    }
    default: {
      pendingLoad_.reset();
      auto roots = op->staged_->roots;
      op->staged_.reset();
      op->progress_ = 1.0f;
      op->done_ = true;
      op->result_ = {true, ""};
      ReplaceSceneWith(roots, op->name_);
      return;
    }
  }
}

}  // namespace zw
