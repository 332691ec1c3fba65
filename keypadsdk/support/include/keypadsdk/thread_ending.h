#pragma once
// Ending the SDK's threads, also when the process exits under them. The SDK's threads call into
// the host (its callbacks); a host may end the process from inside one of them (exit() in a
// callback) or stop every thread that calls into it for good (a Java VM at its final safepoint,
// or one already destroyed). The exit path therefore never waits for the calling thread, nor
// for a thread inside such a host call, and never for a thread's own end (a thread attached to
// a Java VM leaves it on its way out) but only for the end of its body.

#include <thread>

namespace keypad {

// A call into the host from the calling thread, for the life of the scope. Once the library
// is ending no call is entered: entered() is false and the caller skips the callback.
class HostCallScope {
 public:
  HostCallScope();
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

// The host's callbacks may never return once the process exits (a Java VM): the exit path
// leaves a thread that is inside one.
void setHostCallsMayNeverReturn();

// The library is ending: no host call is entered from here on. `processExit` switches
// finishThread to its exit rules; otherwise (the library is being unloaded) it still joins.
void endHostCalls(bool processExit);

// Marks of the SDK's threads (startSdkThread sets them): the thread started, its body ended.
void sdkThreadStarted(std::thread::id id);
void sdkThreadBodyEnded();

// Waits for an SDK thread that was told to stop and joins it; true. At process exit it waits
// only until the thread's body ended and detaches it; the calling thread, and a thread inside
// a host call that may never return, are detached at once and false is returned: what such a
// thread uses must then stay alive. With such a host the exit waits for the threads for at
// most half a second in all (one held in the host may hold a lock another one waits for).
bool finishThread(std::thread& t);
bool finishThread(std::jthread& t);

}  // namespace keypad
