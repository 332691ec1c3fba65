#pragma once
// Firmware updates played by the base-station simulator: a base relaying keypad firmware
// (0x61/0x16; its K7 form too) and a base in its boot loader (0x78/0x79). Each is a script of
// how the base answers and a record of what it received; serveOn installs it as the
// simulator's rule and keeps it alive with it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"

namespace keypad::sim {

// A failing keypad as a status 2 report names it (payload bytes 7-12).
Bytes failedKeyId(int keyId);           // key id, high byte first (keyMode 1)
Bytes failedKeySn(std::uint32_t sn);    // FF FF and the decimal SN (keyModes 3 and 100)

// How a base relaying keypad firmware answers.
struct KeypadUpgradeScript {
  bool k7 = false;              // the K7 bases' protocol
  bool answerKeyList = true;
  int enterStatus = 1;          // payload byte 6 of the enter answer; -1: no answer
  // Status 2 reports after the enter answer, then status 1 when the keypads are ready
  // (silent when not).
  std::vector<Bytes> enterFailures{};
  bool keypadsReady = true;
  // Status 2 reports after a page's end, by page index, then status 1 unless the page is
  // refused (refusedPages) or left silent (silentPages).
  std::map<int, std::vector<Bytes>> pageFailures{};
  std::set<int> refusedPages{};
  std::set<int> silentPages{};
  int finalStatus = 1;          // after the exit; -1: none
  // Keypad reports queued with the first final status (the keypads' confirmations).
  std::vector<Bytes> confirmations{};
  // K7: packs left unacknowledged (by their number from 0), the result list (SN, result)
  // and the count it announces (-1: its length).
  std::set<int> unacknowledgedPacks{};
  std::vector<std::pair<std::uint32_t, int>> results{};
  int announcedResults = -1;
};

class KeypadUpgradeBase {
 public:
  using Script = KeypadUpgradeScript;

  static std::shared_ptr<KeypadUpgradeBase> serveOn(BaseStationSim& sim, Script script = {});
  void setScript(const Script& script);

  // The 0x61/0x16 frames received with this operation (status echoes are operation 6).
  std::vector<Bytes> frames(std::uint8_t op);
  // The control frames' actions in order (1 enter, 0 exit, 2 abort).
  std::vector<int> actions();
  // The image the packs carried, in offset order.
  Bytes image();

 private:
  explicit KeypadUpgradeBase(BaseStationSim& sim, Script script) : sim_(sim), script_(std::move(script)) {}
  std::vector<Bytes> handle(const BaseFrame& request);
  Bytes status(int value, const Bytes& failed = {});

  BaseStationSim& sim_;
  std::mutex m_;
  Script script_;
  std::vector<Bytes> received_;
  std::map<std::size_t, Bytes> packs_;  // by offset in the image
  int lastPage_ = 0;  // the page of the last pack received
};

// How a base in its boot loader answers.
struct BootLoaderScript {
  bool answerEnter = true;
  bool secondStep = false;          // the enter answer asks for the second enter step
  bool answerErase = true;
  std::set<int> wrongNumberOnce{};  // packets first acknowledged with the previous number
  int failPacket = -1;              // never acknowledged
  int fileStatus = 1;               // the file-done answer's byte; -1: no answer
  // Progress reports pushed after the file-done answer: percent, then the two values.
  std::vector<int> progress{50, 100};
  bool answerExit = true;
};

class BootLoaderBase {
 public:
  using Script = BootLoaderScript;

  static std::shared_ptr<BootLoaderBase> serveOn(BaseStationSim& sim, Script script = {});
  // Frames received with this firmware operation (payload byte 1), both commands.
  std::vector<Bytes> frames(std::uint8_t op);
  // The packets written, by number (32 bytes each, padding included).
  Bytes image();

 private:
  explicit BootLoaderBase(BaseStationSim& sim, Script script) : sim_(sim), script_(std::move(script)) {}
  std::vector<Bytes> handle(const BaseFrame& request);

  BaseStationSim& sim_;
  std::mutex m_;
  Script script_;
  std::vector<Bytes> received_;
  std::map<int, Bytes> packets_;
};

}  // namespace keypad::sim
