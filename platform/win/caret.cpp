#include "platform/win/caret.h"

#include <optional>

namespace platform::win {
namespace {

// Each thread has its own caret, so no lock: a thread only ever sees its own.
thread_local std::optional<CaretInfo> caret;

}  // namespace

bool CreateCaret(HWND window, int width, int height) {
  if (window == 0 || width < 0 || height < 0) return false;
  caret = CaretInfo{window, width == 0 ? 1 : width, height, 0, 0};
  return true;
}

bool SetCaretPos(int x, int y) {
  if (!caret) return false;
  caret->x = x;
  caret->y = y;
  return true;
}

bool GetCaretPos(int& x, int& y) {
  if (!caret) return false;
  x = caret->x;
  y = caret->y;
  return true;
}

bool DestroyCaret() {
  if (!caret) return false;
  caret.reset();
  return true;
}

bool GetCaretInfo(CaretInfo& info) {
  if (!caret) return false;
  info = *caret;
  return true;
}

}  // namespace platform::win
