#pragma once
// What ends a program while one of its waits holds the loop: a quit signal (SIGTERM, SIGINT; see
// quit_signals.h) or the display's connection closed by its server. Such waits (a send waiting
// for its answer, a sleep that runs sent messages, a look for a window) poll these descriptors
// beside their own and give up at once when one is ready; the loop then ends the program.

#include <poll.h>

#include <cstddef>
#include <vector>

namespace platform {

// The descriptors a wait adds to its poll(2).
std::vector<pollfd> EndingWatches();
// Whether descriptors polled from EndingWatches say the program ends.
bool EndingSeen(const pollfd* fds, std::size_t count);
// Whether the program ends now (looks without waiting).
bool Ending();
// A display's connection: its server closing it ends the program. Unwatched before it is closed.
void WatchConnectionForEnding(int fd);
void UnwatchConnectionForEnding(int fd);

}  // namespace platform
