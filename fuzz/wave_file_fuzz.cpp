// WAVE files as the sound player reads them: whatever is accepted is walked sample by sample,
// as the device would be fed.
#include <cstddef>
#include <cstdint>

#include "platform/sound/wave_out.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto sound = platform::sound::ParseWave({data, size});
  if (!sound) return 0;
  const std::size_t frame = static_cast<std::size_t>(sound->Channels) * (sound->BitsPerSample / 8);
  if (frame == 0 || sound->Samples.size() % frame != 0) __builtin_trap();
  unsigned sum = 0;
  for (const std::uint8_t b : sound->Samples) sum += b;
  return static_cast<int>(sum & 0);
}
