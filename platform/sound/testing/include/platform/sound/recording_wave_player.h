#pragma once
// A wave player for tests: it says whether it has an output as told and records each sound it
// is asked to play, installed for its lifetime.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/wave_out.h"

namespace platform::sound {

class RecordingWavePlayer : public WavePlayer {
 public:
  struct Played {
    std::vector<std::uint8_t> Wave;
    bool Wait = false;
  };

  explicit RecordingWavePlayer(bool hasOutput = true) : hasOutput_(hasOutput) { SetWavePlayer(this); }
  ~RecordingWavePlayer() override { SetWavePlayer(nullptr); }
  RecordingWavePlayer(const RecordingWavePlayer&) = delete;
  RecordingWavePlayer& operator=(const RecordingWavePlayer&) = delete;

  bool HasOutput() override { return hasOutput_; }
  void Play(std::vector<std::uint8_t> wave, bool wait) override {
    std::lock_guard lock(m_);
    played_.push_back({std::move(wave), wait});
  }
  std::vector<Played> PlayedSounds() const {
    std::lock_guard lock(m_);
    return played_;
  }

 private:
  bool hasOutput_;
  mutable std::mutex m_;
  std::vector<Played> played_;
};

}  // namespace platform::sound
