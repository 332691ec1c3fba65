#include "input_injection.h"

#include <algorithm>
#include <cctype>

#include "base/send_keys.h"
#include "client_report.h"
#include "command_hub.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/clipboard.h"
#include "platform/win/screen.h"
#include "powerpoint_watch.h"
#include "window_title.h"

namespace hubdeck {

namespace win = platform::win;

namespace {

// Sends the keys; malformed notation is logged and sends nothing (it must not stop the hub).
void sendKeys(const std::string& keys, const std::string& operation, const TLog& log) {
  if (!zorv::SendKeys(keys)) log(" (" + operation + ") 无法识别的按键:" + keys);
}

// mouse_event with button flags only: the buttons act where the pointer is.
void mouseEvent(unsigned flags) { vcl::SendMouseInput(flags, 0, 0); }

win::HWND enumerateFor(const std::string& searched) {
  for (win::HWND w : win::EnumWindows())
    if (FindSlideShowWindowsProc(w, searched)) return w;
  return 0;
}

constexpr int kFindAttempts = 15;
constexpr int kFindIntervalMs = 100;
constexpr int kFindStemIntervalMs = 10;
constexpr int kExportStepMs = 500;

}  // namespace

void ZorvSendKey(const std::string& json, const TLog& log) {
  log(" (ZorvSendKey) 解析JSON:" + json);
  try {
    const std::string infoType = TCommandHub::ReadString(json, "infoType");
    const std::string infoValue = TCommandHub::ReadString(json, "infoValue");
    const std::string assistKey = TCommandHub::ReadString(json, "assistKey");
    log(" (ZorvSendKeyInfoValue没有增加大括号) InfoType:" + infoType + " InfoValue:" + infoValue);
    const std::string keys = assistKey + "{" + infoValue + "}";
    log(" (ZorvSendKey) InfoType:" + infoType + " InfoValue:" + keys);
    if (infoType == "ShortCut") sendKeys(keys, "ZorvSendKey", log);
  } catch (const std::exception& e) {
    log(" (ZorvSendKey) 解析JSON异常:" + std::string(e.what()));
  }
}

int NormalisedCoordinate(int pixel, int size) {
  if (size <= 1) return 0;
  // A point off the screen (any integer a command gives) goes to its edge, as the system puts
  // the pointer; the 64-bit value is clamped before it is narrowed, so it never wraps around.
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{pixel} * 65535 / (size - 1), 0, 65535));
}

void SendMouseInput(unsigned flags, int x, int y) {
  if (flags == vcl::MOUSEEVENTF_MOVE) {
    vcl::SendMouseInput(vcl::MOUSEEVENTF_MOVE | vcl::MOUSEEVENTF_ABSOLUTE, NormalisedCoordinate(x, win::GetScreenWidth()),
                        NormalisedCoordinate(y, win::GetScreenHeight()));
  } else {
    vcl::SendMouseInput(flags, 0, 0);
  }
}

void ScreenPositionConversion(const std::string& json, const TLog& log) {
  std::string type;
  int x = -1, y = -1;
  try {
    type = TCommandHub::ReadString(json, "mouseType");
    x = TCommandHub::ReadInt(json, "x", -1);
    y = TCommandHub::ReadInt(json, "y", -1);
  } catch (const std::exception&) {
    log(" (ScreenPositionConversion) mouseType没找到　解析JSON异常:" + json);
    type.clear();
  }
  log(" (ScreenPositionConversion) 解析JSON:" + json);
  using namespace vcl;
  auto is = [&](const char* name) { return platform::SameText(type, name); };
  if (is("LeftClick")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    mouseEvent(MOUSEEVENTF_LEFTDOWN);
    mouseEvent(MOUSEEVENTF_LEFTUP);
  } else if (is("LeftdbClick")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    mouseEvent(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
    mouseEvent(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
  } else if (is("LeftDown")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    mouseEvent(MOUSEEVENTF_LEFTDOWN);
  } else if (is("MouseMoveing")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
  } else if (is("LeftUp")) {
    mouseEvent(MOUSEEVENTF_LEFTUP);
  } else if (is("RightClick")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    mouseEvent(MOUSEEVENTF_RIGHTDOWN);
    mouseEvent(MOUSEEVENTF_RIGHTUP);
  } else if (is("MiddleClick")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    mouseEvent(MOUSEEVENTF_MIDDLEDOWN);
    mouseEvent(MOUSEEVENTF_MIDDLEUP);
  } else if (is("MiddleWheel")) {
    SendMouseInput(MOUSEEVENTF_MOVE, x, y);
    SendMouseInput(MOUSEEVENTF_WHEEL, 0, 0);  // a delta of 0, as the platform asks
  }
}

bool FindSlideShowWindowsProc(win::HWND window, const std::string& searched) {
  const std::string name = OfficeNameOf(searched);
  if (name.empty()) return false;
  const std::string title = ActivatedWindowTitle(win::GetWindowText(window));
  if (title.find(name) == std::string::npos) return false;
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext.find("PPT") == std::string::npos) return true;
  const std::string cls = win::GetClassName(window);
  return cls == "screenClass" || cls == "QWidget";
}

win::HWND FindDocumentWindow(const std::string& path) {
  if (path.empty()) return 0;
  for (int i = 0; i < kFindAttempts; ++i) {
    if (IsExistingFile(path))
      if (win::HWND w = enumerateFor(path)) return w;
    win::SleepRunningSent(kFindIntervalMs);
  }
  if (!IsExistingFile(path)) return 0;
  // The show may name the document without its extension (and WPS by its stem).
  const std::string name = OfficeNameOf(path);
  const std::string folder = path.substr(0, path.size() - name.size());
  const std::string stem = folder + name.substr(0, name.find('.'));
  for (int i = 0; i < kFindAttempts; ++i) {
    if (win::HWND w = enumerateFor(stem)) return w;
    win::SleepRunningSent(kFindStemIntervalMs);
  }
  return 0;
}

bool CopyFileToClipboard(const std::string& fileName) {
  // The wide form of the drop list keeps every name whole, whatever its characters.
  if (!win::OpenClipboard(0)) return false;
  win::EmptyClipboard();
  const bool ok = win::SetClipboardData(win::CF_HDROP, win::MakeDropFiles({fileName}));
  win::CloseClipboard();
  return ok;
}

void ExportToPPT(const std::string& json, const TLog& log) {
  std::string fileName;
  try {
    fileName = TCommandHub::ReadFileName(json);
  } catch (const std::exception&) {
    log(" (ExportToPPT) 解析JSON异常:" + json);
    return;
  }
  if (!IsExistingFile(fileName)) return;
  FindDocumentWindow(fileName + ".pptx");
  if (!FindDocumentWindow(fileName + ".pptx")) return;
  sendKeys("^M", "ExportToPPT", log);
  win::SleepRunningSent(kExportStepMs);
  if (!CopyFileToClipboard(fileName)) log(" (ExportToPPT) 剪贴板被占用:" + fileName);
  win::SleepRunningSent(kExportStepMs);
  sendKeys("^v", "ExportToPPT", log);
}

}  // namespace hubdeck
