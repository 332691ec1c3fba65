#include "boardctrl/canvas/touch_utils.h"

namespace boardctrl {

namespace {

TTouchFunctions& bound() {
  static TTouchFunctions functions = TouchUtils::SystemFunctions();
  return functions;
}

}  // namespace

TTouchFunctions TouchUtils::SystemFunctions() {
  namespace win = platform::win;
  TTouchFunctions f;
  f.RegisterTouchWindow = [](win::HWND w, unsigned flags) { return win::RegisterTouchWindow(w, flags); };
  f.GetTouchInputInfo = &win::GetTouchInputInfo;
  f.CloseTouchInputHandle = &win::CloseTouchInputHandle;
  f.GetGestureInfo = &win::GetGestureInfo;
  f.SetGestureConfig = &win::SetGestureConfig;
  return f;
}

void TouchUtils::Bind(const TTouchFunctions& functions) { bound() = functions; }

int TouchUtils::RegisterTouchWindow(platform::win::HWND window, unsigned flags) {
  return bound().RegisterTouchWindow && bound().RegisterTouchWindow(window, flags) ? 1 : 0;
}

int TouchUtils::GetTouchInputInfo(platform::win::HTOUCHINPUT handle, unsigned count, platform::win::TOUCHINPUT* inputs,
                                  int size) {
  return bound().GetTouchInputInfo && bound().GetTouchInputInfo(handle, count, inputs, size) ? 1 : 0;
}

int TouchUtils::CloseTouchInputHandle(platform::win::HTOUCHINPUT handle) {
  return bound().CloseTouchInputHandle && bound().CloseTouchInputHandle(handle) ? 1 : 0;
}

int TouchUtils::GetGestureInfo(platform::win::HGESTUREINFO handle, platform::win::GESTUREINFO* info) {
  return bound().GetGestureInfo && bound().GetGestureInfo(handle, info) ? 1 : 0;
}

int TouchUtils::SetGestureConfig(platform::win::HWND window, std::uint32_t reserved, unsigned count,
                                 const platform::win::GESTURECONFIG* configs, unsigned size) {
  return bound().SetGestureConfig && bound().SetGestureConfig(window, reserved, count, configs, size) ? 1 : 0;
}

ScopedTouchFunctions::ScopedTouchFunctions(const TTouchFunctions& functions) : saved_(bound()) { bound() = functions; }

ScopedTouchFunctions::~ScopedTouchFunctions() { bound() = saved_; }

}  // namespace boardctrl
