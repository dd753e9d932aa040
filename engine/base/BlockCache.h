#pragma once
// Freed blocks of the engine's objects, kept for the next object of the same size.
// A battle creates and drops bullets, effects, pickups and their actions by the
// hundred every frame; after the first few frames they are made from blocks the
// last ones left, without a trip to the heap. Each thread keeps its own blocks;
// sizes round up to 16 bytes, blocks over 1 KiB go straight to the heap, and each
// size keeps at most 512 KiB. Sanitizer builds use the heap for everything, so a
// use after free is still caught.

#include <cstddef>

namespace eng::blockcache {

void* Allocate(std::size_t size);
// `size` is the one the block was allocated with.
void Free(void* block, std::size_t size) noexcept;
// Blocks of this size waiting in this thread's cache (tests).
std::size_t CachedBlocks(std::size_t size);
// False in sanitizer builds, where every block comes from the heap.
bool Enabled();

} // namespace eng::blockcache
