#pragma once
// Keypad firmware updates of one session (task 22): the base relays the image over the air.
// Four ways, chosen in this order: the soft base's long packs, the K7 bases' own protocol,
// the repeated update (keyMode 100) and the single pass. All run on the command thread.

#include <set>
#include <string>
#include <vector>

#include "keypadsdk/device.h"
#include "keypadsdk/firmware_frames.h"

namespace keypad {

struct KeypadUpgradeInput {
  std::string filePath;
  std::string version;  // "a.b.c"
  int hardware = 0;
  int keyMode = 0;
  std::string keys;
};

class KeypadUpgrade {
 public:
  KeypadUpgrade(Device& device, KeypadUpgradeInput input) : d_(device), in_(std::move(input)) {}
  // The update of the way that fits the session; its result as the task's.
  int run();

  int keypadFirmwareUpdateSoftBase();
  // K7 bases: -1 after a file error, -2 when the keypad list was not taken, else 0.
  int keypadFirmwareUpdateK7();
  // keyMode 100: up to four attempts, each for the keypads that did not confirm yet.
  int repeatedKeypadFirmwareUpdate();

 private:
  // The attempts of the repeated update name keypads by their decimal SN.
  static constexpr int kDecimalKeyMode = 3;
  enum class Way { Single, SoftBase, Attempt };
  // One transfer to the keypads asked for: 0 when it could not run to its end, else 1.
  int singlePass(Way way);
  // How a transfer ended; the events of its ending are raised already.
  enum class End {
    FileError,          // the file cannot be used
    KeyListUnanswered,  // no keypad list frame was taken
    NoKeyEntered,       // every listed keypad failed to enter (no exit frame)
    AllKeysFailed,      // an attempt's keypads all failed during the pages (no exit frame)
    Aborted,            // the abort frame went out (enter failed, stop, failures)
    Disconnected,       // too many failed sends: the session disconnects itself
    TimedOut,           // the base fell silent while keypads were awaited
    Finished,           // the final status came
    FinalWaitOver,      // the final wait ended without it (time or stop)
  };
  // One transfer of the image to `keys` (steps of the single pass); `failed` collects the
  // keypads an attempt saw failing.
  End transfer(Way way, const std::vector<std::string>& keys, std::set<std::string>& failed);
  void abortDownload(bool raiseStop);
  void disconnectEnding(const char* text);
  void baseEvent(int mode, const std::string& text);

  // K7 steps.
  bool readKeypadFirmwareFile(std::vector<std::uint8_t>& image);
  bool sendUpgradeSnList(int keyMode, const std::vector<std::string>& keys);
  bool sendUpgradeEnter(int keyMode, std::uint16_t crc, std::uint32_t paddedLength);
  bool waitBaseUpgradeReady();
  int waitUpgradeResultList();
  int k7Failure();

  Device& d_;
  KeypadUpgradeInput in_;
  UpgradeImageInfo image_;
  std::uint8_t addressing_ = 0;
  int attemptsLeft_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace keypad
