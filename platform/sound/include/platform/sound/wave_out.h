#pragma once
// Wave output, as programs use the system's: whether a device can play sounds (the system's
// waveOutGetNumDevs above 0) and playing a RIFF WAVE sound from memory on it (PlaySound with
// SND_MEMORY). Sounds go to ALSA's "default" device; a machine without one has no wave output.
// Playing never fails to the caller: a device that goes away, a sound that is no PCM WAVE or
// any ALSA error only means nothing is heard, as the system's PlaySound answers FALSE to a
// caller that does not look.
//
// Tests install a player of their own (SetWavePlayer) that records what would be heard.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::sound {

// PCM samples as a WAVE file carries them, interleaved little-endian frames.
struct WaveSound {
  int Channels = 0;       // 1 or 2
  int SampleRate = 0;     // frames per second, 1 .. 384000
  int BitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  std::span<const std::uint8_t> Samples;  // whole frames, inside the parsed bytes
};

// The sound of RIFF WAVE bytes: the "fmt " chunk of plain PCM (format 1) and the first "data"
// chunk, cut to the bytes that are there and to whole frames. nullopt for bytes that are not
// such a file (other formats, missing or cut chunks, odd channel counts or sizes).
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes);

// A RIFF WAVE file of 16-bit mono PCM samples.
std::vector<std::uint8_t> MakeWave(int sampleRate, std::span<const std::int16_t> samples);

// Whether a wave output device is there to play on.
bool HasWaveOut();

// Plays the WAVE bytes. With `wait` it returns once the sound has played; without, at once,
// the sound playing on (the bytes are copied).
void PlayWave(std::span<const std::uint8_t> wave, bool wait);

// Where HasWaveOut and PlayWave go instead of ALSA.
class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  virtual bool HasOutput() = 0;
  virtual void Play(std::vector<std::uint8_t> wave, bool wait) = 0;
};

// Installs the player (null: ALSA again). Not for use while another thread plays.
void SetWavePlayer(WavePlayer* player);

}  // namespace platform::sound
