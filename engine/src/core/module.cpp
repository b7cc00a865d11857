/*
 * Keeps one process-wide list of module factories in ascending priority; the sort is stable, so
 * equal priorities stay in registration order.
 */
#include "engine/module.h"

#include <algorithm>

namespace zw {

ModuleRegistry& ModuleRegistry::Get() {
  static ModuleRegistry registry;
  return registry;
}

bool ModuleRegistry::Register(ModuleFactory factory) {
  factories_.push_back(std::move(factory));
  std::stable_sort(factories_.begin(), factories_.end(),
                   [](const ModuleFactory& a, const ModuleFactory& b) { return a.priority < b.priority; });
  return true;
}

}  // namespace zw
