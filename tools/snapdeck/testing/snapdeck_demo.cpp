// The demo's driver: Snapdeck's main form in this process, taken down the road a user's clicks
// take (start badge, countdown, pause, resume, stop, upload completed) while the recorder in
// Snapdeck's folder (the stand-in, as "vscap.exe") runs as a program of its own. Real time:
// the countdown takes its 6 seconds and the completion badge its 5.
//
//   snapdeck_demo <platform word> <video path>

#include <cstdio>
#include <functional>
#include <string>

#include "base/single_instance.h"
#include "capture_screen_tools_form.h"
#include "main_form.h"
#include "platform/clock.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "snapdeck_messages.h"
#include "start_capture_screen_form.h"

namespace {

using namespace snapdeck;

// Runs the application's messages until `done` (false after 15 s).
bool RunUntil(const std::function<bool()>& done) {
  const platform::Millis deadline = platform::nowMs() + 15'000;
  while (!done()) {
    if (platform::nowMs() > deadline) return false;
    vcl::Application().ProcessMessages();
    platform::sleepMs(20);
  }
  return true;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);  // in order with the recorder's lines
}

void Click(vcl::TControl* control, const char* what) {
  int x = control->Width() / 2, y = control->Height() / 2;
  control->ClientToParentForm(x, y);
  control->GetParentForm()->DispatchMouseDown(vcl::mbLeft, {}, x, y);
  control->GetParentForm()->DispatchMouseUp(vcl::mbLeft, {}, x, y);
  Say(std::string("clicked ") + what);
}

int Fail(const char* what) {
  std::fprintf(stderr, "snapdeck_demo: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: snapdeck_demo <platform word> <video path>");
  if (zorv::TZorvOneApp::CheckOneApp(kSnapdeckGuid, {"StartCapture", argv[1], argv[2]}))
    return Fail("another Snapdeck runs");
  platform::MainLoop loop;
  vcl::Application().SetTitle("Snapdeck");
  TMainForm form(nullptr);
  zorv::TZorvOneApp::SetParamsReceiver(form.Handle());
  TStartCaptureScreenForm* badge = form.StartBadge();
  if (!badge) return Fail("no start badge");
  Say("start badge shown at (" + std::to_string(badge->Left()) + ", " + std::to_string(badge->Top()) + ")");
  Click(badge->img1, "the start badge: counting down from 5");
  if (!RunUntil([&] { return form.RecordingBar() != nullptr; })) return Fail("no recording bar");
  if (!RunUntil([] { return platform::win::FindWindow(std::nullopt, kRecorderTitle) != 0; }))
    return Fail("the recorder shows no window");
  Say(std::string("recording bar shown; the recorder's window \"") + kRecorderTitle + "\" is up");
  TCaptureScreenToolsForm* bar = form.RecordingBar();
  Click(bar->img2, "pause");
  Click(bar->img1, "resume");
  Click(bar->img3, "stop");
  if (!RunUntil([&] { return form.UploadReported(); })) return Fail("no upload reported");
  Say("uploading badge shown; the upload was reported");
  form.HandleParams({"uploadcompleted"});
  Say("upload completed: the completion badge ends Snapdeck 5 s later");
  if (!RunUntil([&] { return loop.quitting(); })) return Fail("Snapdeck did not end");
  Say("Snapdeck ended");
  zorv::TZorvOneApp::SetParamsReceiver(0);
  zorv::TZorvOneApp::Close();
  return 0;
}
