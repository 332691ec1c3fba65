#pragma once
// A Hubdeck test with the in-memory Office in place of Office, a main loop of the test's own
// for the close threads' reports, and documents made in the test's folder.

#include <memory>
#include <string>
#include <vector>

#include "command_hub.h"
#include "hub_fixture.h"
#include "platform/main_loop.h"
#include "platform/office/office_model.h"
#include "powerpoint_watch.h"

namespace hubdeck::testing {

class OfficeFixture : public HubFixture {
 protected:
  // A document (any content) in the test's folder.
  std::string Doc(const std::string& name) {
    const std::string path = (tmp_ / "docs" / name).string();
    WriteFile(path, "document");
    return path;
  }
  // Runs one command under the platform word.
  void Run(const std::string& json, const std::string& platform = "class") { hub_->DoParseParams({json, platform}); }
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

  // The ZorvSSO URLs handed to the URL handler so far.
  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const auto& r : launcher_.requests())
      if (r.kind == platform::RecordingLauncher::Request::Open && r.target.rfind("ZorvSSO://", 0) == 0)
        urls.push_back(r.target);
    return urls;
  }
  // Runs the loop until the close threads are done (their delays pass on the virtual clock).
  void FinishClosing() {
    while (hub_->PowerPoint().Closing()) {
      loop_.processPending();
      platform::sleepMs(10);
    }
    loop_.processPending();
  }
  // The slide stored for a document id; -1 without a record.
  int StoredSlide(int fileId) {
    const int index = hub_->Records().IndexOfFileInfo(fileId);
    return index < 0 ? -1 : hub_->Records().Records()->FileInfoList()->GetItems(index)->GoSlideIndex;
  }
  bool Called(const std::string& call) const {
    for (const auto& c : model_.Calls())
      if (c == call) return true;
    return false;
  }

  platform::office::OfficeModel model_;
  platform::office::ScopedOfficeServer useModel_{model_};
  platform::MainLoop loop_;
  std::unique_ptr<TCommandHub> hub_ = std::make_unique<TCommandHub>(Logger(), 0, &loop_);
};

}  // namespace hubdeck::testing
