// The demo of ./do run for Annotation's foundation: button names turned into command codes and
// sent to a stand-in of Annotation's main window, the per-user settings provisioned from an
// installed default, a tool bar of captioned buttons, the ten spotlight shapes drawn into
// pictures, and the settings tree saved to Config.ini with what its button entries run.
//
//   annotation_foundation_demo <output folder>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "annotation/common/board_tool_bar.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/config_info.h"
#include "annotation/common/custom_btn_info.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "boardctrl/foundation/pview_regions.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/launcher.h"

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
namespace win = platform::win;
using namespace annotation;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: annotation_foundation_demo <output folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "program");
  ::setenv("CT_EXE_DIR", (out / "program").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (out / "data").c_str(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", (out / "documents").c_str(), 1);

  // Annotation's main window, answering what it is sent.
  const win::HWND main = win::CreateWindow(std::string(kAnnotationWindowClass), "", [](win::HWND self, win::UINT msg,
                                                                                       win::WPARAM wp, win::LPARAM lp) {
    if (msg == WM_HARDTOOLBAR_CMD && IsWindowGuard(self, wp)) {
      const THardToolBarCmdArgs a = THardToolBarCmd::DecodeCmd(lp);
      std::printf("  main window: command %s, extra %d\n",
                  platform::EnumInfoOf<THardToolBarCmdType>().NameOf(a.Code).c_str(), a.Extra);
      return win::LRESULT{1};
    }
    if (msg == WM_HARDTOOLBAR_POINTCMD) {
      const THardToolBarCmdArgs a = THardToolBarCmd::DecodePointCmd(wp, lp);
      std::printf("  main window: command %s at (%d, %d)\n",
                  platform::EnumInfoOf<THardToolBarCmdType>().NameOf(a.Code).c_str(), a.X, a.Y);
      return win::LRESULT{1};
    }
    return win::LRESULT{0};
  });
  for (const char* button : {"Spotlight", "longpresstoolbox", "Stop"}) {
    const THardToolBarCmdType code = THardToolBarCmd::CodeOfName(button);
    std::printf("button \"%s\" is code %d\n", button, static_cast<int>(code));
    if (code == hctNone) continue;
    if (THardToolBarCmd::IsLongPress(code))
      THardToolBarCmd::SendPointCmd(main, code, 1700, 900, 2);
    else
      THardToolBarCmd::SendCmdEx(main, code, 0);
  }
  std::printf("a running Annotation %s the probe\n",
              THardToolBarCmd::FindAnnotationWindow(true) == main ? "answers" : "does not answer");

  std::ofstream(out / "program/Settings.ini") << "[control]\nBoard.LeftToolNum=21\n";
  std::printf("per-user settings: %s (left tool count %d)\n", TCommonfn::GetUserSettingsFile().c_str(),
              TCommonfn::GetLeftToolNum());

  TBoardToolBar bar;
  bar.SetBounds(0, 0, 300, 60);
  bar.SetButtonWidth(56);
  bar.SetButtonHeight(52);
  for (const char* caption : {"Normal pen", "Eraser", "Spot light", "Screen shot"}) {
    auto* button = new TBoardToolButton(&bar);
    button->SetParent(&bar);
    button->SetShowCaption(true);
    button->SetCaption(caption);
  }
  bar.Renumber();
  bar.GetButton(2)->Click();
  bar.Surface()->save(out / "tool_bar.png", gp::ImageFormat::Png);
  std::printf("tool bar: %s\n", (out / "tool_bar.png").c_str());

  const gp::RectF rect{20, 20, 260, 160};
  for (int i = 0; i < boardctrl::PViewRegionClassList().Count(); ++i) {
    const boardctrl::TPViewRegionClass& cls = *boardctrl::PViewRegionClassList().GetItems(i);
    gp::Bitmap picture(300, 200);
    gp::Graphics g(picture);
    g.clear(0xFF202020);
    auto shape = cls.Create();
    shape->FitToRect(rect, g);
    g.fillRegion(gp::Brush::solid(0xFFFFE080), *shape);
    picture.save(out / (cls.ClassName() + ".png"), gp::ImageFormat::Png);
  }
  std::printf("spotlight shapes: %d pictures in %s\n", boardctrl::PViewRegionClassList().Count(), out.c_str());

  // The settings tree saved to Config.ini, and what the hardware keys' entries would run (the
  // launcher records instead of starting anything).
  platform::RecordingLauncher launcher;
  platform::ScopedLauncher scopedLauncher(launcher);
  std::ofstream(out / "program/Board.exe") << "#!/bin/sh\n";
  fs::permissions(out / "program/Board.exe", fs::perms::owner_exec, fs::perm_options::add);
  TConfigInfo& config = ConfigInfo();
  config.MouseInfo()->Delay = 750;
  config.SpotlightInfo()->SetShapeClassName("tpentagonpviewregion");
  config.Save();
  std::printf("settings: %s (spotlight shape %s)\n", TConfigInfo::GetFileName().c_str(),
              config.SpotlightInfo()->GetShapeClassName().c_str());
  const std::pair<const char*, TBaseCustomBtnInfoList*> keys[] = {
      {"F1", config.R36F1List()}, {"F2", config.R36F2List()}, {"F3", config.R36F3List()},
      {"F4", config.R36F4List()}, {"FYB", config.R36FYBList()}};
  TCustomBtnInfo teaching;
  teaching.Param = "isFromBoard=1&platform=class";
  for (const auto& [key, list] : keys) {
    launcher.clear();
    list->ExecuteDefault();
    std::printf("key %s runs %s:", key,
                list->GetDefaultIndex() < 0 ? "nothing"
                                            : platform::EnumInfoOf<TCustomBtnOpEnum>()
                                                  .NameOf(list->GetItems(list->GetDefaultIndex())->Op)
                                                  .c_str());
    for (const auto& r : launcher.requests()) {
      if (r.kind == platform::RecordingLauncher::Request::Open) std::printf(" open %s", r.target.c_str());
      for (const auto& a : r.argv) std::printf(" [%s]", a.c_str());
    }
    std::printf("\n");
  }
  launcher.clear();
  teaching.Execute();
  for (const auto& r : launcher.requests())
    for (const auto& a : r.argv) std::printf("teaching platform: [%s]\n", a.c_str());
  win::DestroyWindow(main);
  return 0;
}
