#include <dlfcn.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <regex>
#include <vector>

#include "ap_log.h"
#include "event_recorder.h"
#include "pen_link.h"
#include "platform/core_testing/test_folder.h"
#include "platform/folders.h"
#include "platform/win/windows.h"
#include "platform/win_testing/runtime_fixture.h"

namespace quillet::ap {
namespace {

using test::EventRecorder;
namespace win = platform::win;

// What the notify window saw, read through the record's getters while the message ran.
struct Seen {
  int wParam = 0;
  int type = 0;
  std::string pen, page, mac, hw, sw;
  int x = 0, y = 0, pressure = 0, kind = 0, memoryPercent = 0;
  std::int64_t time = 0;
};

class PenLinkDelivery : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    FreshRuntime::SetUp();
    EventRecorder::instance().clear();
    message = win::RegisterWindowMessage("PenLinkTestNotify");
    window = win::CreateWindow("PenLinkTestWindow", "", [this](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) {
      if (msg != message) return win::LRESULT(0);
      auto* r = reinterpret_cast<BasicAPPenData*>(l);
      seen.push_back({int(w), r->getEventType(), r->getPenName(), r->getPageAddress(), r->getMacAddress(),
                      r->getHardwareVersion(), r->getSoftwareVersion(), r->getX(), r->getY(), r->getPressure(),
                      r->getDeviceKind(), r->getMemoryPercent(), r->getTime()});
      return win::LRESULT(0);
    });
    ASSERT_NE(window, 0u);
  }
  void TearDown() override { win::DestroyWindow(window); }

  PenLink link;
  win::UINT message = 0;
  win::HWND window = 0;
  std::vector<Seen> seen;
};

TEST_F(PenLinkDelivery, HandlerAndWindowEachGetTheEventOnlyWhenSet) {
  struct Row {
    bool handler, window;
  };
  for (Row r : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
    EventRecorder::instance().clear();
    seen.clear();
    link.setPenCoordinateEventHandlerAP(r.handler ? EventRecorder::onCoordinate : nullptr);
    link.setNotifyWindow(r.window ? window : 0, message);
    link.deliverCoordinate(1234, "BP2-1", "1.2.3.4", 10, 20, 1023);
    EXPECT_EQ(EventRecorder::instance().events().size(), r.handler ? 1u : 0u);
    ASSERT_EQ(seen.size(), r.window ? 1u : 0u);
    if (r.window) {
      EXPECT_EQ(seen[0].wParam, petCoordinate);
      EXPECT_EQ(seen[0].type, petCoordinate);
      EXPECT_EQ(seen[0].pen, "BP2-1");
      EXPECT_EQ(seen[0].page, "1.2.3.4");
      EXPECT_EQ(seen[0].x, 10);
      EXPECT_EQ(seen[0].y, 20);
      EXPECT_EQ(seen[0].pressure, 1023);
      EXPECT_EQ(seen[0].kind, kApDeviceKind);
      EXPECT_EQ(seen[0].time, 1234);
    }
  }
}

TEST_F(PenLinkDelivery, InformationTurnsTheMemoryValueOfBp1Pens) {
  EventRecorder::attach(link);
  link.setNotifyWindow(window, message);
  link.deliverInfo(1, "BP1-7", "AA:BB", 90, 30, 100, "1.0.0", "2.0.0");
  link.deliverInfo(2, "BP2-7", "AA:BB", 90, 30, 100, "1.0.0", "2.0.0");
  auto events = EventRecorder::instance().events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].memoryPercent, 70);
  EXPECT_EQ(events[1].memoryPercent, 30);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].memoryPercent, 70);
  EXPECT_EQ(seen[0].mac, "AA:BB");
  EXPECT_EQ(seen[0].hw, "1.0.0");
  EXPECT_EQ(seen[0].sw, "2.0.0");
  EXPECT_EQ(seen[1].memoryPercent, 30);
}

TEST_F(PenLinkDelivery, OtherEventsLeaveTheFieldsOfOthersEmpty) {
  link.setNotifyWindow(window, message);
  link.deliverPenEvent(petPenUp, 5, "BP2-1");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, petPenUp);
  EXPECT_EQ(seen[0].page, "");
  EXPECT_EQ(seen[0].mac, "");
  EXPECT_EQ(seen[0].x, 0);
}

TEST(PenLinkCommands, PenCommandsBeforeAStartDoNothing) {
  PenLink link;
  link.getPenInfo("BP2-1");
  link.clearPenMemory(nullptr);
  link.beginGetPenData("BP2-1");
  link.setPenRTC("BP2-1", 0);
  link.getPenRTC("BP2-1");
  link.stopPenAP();  // not started: nothing to stop
  EXPECT_TRUE(link.registry().empty());
}

