#pragma once
// Every program runs at most once per user. The first start creates a named block holding the
// window that receives forwarded parameters; a later start hands its command-line parameters
// to that window and ends. Block layout (2052 bytes, named after the program's GUID twice):
// bytes 0-3 the receiving window's handle (0 while none is registered), then 1024 UTF-16 units
// of parameter text, each parameter followed by CR LF, ended by a zero unit when shorter.
//
// Starts are serialised by the named mutex of the GUID: a start writes its text and waits until
// the running instance has read it (a synchronous, time-limited message), so racing starts are
// each delivered once and whole. A start that gives up withdraws its message before it lets the
// next start in, so a stalled instance that resumes never runs a later start's text twice. A start that comes while the running instance has no receiver
// yet waits for one (bounded) instead of losing its parameters, and becomes the first instance
// itself when the running one ends meanwhile.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/win/windows.h"

namespace zorv {

// Announces forwarded parameters to the receiving window (WM_USER + 432).
constexpr platform::win::UINT WM_FORWARDED_PARAMS = 0x05B0;

// Another instance runs, but this start's parameters did not reach it. The message says why;
// the program reports it and ends with a non-zero exit code.
class EOneAppForward : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZorvOneApp {
 public:
  TZorvOneApp() = delete;

  static constexpr std::size_t kMappingSize = 2052;
  // The text holds at most this many UTF-16 units besides its zero unit.
  static constexpr std::size_t kMaxTextUnits = 1023;
  // How long a start waits for the running instance's receiver, and then for it to take the text.
  static constexpr platform::Millis kReceiverWaitMs = 10'000;
  static constexpr platform::Millis kDeliveryTimeoutMs = 10'000;
  // After that time-out the message is withdrawn; how long the start then waits to learn
  // whether the running instance dropped it or had begun it (then the start counts as done).
  static constexpr platform::Millis kWithdrawWaitMs = 5'000;

  // True when an instance of the program already runs: this start's parameters (the command
  // line after the program path) have been delivered to it, and the caller ends at once with
  // exit code 0. False for the first instance, whose own parameters then stand in the block
  // (an empty text when they are longer than it takes; the reader still answers them whole).
  // Throws EOneAppForward when another instance runs and the parameters are longer than the
  // block takes, or it did not take them in time.
  static bool CheckOneApp(const std::string& guid);
  static bool CheckOneApp(const std::string& guid, const std::vector<std::string>& params);
  // The hand-over alone, for a small front program that starts the program only when needed:
  // true when an instance runs and took the parameters (as CheckOneApp); false when none runs,
  // with nothing made (the program started then checks again with CheckOneApp, so a start that
  // came meanwhile still gets one instance). Throws as CheckOneApp does.
  static bool ForwardToRunningInstance(const std::string& guid, const std::vector<std::string>& params);
  // Registers the window that receives WM_FORWARDED_PARAMS (when the block exists).
  static void SetParamsReceiver(platform::win::HWND window);
  // Replaces `lines` with the parameters standing in the block, one per line; leaves them
  // unchanged when the block does not exist. Until the first instance registers its receiver
  // they are its own parameters, whole.
  static void ReadForwardedParams(std::vector<std::string>& lines);

  // The block's text for a parameter list: each parameter followed by CR LF.
  static std::u16string ParamsText(const std::vector<std::string>& params);
  // The parameters of this process's command line (after the program path).
  static std::vector<std::string> CommandLineParams();
  // Unmaps the block and drops the mutex (the end of the program; tests start over with it).
  static void Close();
};

}  // namespace zorv
