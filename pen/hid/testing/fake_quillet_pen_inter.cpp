// A fake USB pen receiver library (built as libQuilletPenInter.so into a folder of its own,
// beside a copy of libQuilletPen.so): the seven functions QuilletPen calls, a receiver thread
// that raises the ten callbacks, and a control interface (fakeReceiver*) for tests.
//
// When QUILLET_FAKE_RECEIVER_PEN names a pen, the receiver plays that pen by itself once the
// callbacks are registered: connect, pen down, three points on page 0.0.1.2, pen up.

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pen/quillet_pen_inter.h"
#include "platform/utf.h"

namespace {

struct PenSetup {
  std::string model = "TD-S1", longText = "long text", shortA = "A-9", shortB = "B-9";
  int value2 = 7;
};

struct Receiver {
  std::mutex mutex;  // guards everything below
  std::condition_variable wake, drained;
  std::deque<std::function<void()>> jobs;
  bool running = false, busy = false;
  std::thread thread;
  int startResult = 0;
  std::map<std::string, PenSetup> pens;
  int battery = 77, storage = 30;
  bool answerQueries = true;  // off: battery-and-storage commands stay unanswered
  std::vector<std::string> calls;
  OnReceiverPenInfoFn penInfo = nullptr;
  OnReceiverPenDownFn penDown = nullptr;
  OnReceiverCoordinateFn coordinate = nullptr;
  OnReceiverPenUpFn penUp = nullptr;
  OnReceiverPenDisconnectFn disconnect = nullptr;
  OnReceiverBatteryWarningFn batteryWarning = nullptr;
  OnReceiverBatteryStoreReplyFn batteryStore = nullptr;
};

Receiver& rx() {
  static Receiver* r = new Receiver;
  return *r;
}

BSTR bstr(const std::string& text) {
  std::u16string w = platform::utf8ToUtf16(text);
  return SysAllocStringLen(w.data(), static_cast<std::uint32_t>(w.size()));
}

std::string text(BSTR s) { return s ? platform::utf16ToUtf8(std::u16string_view(s, SysStringLen(s))) : ""; }

void record(std::string call) {
  std::lock_guard g(rx().mutex);
  rx().calls.push_back(std::move(call));
}

// Queues a job for the receiver thread (dropped while the receiver is not started).
void post(std::function<void()> job) {
  auto& r = rx();
  std::lock_guard g(r.mutex);
  if (!r.running) return;
  r.jobs.push_back(std::move(job));
  r.wake.notify_all();
}

void receiverThread() {
  auto& r = rx();
  std::unique_lock lock(r.mutex);
  for (;;) {
    r.wake.wait(lock, [&] { return !r.jobs.empty() || !r.running; });
    if (r.jobs.empty() && !r.running) break;
    auto job = std::move(r.jobs.front());
    r.jobs.pop_front();
    r.busy = true;
    lock.unlock();
    job();
    lock.lock();
    r.busy = false;
    if (r.jobs.empty()) r.drained.notify_all();
  }
  r.drained.notify_all();
}

// The callbacks that hand their pen id (and page) to QuilletPen get fresh BSTRs; the others'
// texts stay the receiver's and are freed after the call.
void firePenInfo(const std::string& pen, int kind, std::int64_t t, int value) {
  auto& r = rx();
  if (!r.penInfo) return;
  BSTR id = bstr(pen), unused = bstr("");
  r.penInfo(id, kind, t, unused, value);
  SysFreeString(id);
  SysFreeString(unused);
}

void playPen(const std::string& pen) {
  post([pen] { firePenInfo(pen, 3, 1'700'000'000'000, 42); });
  post([pen] { if (rx().penDown) rx().penDown(bstr(pen), 3, 1'700'000'000'100, 0, 0, 0, 0, 0, 0, 0); });
  for (int i = 0; i < 3; ++i)
    post([pen, i] {
      if (rx().coordinate) rx().coordinate(bstr(pen), 3, 1'700'000'000'110 + i, bstr("0.0.1.2"), 100 + i, 200 + i, 0, 300);
    });
  post([pen] { if (rx().penUp) rx().penUp(bstr(pen), 3, 1'700'000'000'200, 0, 0); });
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int upstart() {
  auto& r = rx();
  {
    std::lock_guard g(r.mutex);
    r.calls.push_back("upstart");
    if (r.startResult != 0) return r.startResult;
    if (r.running) return 0;
    r.running = true;
    r.thread = std::thread(receiverThread);
  }
  return 0;
}

__attribute__((visibility("default"))) void upstop() {
  auto& r = rx();
  std::thread t;
  {
    std::lock_guard g(r.mutex);
    r.calls.push_back("upstop");
    r.running = false;
    r.jobs.clear();
    r.wake.notify_all();
    t.swap(r.thread);
  }
  if (t.joinable()) t.join();
}

__attribute__((visibility("default"))) void upSetPenHoverMode(BSTR pen, VARIANT_BOOL on) {
  record("upSetPenHoverMode " + text(pen) + " " + std::to_string(on));
}

__attribute__((visibility("default"))) void upGetPenInfo(BSTR pen, BSTR* model, BSTR* unused1, BSTR* shortA,
                                                         BSTR* shortB, BSTR* longText, int* value, int* unused2,
                                                         std::uint8_t* unused3) {
  PenSetup setup;
  {
    std::lock_guard g(rx().mutex);
    rx().calls.push_back("upGetPenInfo " + text(pen));
    if (auto it = rx().pens.find(text(pen)); it != rx().pens.end()) setup = it->second;
  }
  *model = bstr(setup.model);
  *unused1 = bstr("");
  *shortA = bstr(setup.shortA);
  *shortB = bstr(setup.shortB);
  *longText = bstr(setup.longText);
  *value = setup.value2;
  *unused2 = 0;
  *unused3 = 0;
}

__attribute__((visibility("default"))) void upApiRegisterPenEvent(
    OnReceiverPenInfoFn info, OnReceiverPenDownFn down, OnReceiverCoordinateFn coordinate, OnReceiverPenUpFn up,
    OnReceiverPenDisconnectFn disconnect, OnReceiverEvent6Fn, void*, OnReceiverBatteryWarningFn warning,
    OnReceiverBatteryStoreReplyFn store, OnReceiverEvent10Fn) {
  auto& r = rx();
  std::lock_guard g(r.mutex);
  r.calls.push_back("upApiRegisterPenEvent");
  r.penInfo = info;
  r.penDown = down;
  r.coordinate = coordinate;
  r.penUp = up;
  r.disconnect = disconnect;
  r.batteryWarning = warning;
  r.batteryStore = store;
  // A pen played by itself starts once someone listens.
  if (const char* pen = std::getenv("QUILLET_FAKE_RECEIVER_PEN"); pen && *pen && r.running)
    r.jobs.push_back([id = std::string(pen)] { playPen(id); });
  r.wake.notify_all();
}

__attribute__((visibility("default"))) void upClearOfflineData(BSTR pen) { record("upClearOfflineData " + text(pen)); }

// Answered later, on the receiver thread, through the battery-and-storage callback.
__attribute__((visibility("default"))) void upSendBatteryAndStoreCommand(BSTR pen) {
  const std::string id = text(pen);
  record("upSendBatteryAndStoreCommand " + id);
  {
    std::lock_guard g(rx().mutex);
    if (!rx().answerQueries) return;
  }
  post([id] {
    auto& r = rx();
    if (!r.batteryStore) return;
    BSTR p = bstr(id);
    r.batteryStore(p, 3, 1'700'000'000'500, r.battery, r.storage, 0);
    SysFreeString(p);
  });
}

// ---- control for tests ----------------------------------------------------------------------

__attribute__((visibility("default"))) void fakeReceiverReset() {
  upstop();
  auto& r = rx();
  std::lock_guard g(r.mutex);
  r.startResult = 0;
  r.pens.clear();
  r.calls.clear();
  r.battery = 77;
  r.storage = 30;
  r.answerQueries = true;
}

__attribute__((visibility("default"))) void fakeReceiverAnswerQueries(int on) {
  std::lock_guard g(rx().mutex);
  rx().answerQueries = on != 0;
}

// An answer of the battery-and-storage command for `pen`, asked for or not.
__attribute__((visibility("default"))) void fakeReceiverBatteryStoreReply(const char* pen, int battery, int storage) {
  std::string id = pen;
  post([id, battery, storage] {
    if (!rx().batteryStore) return;
    BSTR p = bstr(id);
    rx().batteryStore(p, 3, 1'700'000'000'500, battery, storage, 0);
    SysFreeString(p);
  });
}

__attribute__((visibility("default"))) void fakeReceiverSetStartResult(int result) {
  std::lock_guard g(rx().mutex);
  rx().startResult = result;
}

__attribute__((visibility("default"))) void fakeReceiverSetPen(const char* pen, const char* model) {
  std::lock_guard g(rx().mutex);
  rx().pens[pen].model = model;
}

__attribute__((visibility("default"))) void fakeReceiverSetBatteryStore(int battery, int storage) {
  std::lock_guard g(rx().mutex);
  rx().battery = battery;
  rx().storage = storage;
}

__attribute__((visibility("default"))) void fakeReceiverConnect(const char* pen, int value) {
  std::string id = pen;
  post([id, value] { firePenInfo(id, 3, 1'700'000'000'000, value); });
}

__attribute__((visibility("default"))) void fakeReceiverPenDown(const char* pen) {
  std::string id = pen;
  post([id] { if (rx().penDown) rx().penDown(bstr(id), 3, 1'700'000'000'001, 0, 0, 0, 0, 0, 0, 0); });
}

__attribute__((visibility("default"))) void fakeReceiverPenUp(const char* pen) {
  std::string id = pen;
  post([id] { if (rx().penUp) rx().penUp(bstr(id), 3, 1'700'000'000'002, 0, 0); });
}

__attribute__((visibility("default"))) void fakeReceiverDisconnect(const char* pen) {
  std::string id = pen;
  post([id] { if (rx().disconnect) rx().disconnect(bstr(id), 3, 1'700'000'000'003); });
}

__attribute__((visibility("default"))) void fakeReceiverCoordinate(const char* pen, const char* page, int x, int y,
                                                                   int pressure) {
  std::string id = pen, p = page;
  post([id, p, x, y, pressure] {
    if (rx().coordinate) rx().coordinate(bstr(id), 3, 1'700'000'000'004, bstr(p), x, y, 0, pressure);
  });
}

__attribute__((visibility("default"))) void fakeReceiverBatteryWarning(const char* pen) {
  std::string id = pen;
  post([id] {
    if (!rx().batteryWarning) return;
    BSTR p = bstr(id);
    rx().batteryWarning(p, 3, 1'700'000'000'005, 0);
    SysFreeString(p);
  });
}

// Raises a pen down on the calling thread at once, started or not (a late callback).
__attribute__((visibility("default"))) void fakeReceiverPenDownNow(const char* pen) {
  if (rx().penDown) rx().penDown(bstr(pen), 3, 1'700'000'000'006, 0, 0, 0, 0, 0, 0, 0);
}

// Waits until the receiver thread has raised everything queued so far.
__attribute__((visibility("default"))) void fakeReceiverFlush() {
  auto& r = rx();
  std::unique_lock lock(r.mutex);
  r.drained.wait(lock, [&] { return (r.jobs.empty() && !r.busy) || !r.running; });
}

// The calls QuilletPen made, one a line.
__attribute__((visibility("default"))) const char* fakeReceiverCalls() {
  static std::string joined;
  std::lock_guard g(rx().mutex);
  joined.clear();
  for (auto& c : rx().calls) joined += c + "\n";
  return joined.c_str();
}
}
