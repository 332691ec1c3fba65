#pragma once
// The USB-receiver library object behind DigitalPenHID: the host's handlers and notify window,
// and the rules that turn the receiver's callbacks into pen events (a model filter, new-page
// events, battery and memory answers matched to their queries).

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pen/digital_pen_hid.h"

namespace quillet::hid {

class CSPCDBasicEventData;

// What an answer of the receiver's battery-and-storage command is for.
enum class BatteryQuery { batteryCapacity = 1, memoryFillLevel = 2 };

class PenLink final : public DigitalPenHID {
 public:
  PenLink() = default;
  ~PenLink() override;

  int startPen() override;
  void stopPen() override;
  void setNotifyWindow(PenNotifyWindow window, unsigned int message) override;
  void setPenConnectEventHandler(PenEventHandler h) override { onConnect_ = h; }
  void setPenDisonnectEventHandler(PenEventHandler h) override { onDisconnect_ = h; }
  void setPenUpEventHandler(PenEventHandler h) override { onPenUp_ = h; }
  void setPenDownEventHandler(PenEventHandler h) override { onPenDown_ = h; }
  void setPenCoordinateEventHandler(PenCoordinateEventHandler h) override { onCoordinate_ = h; }
  void setPenErrorEventHandler(void* h) override { onError_ = h; }
  void setPenBatteryWarningEventHandler(PenEventHandler h) override { onBatteryWarning_ = h; }
  void setPenInfoEventHandler(PenInfoEventHandler h) override { onInfo_ = h; }
  void setPenNewPageEventHandler(PenNewPageEventHandler h) override { onNewPage_ = h; }
  void setHoverMode(int mode, const char* pen) override;
  void clearMemory(const char* pen) override;
  void getMemoryFillLevel(const char* pen) override;
  void getBatteryCapacity(const char* pen) override;
  void setPenMemoryFillLevelEventHandler(PenLevelEventHandler h) override { onMemoryFillLevel_ = h; }
  void setPenBatteryCapacityEventHandler(PenLevelEventHandler h) override { onBatteryCapacity_ = h; }
  void disableHoverMode(const char* pen) override;

  static bool IsSupportedPenModel(const std::string& model);

  // The receiver's callbacks, turned into events of this object.
  void onPenInfo(const std::string& pen, int kind, std::int64_t timeMs, const std::string& model,
                 const std::string& longText, const std::string& shortTextB, const std::string& shortTextA,
                 int value, int value2);
  void onPenEvent(int type, const std::string& pen, int kind, std::int64_t timeMs);  // down, up, disconnect, warning
  void onCoordinate(const std::string& pen, int kind, std::int64_t timeMs, const std::string& page, int x, int y,
                    int pressure);
  void onBatteryStoreReply(const std::string& pen, int kind, std::int64_t timeMs, int battery, int storage);

 private:
  bool ignored(const std::string& pen);
  void query(const char* pen, BatteryQuery what);
  void notify(CSPCDBasicEventData& record);
  void deliverLevel(int type, const std::string& pen, int kind, std::int64_t timeMs, int value);

  std::atomic<PenEventHandler> onConnect_{nullptr};
  std::atomic<PenEventHandler> onDisconnect_{nullptr};
  std::atomic<PenEventHandler> onPenUp_{nullptr};
  std::atomic<PenEventHandler> onPenDown_{nullptr};
  std::atomic<void*> onError_{nullptr};
  std::atomic<PenCoordinateEventHandler> onCoordinate_{nullptr};
  std::atomic<PenEventHandler> onBatteryWarning_{nullptr};
  std::atomic<PenInfoEventHandler> onInfo_{nullptr};
  std::atomic<PenNewPageEventHandler> onNewPage_{nullptr};
  std::atomic<PenLevelEventHandler> onBatteryCapacity_{nullptr};
  std::atomic<PenLevelEventHandler> onMemoryFillLevel_{nullptr};
  std::atomic<unsigned int> notifyMessage_{0};
  std::atomic<PenNotifyWindow> notifyWindow_{0};
  std::atomic<bool> started_{false};

  std::mutex stateMutex_;  // guards the three below (callbacks come on the receiver's threads)
  std::string lastPage_;   // one for all pens
  std::set<std::string> ignoredPens_;
  // The kinds asked for and not answered yet, each once, in the order asked; keyed by the pen
  // id as the answer carries it (cut to 39 bytes).
  std::map<std::string, std::vector<BatteryQuery>> openQueries_;
};

}  // namespace quillet::hid
