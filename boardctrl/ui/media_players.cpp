#include "boardctrl/ui/media_players.h"

#include "boardctrl/ui/still_movie_player.h"

namespace boardctrl {

namespace {

TMediaPlayerProvider defaults() {
  TMediaPlayerProvider provider;
  provider.Movie = [] { return std::make_unique<TStillMoviePlayer>(); };
  return provider;
}

}  // namespace

TMediaPlayerProvider& MediaPlayers() {
  static TMediaPlayerProvider provider = defaults();
  return provider;
}

}  // namespace boardctrl
