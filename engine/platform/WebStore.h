#pragma once
// The browser's side of the key-value store (web build only). The data folder is
// an in-memory copy of one kept in IndexedDB (the page mounts it before main):
// after each save the store asks for the copy to be written out, which IndexedDB
// does in one transaction, so a tab closed half-way keeps the old file or the new
// one, never a torn one. The page also asks the browser for the folder's lock
// (Web Locks) before main: a second tab of the game is refused it and must not save.

#include <functional>
#include <string>

namespace eng::webstore {

// False when another tab of the game holds the data folder.
bool ownsDataFolder();
// Starts writing the data folder out; the listener hears how it ended.
void commit();
// Told after each write-out: ok, or why it failed. One listener; empty to remove.
void setCommitListener(std::function<void(bool ok, const std::string& why)> listener);

} // namespace eng::webstore
