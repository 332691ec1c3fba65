#pragma once
// One base parameter command of a session (Device::baseCmd): the mode's exchanges with the base,
// its checks of the host's text and its events. Runs on the session's command thread under its
// commandLock; the modes are split by what they work on (base_params.cpp, base_config.cpp,
// base_lists.cpp, exam_download.cpp).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {

constexpr char kParamError[] = "param error!";
constexpr char kFailText[] = "FAIL";

class BaseParamCommand {
 public:
  BaseParamCommand(Device& device, int mode, const std::string& text, bool isRead,
                   const std::array<std::uint8_t, 64>& raw);
  // Runs the mode and raises its final event; a mode no table names does nothing.
  void run();

 private:
  // How a mode ends: the final event's text and base id, or no final event. An empty text
  // is reported as "FAIL" unless the mode reports empty texts as they are.
  struct Result {
    std::string text;
    int baseId = 0;
    bool event = true;
    bool keepEmpty = false;
  };

  // Each returns false when the mode is not one of its own.
  bool setupAndIdentity(Result& r);
  bool settingsItems(Result& r);
  bool networkAndSlots(Result& r);
  bool configuration(Result& r);
  bool optionFlags(Result& r);
  bool keypadLists(Result& r);
  bool sessionSettings(Result& r);
  bool examDownload(Result& r);

  // The write step of the read-then-write modes: the write request built from the read's
  // answer, exchanged; "FAIL" when it got no answer.
  std::string writeBaseParam(const BaseFrame& read);
  // Modes 64, 65 and 66.
  void writeSnList(Result& r);
  void authorizeKeypad(Result& r);

  // A request of the session's base id with data bytes from payload byte 3 on.
  VoteFrame frame(BaseRequest request, std::initializer_list<std::uint8_t> data = {}) const;
  // Sends `f` up to `tries` times, waiting `waitMs` each for `answerId`; the response queue is
  // emptied after the match.
  bool exchange(VoteFrame& f, int answerId, BaseFrame& answer, int tries = 8, int waitMs = 200);
  bool exchange(VoteFrame& f, BaseRequest request, BaseFrame& answer) {
    return exchange(f, request.answerKey(), answer);
  }
  void event(int eventBaseId, const std::string& text) { d_.fireHDParamEvent(eventBaseId, mode_, text); }
  void event(const std::string& text) { event(sessionId_, text); }

  Device& d_;
  const int mode_;
  const std::string& text_;
  const bool isRead_;
  const std::array<std::uint8_t, 64>& raw_;
  const int sessionId_;  // the session's base id when the command started
};

// Helpers shared by the mode files (answers are read with the readers of keypad_param_frame.h).
namespace base_param {
// The text's leading sign and digits as a number (0 when none), its low 32 bits.
int decimalOf(const std::string& text);
inline std::uint8_t low8(long long v) { return static_cast<std::uint8_t>(v); }
// Payload byte `index` of a request frame.
inline std::uint8_t& pAt(VoteFrame& f, std::size_t index) { return f[4 + index]; }
// Copies answer payload bytes `from`..`to` into the same places of a request.
void copyPayload(VoteFrame& f, const BaseFrame& a, std::size_t from, std::size_t to);
// Up to `max` bytes of `text` into the request from payload byte `at`.
void putText(VoteFrame& f, std::size_t at, const std::string& text, std::size_t max);
}  // namespace base_param

}  // namespace keypad
