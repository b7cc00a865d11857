#pragma once
// The step after a store's file is written. On the desktop the file system
// keeps what was written; the browser's is in memory, and its data folder is
// copied to the browser's lasting storage after every save.

namespace zw::store {

// Starts keeping what was written (where a platform needs that step); false
// when the lasting storage has refused the last copy (full, or turned off),
// so that saving counts as failed and the player is told.
bool PersistFiles();

// Whether the lasting storage has refused the last copy (told in a later
// frame than the save that asked for it); false where there is none to ask.
bool StorageRefused();

}  // namespace zw::store
