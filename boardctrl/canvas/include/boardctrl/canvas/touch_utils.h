#pragma once
// The touch and gesture functions of the system, bound at run time: a table of function
// pointers (the system's by default). A missing function makes its wrapper answer 0, so with an
// empty table (tests, a system without touch) the canvas is a mouse-only control.

#include <cstdint>

#include "platform/win/touch.h"

namespace boardctrl {

struct TTouchFunctions {
  bool (*RegisterTouchWindow)(platform::win::HWND window, unsigned flags) = nullptr;
  bool (*GetTouchInputInfo)(platform::win::HTOUCHINPUT handle, unsigned count, platform::win::TOUCHINPUT* inputs,
                            int size) = nullptr;
  bool (*CloseTouchInputHandle)(platform::win::HTOUCHINPUT handle) = nullptr;
  bool (*GetGestureInfo)(platform::win::HGESTUREINFO handle, platform::win::GESTUREINFO* info) = nullptr;
  bool (*SetGestureConfig)(platform::win::HWND window, std::uint32_t reserved, unsigned count,
                           const platform::win::GESTURECONFIG* configs, unsigned size) = nullptr;
};

class TouchUtils {
 public:
  // The system's functions.
  static TTouchFunctions SystemFunctions();
  // Binds a table (process-wide; main thread).
  static void Bind(const TTouchFunctions& functions);

  static int RegisterTouchWindow(platform::win::HWND window, unsigned flags);
  static int GetTouchInputInfo(platform::win::HTOUCHINPUT handle, unsigned count, platform::win::TOUCHINPUT* inputs,
                               int size);
  static int CloseTouchInputHandle(platform::win::HTOUCHINPUT handle);
  static int GetGestureInfo(platform::win::HGESTUREINFO handle, platform::win::GESTUREINFO* info);
  static int SetGestureConfig(platform::win::HWND window, std::uint32_t reserved, unsigned count,
                              const platform::win::GESTURECONFIG* configs, unsigned size);
};

// Binds a table while it lives and puts the previous one back.
class ScopedTouchFunctions {
 public:
  explicit ScopedTouchFunctions(const TTouchFunctions& functions);
  ~ScopedTouchFunctions();
  ScopedTouchFunctions(const ScopedTouchFunctions&) = delete;
  ScopedTouchFunctions& operator=(const ScopedTouchFunctions&) = delete;

 private:
  TTouchFunctions saved_;
};

}  // namespace boardctrl
