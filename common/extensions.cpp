/*
 * Recursion stops at the first match, so among equal names the earliest in search order wins.
 */
#include "common/extensions.h"

zw::GameObject* Extensions::Search(zw::GameObject* target, const std::string& name) {
  if (!target) return nullptr;
  if (target->name() == name) return target;
  for (const auto& child : target->children())
    if (zw::GameObject* found = Search(child.get(), name)) return found;
  return nullptr;
}
