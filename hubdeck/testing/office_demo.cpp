// Shows PowerPoint following as Hubdeck does it, against the in-memory Office:
// office_demo <folder>. A presentation made in the folder is watched (tttWatchOfficePPT under
// "class", viewFileId 7); its user starts the show and advances two slides; the document
// record after each step is printed; closing the presentation is reported 2 s later to the
// user's URL handler (xdg-open or $CT_OPEN_COMMAND), and the connection to PowerPoint is
// dropped. Hubdeck's log lines of the steps are printed with "log:".

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "command_hub.h"
#include "file_infos.h"
#include "platform/clock.h"
#include "platform/main_loop.h"
#include "platform/office/office_model.h"
#include "powerpoint_watch.h"

using namespace hubdeck;

namespace {

void PrintRecord(TCommandHub& hub, int fileId, const char* when) {
  const int index = hub.Records().IndexOfFileInfo(fileId);
  if (index < 0) {
    std::printf("%s: no record of document %d\n", when, fileId);
    return;
  }
  const TFileInfo& info = *hub.Records().Records()->FileInfoList()->GetItems(index);
  std::printf("%s: record FileId %d, GoSlideIndex %d, FileName %s\n", when, info.FileId, info.GoSlideIndex,
              info.FileName.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::string deck = (std::filesystem::path(argv[1]) / "第一课 lesson.pptx").string();
    std::filesystem::create_directories(argv[1]);
    std::ofstream(deck) << "slides";

    platform::office::OfficeModel office;
    platform::office::ScopedOfficeServer useOffice(office);
    platform::MainLoop loop;
    TCommandHub hub(
        [](const std::string& text) {
          if (text.find("(SendInfoToClient)") != std::string::npos || text.find("(SlideShow") != std::string::npos)
            std::printf("log:%s\n", text.c_str());
        },
        0, &loop);

    hub.DoParseParams({R"({"toolName":"tttWatchOfficePPT","userId":3,"viewFileId":7,"gotoSlide":1,"fileName":")" +
                           deck + R"("})",
                       "class"});
    std::printf("watched: %s (PowerPoint connections: %d)\n", deck.c_str(), office.PowerPointConnections());
    PrintRecord(hub, 7, "after the watch command");
    office.StartSlideShow(deck, 1);
    office.NextSlide(deck);
    PrintRecord(hub, 7, "after one slide");
    office.NextSlide(deck);
    PrintRecord(hub, 7, "after two slides");
    std::printf("records file: %s\n", hub.Records().FileInfoFilePath().c_str());

    const platform::Millis closed = platform::nowMs();
    office.ClosePresentation(deck);
    while (hub.PowerPoint().Closing()) {
      loop.processPending();
      platform::sleepMs(20);
    }
    loop.processPending();
    std::printf("closed; reported after %lld ms; PowerPoint connections: %d\n",
                static_cast<long long>(platform::nowMs() - closed), office.PowerPointConnections());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "office demo: %s\n", e.what());
    return 1;
  }
}
