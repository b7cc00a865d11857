// The browser keeps the data folder in IndexedDB (mounted by web/pre.js
// before the game starts): after a save the folder is copied there. Copies
// never overlap; a save during a copy asks for one more afterwards. A copy
// that fails marks the storage refused until one succeeds.
#include "store/persist.h"

#include <emscripten.h>

namespace zw::store {

bool PersistFiles() {
  const int refused = EM_ASM_INT({
    if (typeof Module.zwPersist === 'function') Module.zwPersist();
    return Module.zwStorageRefused ? 1 : 0;
  });
  return refused == 0;
}

bool StorageRefused() { return EM_ASM_INT({ return Module.zwStorageRefused ? 1 : 0; }) != 0; }

}  // namespace zw::store
