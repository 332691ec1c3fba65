#pragma once
// Snapdeck's main form: never shown. Its window (class "TMainForm" + Snapdeck's GUID, caption
// "trovaskhalvenet") takes the parameters of later starts and the recorder's "saved" notice; a
// hidden message window takes the badges' notices. It holds the recording's state and runs
// the road: start badge, countdown, recorder and recording bar, uploading badge, completion
// badge, reporting each step to the teaching client (see README.md).

#include <string>
#include <vector>

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/win/windows.h"

namespace snapdeck {

class TStartCaptureScreenForm;
class TCaptureScreenToolsForm;
class TUploadingForm;
class TUploadCompletedForm;

class TMainForm : public vcl::TForm {
  ZORV_CLASS(TMainForm, vcl::TForm)
 public:
  // Creates the hidden message window, then runs this start's own parameters (read back from
  // the single-instance block).
  explicit TMainForm(vcl::TComponent* owner);
  ~TMainForm() override;

  static std::string WindowClassName();
  platform::win::HWND MessageWindow() const { return messageWindow_; }

  // One start's parameters: none, "exitcs", "uploadcompleted", or "startcapture" with the
  // platform word and the video path (each trimmed, the word in any case); anything else ends
  // the program.
  void HandleParams(const std::vector<std::string>& params);

  const std::string& GivenPath() const { return givenPath_; }
  const std::string& VideoPath() const { return videoPath_; }
  const std::string& PlatformWord() const { return platform_; }
  bool UploadReported() const { return uploadReported_; }
  TStartCaptureScreenForm* StartBadge() const { return startBadge_; }
  TCaptureScreenToolsForm* RecordingBar() const { return recordingBar_; }
  TUploadingForm* UploadingBadge() const { return uploadingBadge_; }
  TUploadCompletedForm* CompletionBadge() const { return completionBadge_; }

  // The fallback for a recorder that never says the video is saved (180 s).
  vcl::TTimer* Timer1;

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;
  void CreateParams(vcl::TCreateParams& params) override;
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  vcl::LRESULT HiddenWndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam);
  void WMForwardedParams();
  void PrepareRecording(const std::string& givenPath);
  void StartRecorder();
  void SendUploadEvent();
  void SendNotCaptureEvent();
  void WMRecordingSaved();
  void Timer1Timer();
  void ShowStartBadge();
  void ShowRecordingBar();
  void ShowUploading();
  void ShowUploadCompleted();
  void SendEvent(const std::string& platform, const std::string& eventType);
  void EndProgram();

  platform::win::HWND messageWindow_ = 0;
  std::string givenPath_;
  std::string videoPath_;
  std::string platform_;
  bool uploadReported_ = false;
  TStartCaptureScreenForm* startBadge_ = nullptr;
  TCaptureScreenToolsForm* recordingBar_ = nullptr;
  TUploadingForm* uploadingBadge_ = nullptr;
  TUploadCompletedForm* completionBadge_ = nullptr;
};

}  // namespace snapdeck
