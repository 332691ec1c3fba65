#pragma once
// Random bytes from the kernel, for identifiers that must not repeat or be guessed.

#include <cstddef>

namespace platform {

// Fills `size` bytes at `out`; false when the kernel gave fewer (the bytes are then unfit).
bool randomBytes(void* out, std::size_t size);

// A number that changes in a child process made by fork(): a cache of random bytes taken
// before the fork must not be handed out in both processes.
unsigned forkGeneration();

}  // namespace platform
