#include "client_report.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/client_event_url.h"
#include "base/common_fn.h"
#include "base/json_str_to_value.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/system_info.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
using namespace platform::win;

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
}

// The first top-level window of the process or of one it started, once there is one: a
// desktop's opener is often a script or launcher whose program (or a child of it) shows the
// window.
HWND windowOfProcess(int pid) {
  const std::vector<HWND> windows = EnumWindows();
  for (HWND w : windows)
    if (GetWindowProcessId(w) == pid) return w;
  // Only then the process tree, read from the system for each window.
  for (HWND w : windows)
    if (platform::isProcessOrDescendant(GetWindowProcessId(w), pid)) return w;
  return 0;
}

void placeWhenShown(platform::MainLoop& loop, int pid, Rect r, const TLog& log) {
  static std::atomic<std::uint32_t> nextTimer{0x4F000};
  const std::uint32_t id = nextTimer++;
  constexpr platform::Millis kStepMs = 100;
  auto tries = std::make_shared<int>(kPlaceWindowWaitMs / kStepMs);
  loop.setTimer(id, kStepMs, [&loop, id, pid, r, log, tries] {
    HWND w = windowOfProcess(pid);
    if (!w && --*tries > 0) return;
    loop.killTimer(id);
    if (!w) {
      log(" (OpenFileOtherFileExt) process " + std::to_string(pid) + " showed no window");
      return;
    }
    SetWindowPos(w, HWND_NOTOPMOST, r.left, r.top, r.width(), r.height() - 55, SWP_NOACTIVATE);
    zorv::TZorvSysfn::ForceForegroundWindow(w);
    log(" (OpenFileOtherFileExt) 进程 " + std::to_string(pid) + ",hand: " + std::to_string(w) +
        ",Left:" + std::to_string(r.left) + ",Top:" + std::to_string(r.top) + ",Width:" + std::to_string(r.width()) +
        ",Height:" + std::to_string(r.height()) + " 已打开");
  });
}

}  // namespace

std::string ClientEventUrl(const std::string& platform, const std::string& eventType, const std::string& eventInfo) {
  return zorv::ClientEventUrl(platform, eventType, "eventInfo", eventInfo);
}

std::string CloseOfficeEventInfo(const std::string& path) {
  std::string doubled = path;
  replaceAll(doubled, "\\", "\\\\");
  return "file:" + doubled;
}

bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string UndoubleBackslashes(std::string text) {
  replaceAll(text, "\\\\", "\\");
  return text;
}

bool SendInfoToClient(const std::string& platform, const std::string& eventType, const std::string& eventInfo,
                      const TLog& log) {
  std::string url = ClientEventUrl(platform, eventType, eventInfo);
  log(" (SendInfoToClient)" + eventType + ":" + url);
  return platform::launcher().openDocument(url).ok();
}

std::string ExistsAssociatedExec(const std::string& path, const TLog& log) {
  const std::string command = zorv::TCommonfn::GetAssociatedCommand(fs::path(path).extension().string());
  std::string c = lowerCase(command);
  std::string token;
  if (auto exe = c.find(".exe"); exe != std::string::npos) {
    c.resize(exe + 4);
    c.erase(std::remove_if(c.begin(), c.end(), [](char ch) { return ch == '"' || ch == '@'; }), c.end());
    c = UndoubleBackslashes(std::move(c));
    if (c.find("%systemroot%") != std::string::npos) token = "%systemroot%";
    else if (c.find("%programfiles%") != std::string::npos) token = "%programfiles%";
    log("ExistsAssociatedExec :RootPath" + token);
    if (!token.empty()) {
      std::string value = platform::environmentValueIgnoringCase(token.substr(1, token.size() - 2));
      if (value.empty() && token == "%systemroot%") value = zorv::TZorvSysfn::GetWindowsDir();
      c.erase(c.find(token), token.size());
      c = value + c;
    }
  } else {
    // The desktop's command: its program is the first word, case kept.
    auto words = zorv::TZorvSysfn::SplitCommandLine(command);
    c = words.empty() ? std::string() : platform::findProgramInPath(words.front()).value_or(words.front());
    log("ExistsAssociatedExec :RootPath");
  }
  log("ExistsAssociatedExec :ExecName" + c);
  return IsExistingFile(c) ? c : std::string();
}

bool OpenFileOtherFileExt(const std::string& path, HWND mainWindow, platform::MainLoop* loop, const TLog& log) {
  if (!IsExistingFile(path)) return false;
  std::string ext = fs::path(path).extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ext.find("EXE") != std::string::npos) {
    log(" (OpenFileOtherFileExt) a command names a program, which is never started: " + path);
    return false;
  }
  std::string program = ExistsAssociatedExec(path, log);
  log("OpenFileOtherFileExt :ExecName" + program);
  if (program.empty()) {
    log(std::string(" (OpenFileOtherFileExt) ") + kNoMatchingProgramText);
    zorv::TZorvVclfn::ErrorBox(kNoMatchingProgramText);  // the teacher sees why nothing opens
    return false;
  }
  Rect r = zorv::TCommonfn::GetMonitorWorkRect(mainWindow);
  platform::StartResult started = platform::launcher().startProgram({program, path});
  if (!started.ok()) return false;
  if (loop) placeWhenShown(*loop, started.pid, r, log);
  return true;
}

std::string PenSocketHelperPath() {
  return (fs::path(zorv::TZorvSysfn::GetExeDir()) / ".." / "ZorvPenBridge" / "ZorvDelpSocketIO.exe")
      .lexically_normal()
      .string();
}

void StartPenSocketHelper(const std::string& json, const TLog& log) {
  std::string sceneMode;
  try {
    sceneMode = zorv::TJSonStrToValue::GetValue(json, "sceneMode", platform::json::TSuperType::stString);
  } catch (const std::exception& e) {
    log(" (StartPenSocketHelper) Error:" + std::string(e.what()));
  }
  const std::string program = PenSocketHelperPath();
  if (sceneMode.empty() || !IsExistingFile(program)) return;
  // The scene mode is one argument of its own, whatever it holds.
  platform::launcher().startProgram({program, sceneMode}, zorv::TZorvSysfn::GetExeDir());
}

}  // namespace hubdeck
