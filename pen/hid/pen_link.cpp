#include "pen_link.h"

#include <algorithm>
#include <condition_variable>

#include "bstr_text.h"
#include "hid_event_data.h"
#include "pen/notify_window.h"
#include "receiver_api.h"

namespace quillet::hid {
namespace {

// Text limits of the copies taken from the receiver's callbacks.
constexpr std::size_t kPenIdBytes = 63, kShortPenIdBytes = 39, kPageBytes = 63, kModelBytes = 19,
                      kLongTextBytes = 31, kShortTextBytes = 9;

// The object the receiver's callbacks deliver to. A stop or the object's end clears it and
// waits for callbacks under way, so no callback reaches an object after it stopped.
struct Current {
  std::mutex mutex;  // guards link and active
  std::condition_variable idle;
  PenLink* link = nullptr;
  int active = 0;  // callbacks running with link
};

Current& current() {
  static Current* c = new Current;  // receiver threads may call until the process ends
  return *c;
}

thread_local int callbackDepth = 0;  // callbacks running on this thread

// Holds the current object for the length of one callback.
class CurrentLink {
 public:
  CurrentLink() {
    auto& c = current();
    std::lock_guard g(c.mutex);
    link_ = c.link;
    if (link_) ++c.active;
    ++callbackDepth;
  }
  ~CurrentLink() {
    --callbackDepth;
    if (!link_) return;
    auto& c = current();
    std::lock_guard g(c.mutex);
    if (--c.active == 0) c.idle.notify_all();
  }
  CurrentLink(const CurrentLink&) = delete;
  CurrentLink& operator=(const CurrentLink&) = delete;
  PenLink* operator->() const { return link_; }
  explicit operator bool() const { return link_ != nullptr; }

