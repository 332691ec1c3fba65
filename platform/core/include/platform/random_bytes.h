#pragma once
// Random bytes from the kernel, for identifiers that must not repeat or be guessed.

#include <cstddef>

namespace platform {

// Fills `size` bytes at `out`; false when the kernel gave fewer (the bytes are then unfit).
bool randomBytes(void* out, std::size_t size);

}  // namespace platform
