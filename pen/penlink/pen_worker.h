#pragma once
// The worker side of penlink: creates, wires and starts both pen libraries, and hands each
// event record to the caller's delivery function until it is asked to stop.

#include <atomic>
#include <functional>

#include "event_queue.h"

namespace penlink {

// The queue the libraries' handlers fill (one per process, as the libraries' objects are).
EventQueue& eventQueue();

// Runs on the worker thread: starts QuilletPen and QuilletPenAP, reports a failed start of
// QuilletPenAP as a startError record, then delivers records while `running` is set and the
// queue is open. Stops and destroys both libraries before it returns; after that no handler
// runs.
void runPenLibraries(const std::atomic<bool>& running, const std::function<void(RecordPtr)>& deliver);

// Asks runPenLibraries to finish at once: clears nothing else, releases waiting producers.
void stopPenLibraries();

}  // namespace penlink