 private:
  PenLink* link_;
};

void makeCurrent(PenLink* link) {
  auto& c = current();
  std::lock_guard g(c.mutex);
  c.link = link;
}

void releaseCurrent(PenLink* link) {
  auto& c = current();
  std::unique_lock lock(c.mutex);
  if (c.link != link) return;
  c.link = nullptr;
  // A stop from inside a callback cannot wait for itself; the callback ends right after.
  if (callbackDepth == 0) c.idle.wait(lock, [&] { return c.active == 0; });
}

std::string modelText(BSTR model) {
  std::string text = fromBstr(model, kModelBytes);
  if (!text.empty() && text.back() == '?') text.pop_back();
  return text;
}

// ---- the receiver's callbacks ---------------------------------------------------------------

int OnReceiverPenInfo(BSTR pen, int kind, std::int64_t timeMs, BSTR, int value) {
  CurrentLink link;
  const ReceiverApi* api = link ? GetReceiverApi() : nullptr;
  if (!api) return 0;
  BSTR model = nullptr, unused1 = nullptr, shortA = nullptr, shortB = nullptr, longText = nullptr;
  int value2 = 0, unused2 = 0;
  std::uint8_t unused3 = 0;
  api->upGetPenInfo(pen, &model, &unused1, &shortA, &shortB, &longText, &value2, &unused2, &unused3);
  // The texts returned are the caller's to free.
  UniqueBstr owned[] = {UniqueBstr(model), UniqueBstr(unused1), UniqueBstr(shortA), UniqueBstr(shortB),
                        UniqueBstr(longText)};
  link->onPenInfo(fromBstr(pen, kPenIdBytes), kind, timeMs, modelText(model), fromBstr(longText, kLongTextBytes),
                  fromBstr(shortB, kShortTextBytes), fromBstr(shortA, kShortTextBytes), value, value2);
  return 0;
}

int OnReceiverPenDown(BSTR pen, int kind, std::int64_t timeMs, int, int, int, int, int, int, int) {
  UniqueBstr owned(pen);
  CurrentLink link;
  if (link) link->onPenEvent(petPenDown, fromBstr(pen, kPenIdBytes), kind, timeMs);
  return 0;
}

int OnReceiverCoordinate(BSTR pen, int kind, std::int64_t timeMs, BSTR page, int x, int y, int, int pressure) {
  UniqueBstr ownedPen(pen), ownedPage(page);
  CurrentLink link;
  if (link) link->onCoordinate(fromBstr(pen, kPenIdBytes), kind, timeMs, fromBstr(page, kPageBytes), x, y, pressure);
  return 0;
}

int OnReceiverPenUp(BSTR pen, int kind, std::int64_t timeMs, int, int) {
  UniqueBstr owned(pen);
  CurrentLink link;
  if (link) link->onPenEvent(petPenUp, fromBstr(pen, kPenIdBytes), kind, timeMs);
  return 0;
}

int OnReceiverPenDisconnect(BSTR pen, int kind, std::int64_t timeMs) {
  UniqueBstr owned(pen);
  CurrentLink link;
  if (link) link->onPenEvent(petDisconnect, fromBstr(pen, kPenIdBytes), kind, timeMs);
  return 0;
}

int OnReceiverEvent6(BSTR, int, std::int64_t, int, int) { return 0; }

int OnReceiverBatteryWarning(BSTR pen, int kind, std::int64_t timeMs, int) {
  CurrentLink link;
  if (link) link->onPenEvent(petBatteryWarning, fromBstr(pen, kShortPenIdBytes), kind, timeMs);
  return 0;
}

int OnReceiverBatteryStoreReply(BSTR pen, int kind, std::int64_t timeMs, int battery, int storage, int) {
  CurrentLink link;
  if (link) link->onBatteryStoreReply(fromBstr(pen, kShortPenIdBytes), kind, timeMs, battery, storage);
  return 0;
}

int OnReceiverEvent10(int) { return 0; }

bool startsWith(const char* text, const char* prefix) { return std::string_view(text).substr(0, 2) == prefix; }

}  // namespace

// ---- start and stop -----------------------------------------------------------------------

PenLink::~PenLink() {
  if (started_) stopPen();
  releaseCurrent(this);
}

int PenLink::startPen() {
  if (started_) return 0;
  makeCurrent(this);
  const ReceiverApi* api = GetReceiverApi();
  if (!api) return -1;
  if (api->upstart() != 0) return -8;
  api->upApiRegisterPenEvent(OnReceiverPenInfo, OnReceiverPenDown, OnReceiverCoordinate, OnReceiverPenUp,
                             OnReceiverPenDisconnect, OnReceiverEvent6, nullptr, OnReceiverBatteryWarning,
                             OnReceiverBatteryStoreReply, OnReceiverEvent10);
  started_ = true;
  return 0;
}

void PenLink::stopPen() {
  if (!started_.exchange(false)) return;
  if (const ReceiverApi* api = GetReceiverApi()) api->upstop();
  releaseCurrent(this);
}

void PenLink::setNotifyWindow(PenNotifyWindow window, unsigned int message) {
  notifyMessage_ = message;
  notifyWindow_ = window;
}

// ---- pen commands -------------------------------------------------------------------------

bool PenLink::IsSupportedPenModel(const std::string& model) {
  return model.find("TD") != std::string::npos || model.find("UP") != std::string::npos;
}

bool PenLink::ignored(const std::string& pen) {
  std::lock_guard g(stateMutex_);
  return ignoredPens_.count(pen) != 0;
}

void PenLink::setHoverMode(int mode, const char* pen) {
  if (!pen || ignored(pen)) return;
  const ReceiverApi* api = GetReceiverApi();
  if (!api) return;
  api->upSetPenHoverMode(toBstr(pen).get(), (mode & 0xFF) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

void PenLink::disableHoverMode(const char* pen) {
  if (pen && (startsWith(pen, "BP") || startsWith(pen, "UP"))) setHoverMode(0, pen);
}

void PenLink::clearMemory(const char* pen) {
  if (!pen || ignored(pen)) return;
  if (const ReceiverApi* api = GetReceiverApi()) api->upClearOfflineData(toBstr(pen).get());
}

void PenLink::getMemoryFillLevel(const char* pen) { query(pen, BatteryQuery::memoryFillLevel); }

void PenLink::getBatteryCapacity(const char* pen) { query(pen, BatteryQuery::batteryCapacity); }

// The receiver answers both questions with one command, and an answer (it names the pen)
// carries both values: it answers every question still open for that pen. A question the
// receiver never answered is thus answered by the next answer, never one answer late.
void PenLink::query(const char* pen, BatteryQuery what) {
  if (!pen || ignored(pen)) return;
  const ReceiverApi* api = GetReceiverApi();
  if (!api) return;
  {
    std::lock_guard g(stateMutex_);
    auto& open = openQueries_[cutText(pen, kShortPenIdBytes)];
    if (std::find(open.begin(), open.end(), what) == open.end()) open.push_back(what);
  }
  api->upSendBatteryAndStoreCommand(toBstr(pen).get());
}

// ---- events -------------------------------------------------------------------------------

void PenLink::notify(CSPCDBasicEventData& record) {
  const PenNotifyWindow window = notifyWindow_;
  if (window != 0) sendPenNotify(window, notifyMessage_, record.getEventType(), &record);
}

void PenLink::onPenInfo(const std::string& pen, int kind, std::int64_t timeMs, const std::string& model,
                        const std::string& longText, const std::string& shortTextB, const std::string& shortTextA,
                        int value, int value2) {
  // A pen of a foreign model is ignored from now on; it still reports its connect and
  // information, and the host's commands in answer to them are not sent for it.
  if (!IsSupportedPenModel(model)) {
    std::lock_guard g(stateMutex_);
    ignoredPens_.insert(pen);
  }
  onPenEvent(petConnect, pen, kind, timeMs);
  PenInfoEventHandler handler = onInfo_;
  if (!handler && notifyWindow_ == 0) return;
  if (handler)
    handler(timeMs, pen.c_str(), kind, model.c_str(), longText.c_str(), shortTextB.c_str(), shortTextA.c_str(), value,
            value2);
  CSPCDBasicEventData record(petPenInfo, pen, timeMs, kind);
  record.penModel = model;
  record.infoText = longText;
  record.infoText2 = shortTextB;
  record.infoText3 = shortTextA;
  record.infoValue = static_cast<std::uint16_t>(value);
  record.infoValue2 = static_cast<std::uint16_t>(value2);
  notify(record);
}

void PenLink::onPenEvent(int type, const std::string& pen, int kind, std::int64_t timeMs) {
  if (type == petDisconnect) {
    // Questions of a pen that left are not answered any more.
    std::lock_guard g(stateMutex_);
    openQueries_.erase(cutText(pen, kShortPenIdBytes));
  }
  if ((type == petDisconnect || type == petPenUp || type == petPenDown) && ignored(pen)) return;
  PenEventHandler handler = type == petConnect      ? onConnect_.load()
                            : type == petDisconnect ? onDisconnect_.load()
                            : type == petPenUp      ? onPenUp_.load()
                            : type == petPenDown    ? onPenDown_.load()
                                                    : onBatteryWarning_.load();
  if (!handler && notifyWindow_ == 0) return;
  if (handler) handler(timeMs, pen.c_str(), kind);
  CSPCDBasicEventData record(type, pen, timeMs, kind);
  notify(record);
}

void PenLink::onCoordinate(const std::string& pen, int kind, std::int64_t timeMs, const std::string& page, int x,
                           int y, int pressure) {
  if (ignored(pen)) return;
  PenCoordinateEventHandler handler = onCoordinate_;
  if (!handler && notifyWindow_ == 0) return;
  if (page.empty()) return;
  bool newPage;
  {
    std::lock_guard g(stateMutex_);
    newPage = page != lastPage_;
    lastPage_ = page;
  }
  if (newPage) {
    if (PenNewPageEventHandler onNewPage = onNewPage_) onNewPage(timeMs, pen.c_str(), kind, page.c_str());
    CSPCDBasicEventData record(petNewPage, pen, timeMs, kind);
    record.pageAddress = page;
    notify(record);
  }
  if (handler) handler(timeMs, pen.c_str(), kind, page.c_str(), x, y, pressure);
  CSPCDBasicEventData record(petCoordinate, pen, timeMs, kind);
  record.pageAddress = page;
  record.x = x;
  record.y = y;
  record.pressure = static_cast<std::uint8_t>(pressure);
  notify(record);
}

void PenLink::onBatteryStoreReply(const std::string& pen, int kind, std::int64_t timeMs, int battery, int storage) {
  std::vector<BatteryQuery> asked;
  {
    std::lock_guard g(stateMutex_);
    auto it = openQueries_.find(pen);
    if (it == openQueries_.end()) return;  // nobody asked
    asked = std::move(it->second);
    openQueries_.erase(it);
  }
  for (BatteryQuery what : asked) {
    if (what == BatteryQuery::batteryCapacity)
      deliverLevel(petBatteryCapacity, pen, kind, timeMs, battery);
    else
      deliverLevel(petMemoryFillLevel, pen, kind, timeMs, (100 - storage) & 0xFF);
  }
}

void PenLink::deliverLevel(int type, const std::string& pen, int kind, std::int64_t timeMs, int value) {
  PenLevelEventHandler handler = type == petBatteryCapacity ? onBatteryCapacity_.load() : onMemoryFillLevel_.load();
  if (!handler && notifyWindow_ == 0) return;
  if (handler) handler(timeMs, pen.c_str(), kind, value);
  CSPCDBasicEventData record(type, pen, timeMs, kind);
  if (type == petBatteryCapacity)
    record.battery = static_cast<std::uint8_t>(value);
  else
    record.memoryPercent = static_cast<std::uint8_t>(value);
  notify(record);
}

}  // namespace quillet::hid