TEST(ApLogFile, AFileOfTheStartIsMadeInTheStateFolderAndOnlyTheNewestAreKept) {
  platform::testing::TestFolder state("ap_log_state");
  platform::testing::ScopedEnv env;
  env.set("XDG_STATE_HOME", state.path().string());
  // Logs of earlier starts, and a file of the person's own that is no log.
  const std::string folder = platform::folders::state() + "/" + kApLogFolderName;
  std::filesystem::create_directories(folder);
  std::vector<std::string> earlier;
  for (int day = 1; day <= 12; ++day) {
    char name[40];
    std::snprintf(name, sizeof name, "ap_2020-01-%02d_08-00.txt", day);
    earlier.push_back(name);
    std::ofstream(folder + "/" + name) << "old\n";
  }
  std::ofstream(folder + "/notes.txt") << "mine\n";
  closeApLog();
  PenLink link;  // opens the process's log
  const std::regex name(R"(ap_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}\.txt)");
  std::vector<std::string> logs;
  for (auto& entry : std::filesystem::directory_iterator(folder))
    if (std::regex_match(entry.path().filename().string(), name)) logs.push_back(entry.path().filename().string());
  std::sort(logs.begin(), logs.end());
  ASSERT_EQ(logs.size(), kApLogFilesKept) << folder;
  EXPECT_EQ(logs.front(), earlier[12 - (kApLogFilesKept - 1)]) << "the oldest went";
  EXPECT_NE(logs.back().rfind("ap_2020-", 0), 0u) << "the start's own file is there";
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt")) << "only logs are pruned";
  closeApLog();  // the next test's link opens the log where its folders are
}

// The shared library as a host loads it: every export by name, factory and destroy.
TEST(ApLibraryExports, EveryExportResolvesAndDestroyClearsThePointer) {
  const char* path = QUILLET_AP_LIBRARY;
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"getDigitalPenAPInstance", "destoryDigitalPenAP", "startPenAP", "stopPenAP", "setPenConnectEventHandlerAP",
        "setPenDisonnectEventHandlerAP", "setPenUpEventHandlerAP", "setPenDownEventHandlerAP",
        "setPenCoordinateEventHandlerAP", "setPenInfoEventHandlerAP", "getPenInfo", "clearPenMemory",
        "beginGetPenData", "setPenRTC", "getPenRTC", "setPenRtcEventHandlerAP"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "openApLog"), nullptr);  // nothing else is visible
  auto create = reinterpret_cast<DigitalPenAP* (*)()>(dlsym(lib, "getDigitalPenAPInstance"));
  auto destroy = reinterpret_cast<void (*)(DigitalPenAP**)>(dlsym(lib, "destoryDigitalPenAP"));
  auto getInfo = reinterpret_cast<void (*)(DigitalPenAP*, const char*)>(dlsym(lib, "getPenInfo"));
  DigitalPenAP* pen = create();
  ASSERT_NE(pen, nullptr);
  getInfo(pen, "nobody");
  destroy(&pen);
  EXPECT_EQ(pen, nullptr);
  destroy(&pen);  // a null pointer: nothing happens
  destroy(nullptr);
  // Left loaded, as hosts do: its process-wide state lives until the process ends.
}

// A pen object whose operations throw, to see the exports' guard from the host's side.
struct ThrowingPenAP : DigitalPenAP {
  int startPenAP() override { throw std::runtime_error("start failed inside"); }
  void stopPenAP() override {}
  void setNotifyWindow(PenNotifyWindow, unsigned int) override {}
  void setPenConnectEventHandlerAP(PenEventHandler) override {}
  void setPenDisonnectEventHandlerAP(PenEventHandler) override {}
  void setPenUpEventHandlerAP(PenEventHandler) override {}
  void setPenDownEventHandlerAP(PenEventHandler) override {}
  void setPenCoordinateEventHandlerAP(PenCoordinateEventHandler) override {}
  void setPenInfoEventHandlerAP(PenInfoEventHandlerAP) override {}
  void getPenInfo(const char*) override { throw 7; }
  void clearPenMemory(const char*) override {}
  void beginGetPenData(const char*) override {}
  void setPenRTC(const char*, int64_t) override {}
  void getPenRTC(const char*) override {}
  void setPenRtcEventHandlerAP(PenRtcEventHandlerAP) override {}
};

TEST(ApLibraryExports, ExportWhoseBodyThrowsAnswersItsFailureAndLogsIt) {
  platform::testing::TestFolder data("ap_export_guard");
  platform::testing::ScopedEnv env;
  env.set("XDG_STATE_HOME", data.path().string());
  // Unloaded below only to have its log written out: what its start-up keeps for the life of
  // the process is then no longer reachable, which is no leak of this test.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  void* lib = dlopen(QUILLET_AP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  ASSERT_NE(lib, nullptr) << dlerror();
  auto start = reinterpret_cast<int (*)(DigitalPenAP*)>(dlsym(lib, "startPenAP"));
  auto getInfo = reinterpret_cast<void (*)(DigitalPenAP*, const char*)>(dlsym(lib, "getPenInfo"));
  ThrowingPenAP pen;
  EXPECT_EQ(start(&pen), -4);
  getInfo(&pen, "BP2-1");  // returns: nothing crosses into the host
  ASSERT_EQ(dlclose(lib), 0);  // the log is written out when the library goes

  std::string all;
  for (auto& entry : std::filesystem::directory_iterator(platform::folders::state() + "/QuilletPenAP")) {
    std::ifstream in(entry.path());
    all.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(all.find("[startPenAP] exception: start failed inside"), std::string::npos) << all;
  EXPECT_NE(all.find("[getPenInfo] exception: unknown exception"), std::string::npos) << all;
}

}  // namespace
}  // namespace quillet::ap
