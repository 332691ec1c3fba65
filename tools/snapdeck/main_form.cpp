#include "main_form.h"

#include <cstdio>
#include <filesystem>

#include "base/client_event_url.h"
#include "base/single_instance.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "capture_screen_tools_form.h"
#include "countdown_form.h"
#include "platform/launcher.h"
#include "platform/vcl/dialogs.h"
#include "platform/win/screen.h"
#include "recording_path.h"
#include "snapdeck_messages.h"
#include "start_capture_screen_form.h"
#include "upload_badges.h"

namespace snapdeck {

ZORV_PUBLISHED(TMainForm)

namespace {

namespace fs = std::filesystem;
using namespace platform::win;

constexpr const char* kBadPathText = "文件路径格式错误!!!:";
constexpr const char* kRecorderMissingText = "123";
constexpr int kUploadFallbackMs = 180'000;

template <class F>
void FreeForm(F*& form) {
  delete form;  // clears the reference through Notification
  form = nullptr;
}

}  // namespace

std::string TMainForm::WindowClassName() { return std::string("TMainForm") + kSnapdeckGuid; }

TMainForm::TMainForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("MainForm");
  SetCaption(kMainFormCaption);
  Timer1 = new vcl::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kUploadFallbackMs);
  Timer1->OnTimer = [this](platform::TObject*) { Timer1Timer(); };
  // FormCreate
  messageWindow_ = CreateWindow("TPUtilWindow", "", [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    return HiddenWndProc(msg, wParam, lParam);
  });
  Handle();
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  HandleParams(own);
  DoCreate();
}

TMainForm::~TMainForm() {
  if (messageWindow_) DestroyWindow(messageWindow_);
}

void TMainForm::CreateParams(vcl::TCreateParams& params) {
  vcl::TForm::CreateParams(params);
  params.WinClassName = WindowClassName();
}

void TMainForm::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TForm::Notification(component, operation);
  if (operation != vcl::opRemove) return;
  if (component == startBadge_) startBadge_ = nullptr;
  if (component == recordingBar_) recordingBar_ = nullptr;
  if (component == uploadingBadge_) uploadingBadge_ = nullptr;
  if (component == completionBadge_) completionBadge_ = nullptr;
}

vcl::LRESULT TMainForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  switch (msg) {
    case zorv::WM_FORWARDED_PARAMS:
      WMForwardedParams();
      return 0;
    case WM_RECORDING_SAVED:
      WMRecordingSaved();
      return 0;
  }
  return vcl::TForm::WndProc(msg, wParam, lParam);
}

vcl::LRESULT TMainForm::HiddenWndProc(vcl::UINT msg, vcl::WPARAM, vcl::LPARAM lParam) {
  switch (msg) {
    case WM_START_RECORDING:
      if ((lParam & 0xFFFF) == kStartRecorder) StartRecorder();
      else if ((lParam & 0xFFFF) == kPrepareRecording) PrepareRecording(givenPath_);
      return 0;
    case WM_STOP_RECORDING:
      ShowUploading();
      return 0;
    case WM_CANCEL_RECORDING:
      SendNotCaptureEvent();
      return 0;
  }
  return 0;
}

void TMainForm::WMForwardedParams() {
  std::vector<std::string> lines;
  zorv::TZorvOneApp::ReadForwardedParams(lines);
  if (lines.empty() || lines.size() > 3) {
    EndProgram();
    return;
  }
  // Run once the forwarding start has been let go.
  vcl::Application().Loop().post([this, lines] { HandleParams(lines); });
}

void TMainForm::HandleParams(const std::vector<std::string>& params) {
  if (params.empty()) return;
  std::vector<std::string> p;
  for (const std::string& param : params) p.push_back(zorv::TZorvStrfn::Trim(param));
  switch (zorv::TZorvStrfn::IndexOfText(p[0], {"exitcs", "uploadcompleted", "startcapture"}, false)) {
    case 0:
      EndProgram();
      return;
    case 1:
      if (p.size() != 1) break;  // a word with more parameters is another command
      ShowUploadCompleted();
      return;
    case 2:
      if (p.size() != 3) break;
      platform_ = p[1];
      givenPath_ = p[2];
      ShowStartBadge();
      return;
  }
  EndProgram();
}

