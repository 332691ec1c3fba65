#pragma once
// The media player providers (MediaPlayers) are the process's, as the program installs them:
// a test that installs its own holds this, and the providers it found are back when it ends,
// however it ends.

#include <utility>

#include "boardctrl/ui/media_players.h"

namespace boardctrl::testing {

class ScopedMediaPlayers {
 public:
  ScopedMediaPlayers() : saved_(MediaPlayers()) {}
  ~ScopedMediaPlayers() { MediaPlayers() = std::move(saved_); }
  ScopedMediaPlayers(const ScopedMediaPlayers&) = delete;
  ScopedMediaPlayers& operator=(const ScopedMediaPlayers&) = delete;

 private:
  TMediaPlayerProvider saved_;
};

}  // namespace boardctrl::testing
