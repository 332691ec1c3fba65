#include <alsa/asoundlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sound/wave_out.h"

namespace platform::sound {
namespace {

constexpr const char* kDevice = "default";
// How much sound ALSA keeps queued ahead: enough that a busy machine never starves it.
constexpr unsigned kLatencyUs = 200000;

std::atomic<WavePlayer*> installedPlayer{nullptr};

// ALSA writes its complaints to stderr (a missing card, a missing configuration); a machine
// without sound is normal here, and errors are answered by hearing nothing.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void silenceAlsaOnce() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(quietAlsa); });
}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

Pcm openPcm(int mode) {
  silenceAlsaOnce();
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, kDevice, SND_PCM_STREAM_PLAYBACK, mode) < 0) return nullptr;
  return Pcm(pcm);
}

void playOnAlsa(const std::vector<std::uint8_t>& wave) {
  const std::optional<WaveSound> sound = ParseWave(wave);
  if (!sound || sound->Samples.empty()) return;
  Pcm pcm = openPcm(0);
  if (!pcm) return;
  const snd_pcm_format_t format = sound->BitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  if (snd_pcm_set_params(pcm.get(), format, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(sound->Channels),
                         static_cast<unsigned>(sound->SampleRate), 1, kLatencyUs) < 0)
    return;
  const std::size_t frameBytes = static_cast<std::size_t>(sound->Channels) * (sound->BitsPerSample / 8);
  const std::uint8_t* at = sound->Samples.data();
  snd_pcm_uframes_t left = sound->Samples.size() / frameBytes;
  while (left > 0) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), at, left);
    if (written < 0) written = snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
    if (written < 0) return;
    at += static_cast<std::size_t>(written) * frameBytes;
    left -= static_cast<snd_pcm_uframes_t>(written);
  }
  snd_pcm_drain(pcm.get());
}

}  // namespace

void SetWavePlayer(WavePlayer* player) { installedPlayer = player; }

bool HasWaveOut() {
  if (WavePlayer* player = installedPlayer) return player->HasOutput();
  return openPcm(SND_PCM_NONBLOCK) != nullptr;
}

void PlayWave(std::span<const std::uint8_t> wave, bool wait) {
  std::vector<std::uint8_t> copy(wave.begin(), wave.end());
  if (WavePlayer* player = installedPlayer) {
    player->Play(std::move(copy), wait);
    return;
  }
  if (wait) {
    playOnAlsa(copy);
    return;
  }
  // The sound outlives the call; the process may end while it plays.
  std::thread([copy = std::move(copy)] { playOnAlsa(copy); }).detach();
}

}  // namespace platform::sound
