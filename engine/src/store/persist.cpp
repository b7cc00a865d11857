#include "store/persist.h"

namespace zw::store {

// The file system keeps what the store wrote: nothing more to do.
bool PersistFiles() { return true; }
bool StorageRefused() { return false; }

}  // namespace zw::store
