#pragma once
// The heap's pages and the system.

namespace tg {

// Gives the pages the heap keeps after a large reading back to the system.
void returnFreedMemory();

} // namespace tg
