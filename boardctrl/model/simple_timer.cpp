#include "boardctrl/model/simple_timer.h"

#include <map>
#include <memory>

#include "platform/main_loop.h"

namespace boardctrl {

namespace {

// Apart from the ids of vcl's timers and of the window layer.
constexpr std::uint32_t kFirstTimerId = 0x5E000000;
std::uint32_t nextTimerId = kFirstTimerId;

std::unique_ptr<TSimpleTimerHandler> handler;
// Timer ids of the live timers; a tick already queued for a destroyed timer finds nothing.
std::map<std::uint32_t, TSimpleTimer*> timersById;

platform::MainLoop* loopOfThisThread() {
  platform::MainLoop* loop = platform::MainLoop::main();
  return loop && loop->isLoopThread() ? loop : nullptr;
}

}  // namespace

// --- TSimpleTimerHandler

TSimpleTimerHandler* TSimpleTimerHandler::Instance() { return handler.get(); }

TSimpleTimerHandler& TSimpleTimerHandler::Acquire(TSimpleTimer& timer) {
  if (!handler) handler.reset(new TSimpleTimerHandler());
  ++handler->refCount_;
  timersById[timer.Id()] = &timer;
  return *handler;
}

void TSimpleTimerHandler::Release(TSimpleTimer& timer) {
  timersById.erase(timer.Id());
  if (!handler) return;
  if (handler->refCount_ > 0) --handler->refCount_;
  if (handler->refCount_ == 0) handler.reset();
}

void TSimpleTimerHandler::Dispatch(std::uint32_t id) {
  const auto found = timersById.find(id);
  if (found != timersById.end()) found->second->Tick();
}

// --- TSimpleTimer

TSimpleTimer::TSimpleTimer(std::uint32_t interval, TSimpleTimerEvent onTimer)
    : id_(nextTimerId++), interval_(interval), onTimer_(std::move(onTimer)) {
  if (nextTimerId == 0) nextTimerId = kFirstTimerId;
  TSimpleTimerHandler::Acquire(*this);
}

TSimpleTimer::~TSimpleTimer() {
  if (enabled_) Stop(true);
  TSimpleTimerHandler::Release(*this);
}

bool TSimpleTimer::SetEnabled(bool value) { return value ? Start() : Stop(true); }

void TSimpleTimer::SetInterval(std::uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  if (!enabled_) return;
  if (value != 0)
    Start();
  else
    Stop(false);
}

void TSimpleTimer::SetOnTimer(TSimpleTimerEvent value) {
  onTimer_ = std::move(value);
  if (!onTimer_ && enabled_) Stop(false);
}

bool TSimpleTimer::Start() {
  if (interval_ == 0) return false;
  if (enabled_) Stop(true);
  platform::MainLoop* loop = loopOfThisThread();
  if (!loop) return false;
  const std::uint32_t id = id_;
  loop->setTimer(id, interval_, [id] { TSimpleTimerHandler::Dispatch(id); });
  armedOn_ = loop;
  enabled_ = true;
  if (TSimpleTimerHandler* h = TSimpleTimerHandler::Instance()) ++h->activeCount_;
  return true;
}

bool TSimpleTimer::Stop(bool clearEnabled) {
  if (clearEnabled) enabled_ = false;
  // Only the loop that holds the id can disarm it, and only while it is still the main loop.
  platform::MainLoop* loop = loopOfThisThread();
  const bool killed = armedOn_ != nullptr && loop == armedOn_ && loop->killTimer(id_);
  if (loop == armedOn_) armedOn_ = nullptr;
  if (killed)
    if (TSimpleTimerHandler* h = TSimpleTimerHandler::Instance(); h && h->activeCount_ > 0) --h->activeCount_;
  return killed;
}

void TSimpleTimer::Tick() {
  if (AutoDisable) Stop(true);
  if (onTimer_) onTimer_(this);
}

}  // namespace boardctrl
