#pragma once
// Annotation's live overlay (the screen-marking pen: the colour-keyed overlay whose mouse hook
// takes the strokes) on the display this process is connected to.

#include <string>

#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "desktop_on_x_server_bench_support.h"
#include "platform/win/mouse_hook.h"

namespace bench_support {

// Shown with the pen on; null (nothing left open) when its hook could not be set.
inline annotation::TScreenMarkForm* OpenAnnotationLiveOverlay() {
  annotation::ConfigInfo().SetDefaults();
  annotation::ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  annotation::ConfigInfo().Save();
  auto* overlay = zorv::TBaseForm::New<annotation::TScreenMarkForm>(nullptr, std::string());
  overlay->Show();
  overlay->SetMode("NormalPen");
  if (overlay->HookActive() && !platform::win::LowLevelMouseHookRefused()) return overlay;
  overlay->Free();
  return nullptr;
}

// A stroke begun at (x, y): the press, then two moves out of the click slop (the move that
// tells a drag from a click also begins the stroke on the canvas), the loop run after each.
inline void BeginAnnotationStroke(DesktopOnXServer& d, int x, int y) {
  d.server.moveTo(x, y);
  d.server.press(1);
  d.settle();
  for (int step = 1; step <= 2; ++step) {
    d.server.moveTo(x + 6 * step, y - 6);
    d.settle();
  }
}

}  // namespace bench_support
