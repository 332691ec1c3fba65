// Hands a "document closed" event to the user's URL handler exactly as Hubdeck reports it, so
// the demo can show the URL: report_demo <platform> <document path>. The handler is the
// desktop's (xdg-open) or the program named by $CT_OPEN_COMMAND; this waits for it to end.

#include <cstdio>

#include "client_report.h"
#include "platform/launcher.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <platform> <document path>\n", argv[0]);
    return 2;
  }
  std::string url = hubdeck::ClientEventUrl(argv[1], "closeOfficeInfo", hubdeck::CloseOfficeEventInfo(argv[2]));
  auto started = platform::launcher().openDocument(url);
  std::printf("reported: %s\n", url.c_str());
  if (!started.ok()) {
    std::fprintf(stderr, "no URL handler took it: %s\n", started.error.c_str());
    return 1;
  }
  auto code = platform::launcher().waitForExit(started.pid, 10'000);
  return code && *code == 0 ? 0 : 1;
}