void TMainForm::PrepareRecording(const std::string& givenPath) {
  const std::optional<std::string> videoPath = VideoPathFor(givenPath);
  if (!videoPath) {
    zorv::TZorvVclfn::ShowMessageBox(kBadPathText + givenPath, vcl::Application().Title(), vcl::MB_OK);
    EndProgram();
    return;
  }
  videoPath_ = *videoPath;
  if (!IsMp4Path(videoPath_)) return;
  std::error_code ec;
  const fs::path folder = fs::path(videoPath_).parent_path();
  if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec) && ec)
    std::fprintf(stderr, "snapdeck: cannot create the video folder %s: %s\n", folder.c_str(), ec.message().c_str());
  auto* countdown = zorv::TBaseForm::New<TCountdownForm>(this);
  countdown->SetMessageWindow(messageWindow_);
  countdown->SetStartValue(5);
  countdown->Show();
}

void TMainForm::StartRecorder() {
  const std::string recorder = zorv::TZorvSysfn::GetExeDir() + kRecorderFileName;
  // The recorder's own path comes first, as it expects; the video path is one argument
  // whatever it holds (an empty one when none was prepared).
  const std::vector<std::string> argv{recorder,
                                      recorder,
                                      "0",
                                      "0",
                                      std::to_string(GetScreenWidth()),
                                      std::to_string(GetScreenHeight()),
                                      videoPath_,
                                      std::to_string(kRecorderMode)};
  std::error_code ec;
  platform::StartResult started;
  if (fs::is_regular_file(recorder, ec)) started = platform::launcher().startProgram(argv);
  if (started.ok()) {
    SendEvent(platform_, "startCaptureScreen");
  } else {
    if (!started.error.empty()) std::fprintf(stderr, "snapdeck: %s\n", started.error.c_str());
    zorv::TZorvVclfn::ShowMessageBox(kRecorderMissingText, vcl::Application().Title(), vcl::MB_OK);
  }
  ShowRecordingBar();
}

void TMainForm::SendUploadEvent() {
  if (videoPath_.empty()) return;
  const bool known = zorv::TZorvStrfn::IndexOfText(platform_, {"prepare", "class"}, false) >= 0;
  SendEvent(known ? platform_ : "prepare", "uploadMp4file");
}

void TMainForm::SendNotCaptureEvent() {
  SendEvent(platform_, "notCaptureScreen");
  EndProgram();
}

void TMainForm::WMRecordingSaved() {
  if (uploadReported_) return;
  uploadReported_ = true;
  SendUploadEvent();
}

void TMainForm::Timer1Timer() {
  if (uploadReported_) return;
  uploadReported_ = true;
  Timer1->SetEnabled(false);
  SendUploadEvent();
}

void TMainForm::ShowStartBadge() {
  FreeForm(recordingBar_);
  FreeForm(uploadingBadge_);
  FreeForm(completionBadge_);
  FreeForm(startBadge_);
  startBadge_ = zorv::TBaseForm::New<TStartCaptureScreenForm>(this);
  startBadge_->SetMessageWindow(messageWindow_);
  startBadge_->Show();
}

void TMainForm::ShowRecordingBar() {
  FreeForm(recordingBar_);
  recordingBar_ = zorv::TBaseForm::New<TCaptureScreenToolsForm>(this);
  recordingBar_->SetMessageWindow(messageWindow_);
  recordingBar_->Show();
}

void TMainForm::ShowUploading() {
  uploadReported_ = false;
  FreeForm(uploadingBadge_);
  uploadingBadge_ = new TUploadingForm(this);
  uploadingBadge_->Show();
  Timer1->SetEnabled(true);
}

void TMainForm::ShowUploadCompleted() {
  FreeForm(uploadingBadge_);
  FreeForm(completionBadge_);
  completionBadge_ = new TUploadCompletedForm(this);
  completionBadge_->Show();
}

void TMainForm::SendEvent(const std::string& platform, const std::string& eventType) {
  const std::string url = zorv::ClientEventUrl(platform, eventType, "fileName", videoPath_);
  std::fprintf(stderr, "snapdeck: %s\n", url.c_str());
  platform::StartResult handed = platform::launcher().openDocument(url);
  if (!handed.ok()) std::fprintf(stderr, "snapdeck: no handler took the event: %s\n", handed.error.c_str());
}

void TMainForm::EndProgram() { vcl::Application().Terminate(); }

}  // namespace snapdeck
