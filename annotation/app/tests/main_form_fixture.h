#pragma once
// A main form over recording tool forms, with a user of its own (settings, launcher, debugger
// output), the virtual clock and the beeps recorded among the tool-form lines ("beep").

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "annotation/app/main_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "platform/virtual_clock.h"
#include "platform/win/message_beep.h"
#include "recording_tool_forms.h"
#include "user_folders.h"

namespace annotation::testing {

namespace win = platform::win;
using Lines = std::vector<std::string>;

// The lines of the overlay's first making with a mode.
inline Lines NewOverlay(const std::string& mode) {
  return {"create overlay", "overlay: show", "overlay: mode " + mode, "beep"};
}

inline win::LPARAM CmdParam(int code, int page = 0, int extra = 0) {
  return static_cast<win::LPARAM>(static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(page) << 8) |
                                  (static_cast<std::uint32_t>(extra) << 16));
}

class MainFormUser : public SettingsUser {
 protected:
  MainFormUser() {
    ConfigInfo().SetDefaults();
    win::setMessageBeepSink([this](win::UINT) { Beeper().Record("beep"); });
  }
  ~MainFormUser() override {
    form_.reset();
    win::setMessageBeepSink({});
  }

  // A fresh main form (and fresh tool forms) started with this command line.
  TMainForm& Start(std::vector<std::string> commandLine = {}) {
    form_.reset();
    forms_ = std::make_unique<TRecordingToolForms>();
    form_.reset(zorv::TBaseForm::New<TMainForm>(nullptr, *forms_, std::move(commandLine)));
    self_ = form_->Handle();
    return *form_;
  }
  TRecordingToolForms& Forms() { return *forms_; }
  TMainForm& Form() { return *form_; }

  win::LRESULT Cmd(int code, int page = 0, int extra = 0) {
    return win::SendMessage(self_, WM_HARDTOOLBAR_CMD, WindowGuard(self_), CmdParam(code, page, extra));
  }
  win::LRESULT PointCmd(int code, int x, int y, int extra) {
    const auto point = (static_cast<std::uint32_t>(x) & 0xFFFF) | (static_cast<std::uint32_t>(y) << 16);
    return win::SendMessage(self_, WM_HARDTOOLBAR_POINTCMD, point, CmdParam(code, 0, extra));
  }
  // An overlay made by hctNormalPen, then the lines forgotten.
  TRecordingOverlay& MakeOverlay(bool visible = true) {
    Cmd(5);
    Forms().LastOverlay->IsVisible = visible;
    Forms().Take();
    return *Forms().LastOverlay;
  }

  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  std::unique_ptr<TRecordingToolForms> forms_ = std::make_unique<TRecordingToolForms>();
  std::unique_ptr<TMainForm> form_;
  win::HWND self_ = 0;

 private:
  TRecordingToolForms& Beeper() { return *forms_; }
};

}  // namespace annotation::testing
