/*
 * Keeps the scene tree: objects own their children and components, and active state flows from
 * parent to child. A change through SetActive or SetParent ends in UpdateActiveInHierarchy, which
 * tells the world about the components and then walks down the children. Handlers run during that
 * walk may change the tree, so state is read again as it goes on.
 */
#include "engine/game_object.h"

#include <array>
#include <vector>
#include "engine/log.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace zw {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then components; their handles read empty afterwards.
  children_.clear();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // An object awaiting destruction records the flag but is not woken, nor are its children.
  if (now && pendingDestroy_) return;
  Handle<GameObject> self(this);
  // Components may be added by the handlers; index loops see them too.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (now) {
      if (pendingDestroy_ || !activeInHierarchy_) return;
      world_->ActivateComponent(*components_[i]);
    } else {
      if (activeInHierarchy_) return;  // reactivated by a handler
      world_->DeactivateComponent(*components_[i]);
    }
  }
  // A handler may have destroyed this object; its members must not be touched then.
  if (!self.Get()) return;
  // Handlers may reparent or destroy children: walk a snapshot of handles
  // (on the stack for the usual few children, so showing and hiding an
  // object allocates nothing).
  constexpr size_t kInlineKids = 16;
  std::array<Handle<GameObject>, kInlineKids> inlineKids;
  std::vector<Handle<GameObject>> manyKids;
  const size_t n = children_.size();
  Handle<GameObject>* kids = inlineKids.data();
  if (n > kInlineKids) {
    manyKids.resize(n);
    kids = manyKids.data();
  }
  for (size_t i = 0; i < n; ++i) kids[i] = children_[i].get();
  for (size_t i = 0; i < n; ++i) {
    if (pendingDestroy_ && now) return;
    GameObject* k = kids[i].Get();
    // Skips children that are gone or were moved elsewhere, and passes the flag as it is now,
    // which a handler may have changed.
    if (k && k->parent_ == this) k->UpdateActiveInHierarchy(activeInHierarchy_);
  }
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldTransform) {
  ZW_ASSERT(newParent != this, "an object cannot be its own parent");
  for (GameObject* p = newParent; p; p = p->parent_)
    ZW_ASSERT(p != this, "an object cannot move below its own descendant");
  // Read before the move, because the new parent changes what these return.
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  Vec3 ws = transform_.lossyScale();
  auto self = world_->Detach(*this);
  world_->Attach(std::move(self), newParent);
  if (keepWorldTransform) {
    transform_.SetPosition(wp);
    transform_.SetRotation(wr);
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 gives a local 3; a zero parent axis keeps the
    // 6, to avoid dividing by zero.
    for (int i = 0; i < 3; ++i) ws[i] = ps[i] != 0 ? ws[i] / ps[i] : ws[i];
    transform_.SetLocalScale(ws);
  }
  UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

std::string GameObject::Path() const {
  if (!parent_ || parent_ == world_->StagingRoot()) return name_;
  return parent_->Path() + "/" + name_;
}

// Walks one name per level: 'arm/hand' looks for a child 'arm', then for 'hand' below it. Where
// several children are called 'arm', each is tried until one holds the rest. An empty path gives
// the object itself.
GameObject* GameObject::Find(const std::string& relativePath) const {
  if (relativePath.empty()) return const_cast<GameObject*>(this);
  size_t slash = relativePath.find('/');
  std::string head = relativePath.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : relativePath.substr(slash + 1);
  for (auto& c : children_) {
    if (c->name_ != head) continue;
    if (rest.empty()) return c.get();
    if (GameObject* found = c->Find(rest)) return found;
  }
  return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  ZW_ASSERT(component != nullptr, "AddComponent(nullptr)");
  ZW_ASSERT(component->owner_ == nullptr, "a component belongs to one object");
  Component* c = component.get();
  // Owner and type are set before the world hears of the component, and it is registered before it
  // is activated.
  c->owner_ = this;
  if (!c->typeInfo_) c->typeInfo_ = ComponentRegistry::Get().Find(std::type_index(typeid(*c)));
  components_.push_back(std::move(component));
  world_->RegisterComponent(*c);
  if (activeInHierarchy_ && !pendingDestroy_) world_->ActivateComponent(*c);
  return c;
}

Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
  for (auto& c : components_)
    if (c->TypeName() == typeName) return c.get();
  return nullptr;
}

}  // namespace zw
