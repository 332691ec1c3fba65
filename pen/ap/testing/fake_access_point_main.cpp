// fake_access_point: plays a pen access point against a running QuilletPenAP server.
//   fake_access_point [--port N] [--pen NAME] [--points N] [--connect-wait-ms N]
// Connects to 127.0.0.1 (port: --port, else $QUILLET_AP_PORT, else 7777), answers the
// library's questions about the pen, waits for BeginData, streams one stroke (pen down, page,
// N points, pen up) and then answers until the library closes the connection.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ap_frame.h"
#include "fake_access_point.h"

using namespace quillet::ap;
using namespace quillet::ap::testing;

int main(int argc, char** argv) {
  int port = std::getenv("QUILLET_AP_PORT") ? std::atoi(std::getenv("QUILLET_AP_PORT")) : 7777;
  int points = 8;
  platform::Millis connectWaitMs = 10'000;
  FakePen pen;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--port") port = std::atoi(argv[i + 1]);
    else if (opt == "--pen") pen.name = argv[i + 1];
    else if (opt == "--points") points = std::atoi(argv[i + 1]);
    else if (opt == "--connect-wait-ms") connectWaitMs = std::atoll(argv[i + 1]);
    else {
      std::fprintf(stderr, "fake_access_point: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  FakeAccessPoint ap(pen);
  // The server may still be starting: try again for a while.
  const platform::Millis deadline = platform::nowMs() + connectWaitMs;
  while (!ap.connect(port)) {
    if (platform::nowMs() >= deadline) {
      std::fprintf(stderr, "fake_access_point: nothing listens on port %d\n", port);
      return 1;
    }
    platform::sleepMs(50);
  }
  std::printf("fake access point: connected to port %d as pen %s\n", port, pen.name.c_str());
  std::fflush(stdout);
  if (!ap.serveUntilDataOn(30'000)) {
    std::fprintf(stderr, "fake_access_point: the library did not start pen data\n");
    return 1;
  }
  // One stroke: down, page 1.2.3.4, a first point, then small moves, then up.
  PackageBuilder first;
  first.penDown(86'400, 0).page(1, 2, 3, 4).absolute(1000, 2000, 512, 2);
  ap.send(first.frame(0));
  int index = 1;
  for (int i = 0; i < points; ++i) {
    PackageBuilder move;
    move.relative(5, 3, 500 + i, 2);
    ap.send(move.frame(index++ & 31));
  }
  PackageBuilder last;
  last.penUp();
  ap.send(last.frame(index & 31));
  std::printf("fake access point: streamed a stroke of %d points\n", points + 1);
  std::fflush(stdout);
  // Keep answering (StopData at a stop) until the library closes the connection.
  while (auto frame = ap.readFrame(600'000)) ap.answer(*frame);
  std::printf("fake access point: the library closed the connection\n");
  return 0;
}
