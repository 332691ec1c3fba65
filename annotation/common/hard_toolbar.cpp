#include "annotation/common/hard_toolbar.h"

#include <filesystem>

#include "annotation/common/window_guard.h"
#include "base/common_fn.h"
#include "base/sys_fn.h"
#include "platform/class_info.h"

namespace annotation {
namespace {

namespace win = platform::win;

// The button names of the command line, in table order (CodeOfName takes the first match).
struct ButtonName {
  std::string_view name;
  THardToolBarCmdType code;
};
constexpr ButtonName kButtonNames[] = {
    {"NormalPen", hctNormalPen},
    {"ArtPen", hctArtPen},
    {"OfficeSnapView", hctOfficeSnapView},
    {"Eraser", hctEraser},
    {"Clean", hctClean},
    {"ZoomIn", hctZoomIn},
    {"Spotlight", hctSpoltlight},
    {"Reveal", hctReveal},
    {"Snapshot", hctSnapshot},
    {"Config", hctConfig},
    {"ToolBox", hctToolBox},
    {"LongPressInternet", hctLongPressInternet},
    {"LongPressFirstPen", hctLongPressFirstPen},
    {"LongPressSecondPen", hctLongPressSecondPen},
    {"LongPressEraser", hctLongPressEraser},
    {"LongPressSnapshot", hctLongPressSnapshot},
    {"LongPressToolBox", hctLongPressToolBox},
    {"LongPressR36F1", hctLongPressR36F1},
    {"LongPressR36F2", hctLongPressR36F2},
};

win::HWND findByClass(std::string_view className) { return zorv::TCommonfn::FindWindowByClass(std::string(className)); }

win::HWND findProbed(std::string_view className, bool probe) {
  const win::HWND window = findByClass(className);
  if (window == 0 || (probe && !THardToolBarCmd::ProbeWindow(window))) return 0;
  return window;
}

bool answeredDone(win::LRESULT answer) { return answer == 1; }

int signExtend16(unsigned v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

}  // namespace

bool THardToolBarCmd::ProbeWindow(win::HWND window) { return SendCmd(window, hctCheckReady); }

win::HWND THardToolBarCmd::FindAnnotationWindow(bool probe) { return findProbed(kAnnotationWindowClass, probe); }

win::HWND THardToolBarCmd::FindBoardWindow(bool probe) { return findProbed(kBoardWindowClass, probe); }

win::HWND THardToolBarCmd::FindScreenMarkWindow() { return findByClass(kScreenMarkWindowClass); }

win::HWND THardToolBarCmd::FindSnapshotWindow() { return findByClass(kSnapshotWindowClass); }

bool THardToolBarCmd::IsLongPress(int code) { return code >= hctLongPressInternet && code <= hctLongPressR36F2; }

THardToolBarCmdType THardToolBarCmd::CodeOfName(std::string_view name) {
  for (const ButtonName& b : kButtonNames)
    if (platform::SameText(b.name, name)) return b.code;
  return hctNone;
}

bool THardToolBarCmd::SendCmd(win::HWND window, THardToolBarCmdType code) {
  return answeredDone(win::SendMessage(window, WM_HARDTOOLBAR_CMD, WindowGuard(window), static_cast<win::LPARAM>(code)));
}

bool THardToolBarCmd::SendConfigCmd(win::HWND window, std::uint8_t page) {
  const auto lParam = static_cast<win::LPARAM>(static_cast<std::uint32_t>(hctConfig) | (std::uint32_t{page} << 8));
  return answeredDone(win::SendMessage(window, WM_HARDTOOLBAR_CMD, WindowGuard(window), lParam));
}

bool THardToolBarCmd::SendCmdEx(win::HWND window, THardToolBarCmdType code, std::uint8_t extra) {
  const auto lParam = static_cast<win::LPARAM>(static_cast<std::uint32_t>(code) | (std::uint32_t{extra} << 16));
  return answeredDone(win::SendMessage(window, WM_HARDTOOLBAR_CMD, WindowGuard(window), lParam));
}

bool THardToolBarCmd::SendPointCmd(win::HWND window, THardToolBarCmdType code, int x, int y, std::uint8_t extra) {
  const std::uint32_t point = (static_cast<std::uint32_t>(x) & 0xFFFFu) | ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16);
  const std::uint32_t args = static_cast<std::uint32_t>(code) | (std::uint32_t{extra} << 16);
  return answeredDone(
      win::SendMessage(window, WM_HARDTOOLBAR_POINTCMD, static_cast<win::WPARAM>(point), static_cast<win::LPARAM>(args)));
}

void THardToolBarCmd::StartSpotlight() {
  if (const win::HWND running = FindAnnotationWindow(true)) {
    SendCmd(running, hctSpoltlight);
    return;
  }
  const std::string program = zorv::TZorvSysfn::GetExeDir() + std::string(kAnnotationProgram);
  std::error_code ec;
  if (std::filesystem::is_regular_file(program, ec))
    zorv::TZorvSysfn::ShellOpen(program, "Spotlight", win::SW_SHOWNORMAL);
}

THardToolBarCmdArgs THardToolBarCmd::DecodeCmd(win::LPARAM lParam) {
  const auto v = static_cast<std::uint32_t>(lParam);
  THardToolBarCmdArgs args;
  args.Code = static_cast<int>(v & 0xFF);
  args.Page = static_cast<int>((v >> 8) & 0xFF);
  args.Extra = static_cast<int>((v >> 16) & 0xFF);
  return args;
}

THardToolBarCmdArgs THardToolBarCmd::DecodePointCmd(win::WPARAM wParam, win::LPARAM lParam) {
  const auto point = static_cast<std::uint32_t>(wParam);
  const auto v = static_cast<std::uint32_t>(lParam);
  THardToolBarCmdArgs args;
  args.Code = static_cast<int>(v & 0xFFFF);
  args.Extra = static_cast<int>((v >> 16) & 0xFFFF);
  args.X = signExtend16(point & 0xFFFF);
  args.Y = signExtend16(point >> 16);
  return args;
}

}  // namespace annotation
