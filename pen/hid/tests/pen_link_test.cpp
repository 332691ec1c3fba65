// QuilletPen against the fake receiver library: the library is looked for in the fake's
// folder, and the tests drive the fake through its control functions.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "pen/digital_pen_hid.h"
#include "pen_link.h"
#include "platform/folders.h"
#include "platform/win/windows.h"
#include "platform/win_testing/runtime_fixture.h"
#include "receiver_api.h"

namespace quillet::hid {
namespace {

namespace win = platform::win;

struct Event {
  int type;
  std::string pen, text, text2, text3, model;
  int kind = 0, x = 0, y = 0, pressure = 0, value = 0, value2 = 0;
  std::int64_t time = 0;
};

std::mutex eventsMutex;
std::vector<Event> events;

void add(Event e) {
  std::lock_guard g(eventsMutex);
  events.push_back(std::move(e));
}
std::vector<Event> taken() {
  std::lock_guard g(eventsMutex);
  return events;
}
std::vector<int> types() {
  std::vector<int> t;
  for (auto& e : taken()) t.push_back(e.type);
  return t;
}

void onConnect(int64_t t, const char* p, int k) { add({petConnect, p, "", "", "", "", k, 0, 0, 0, 0, 0, t}); }
void onDisconnect(int64_t t, const char* p, int k) { add({petDisconnect, p, "", "", "", "", k, 0, 0, 0, 0, 0, t}); }
void onUp(int64_t t, const char* p, int k) { add({petPenUp, p, "", "", "", "", k, 0, 0, 0, 0, 0, t}); }
void onDown(int64_t t, const char* p, int k) { add({petPenDown, p, "", "", "", "", k, 0, 0, 0, 0, 0, t}); }
void onWarning(int64_t t, const char* p, int k) { add({petBatteryWarning, p, "", "", "", "", k, 0, 0, 0, 0, 0, t}); }
void onPoint(int64_t t, const char* p, int k, const char* page, int x, int y, int pressure) {
  add({petCoordinate, p, page, "", "", "", k, x, y, pressure, 0, 0, t});
}
void onNewPage(int64_t t, const char* p, int k, const char* page) {
  add({petNewPage, p, page, "", "", "", k, 0, 0, 0, 0, 0, t});
}
void onInfo(int64_t t, const char* p, int k, const char* model, const char* a, const char* b, const char* c, int v,
            int v2) {
  add({petPenInfo, p, a, b, c, model, k, 0, 0, 0, v, v2, t});
}
void onBattery(int64_t t, const char* p, int k, int v) { add({petBatteryCapacity, p, "", "", "", "", k, 0, 0, 0, v, 0, t}); }
void onMemory(int64_t t, const char* p, int k, int v) { add({petMemoryFillLevel, p, "", "", "", "", k, 0, 0, 0, v, 0, t}); }

// The fake receiver's control functions.
struct Fake {
  Fake() {
    lib = dlopen(PEN_RECEIVER_FAKE_DIR "/libQuilletPenInter.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    reset = sym<void (*)()>("fakeReceiverReset");
    setStartResult = sym<void (*)(int)>("fakeReceiverSetStartResult");
    setPen = sym<void (*)(const char*, const char*)>("fakeReceiverSetPen");
    setBatteryStore = sym<void (*)(int, int)>("fakeReceiverSetBatteryStore");
    connect = sym<void (*)(const char*, int)>("fakeReceiverConnect");
    penDown = sym<void (*)(const char*)>("fakeReceiverPenDown");
    penUp = sym<void (*)(const char*)>("fakeReceiverPenUp");
    disconnect = sym<void (*)(const char*)>("fakeReceiverDisconnect");
    coordinate = sym<void (*)(const char*, const char*, int, int, int)>("fakeReceiverCoordinate");
    batteryWarning = sym<void (*)(const char*)>("fakeReceiverBatteryWarning");
    penDownNow = sym<void (*)(const char*)>("fakeReceiverPenDownNow");
    flush = sym<void (*)()>("fakeReceiverFlush");
    calls = sym<const char* (*)()>("fakeReceiverCalls");
    answerQueries = sym<void (*)(int)>("fakeReceiverAnswerQueries");
    batteryStoreReply = sym<void (*)(const char*, int, int)>("fakeReceiverBatteryStoreReply");
  }
  template <class F>
  F sym(const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
  }
  void* lib = nullptr;
  void (*reset)(), (*setStartResult)(int), (*setPen)(const char*, const char*), (*setBatteryStore)(int, int);
  void (*connect)(const char*, int), (*penDown)(const char*), (*penUp)(const char*), (*disconnect)(const char*);
  void (*coordinate)(const char*, const char*, int, int, int), (*batteryWarning)(const char*);
  void (*penDownNow)(const char*), (*flush)();
  const char* (*calls)();
  void (*answerQueries)(int), (*batteryStoreReply)(const char*, int, int);
};

class QuilletPenTest : public ::testing::Test {
 protected:
  QuilletPenTest() {
    setReceiverFolderForTests(PEN_RECEIVER_FAKE_DIR);
    fake.reset();
    std::lock_guard g(eventsMutex);
    events.clear();
  }
  ~QuilletPenTest() override {
    link.reset();
    fake.reset();
    setReceiverFolderForTests("");
  }
  // A started library with every handler set.
  PenLink& started() {
    link = std::make_unique<PenLink>();
    link->setPenConnectEventHandler(onConnect);
    link->setPenDisonnectEventHandler(onDisconnect);
    link->setPenUpEventHandler(onUp);
    link->setPenDownEventHandler(onDown);
    link->setPenCoordinateEventHandler(onPoint);
    link->setPenNewPageEventHandler(onNewPage);
    link->setPenInfoEventHandler(onInfo);
    link->setPenBatteryWarningEventHandler(onWarning);
    link->setPenBatteryCapacityEventHandler(onBattery);
    link->setPenMemoryFillLevelEventHandler(onMemory);
    EXPECT_EQ(link->startPen(), 0);
    return *link;
  }
  std::string calls() { return fake.calls(); }

  Fake fake;
  std::unique_ptr<PenLink> link;
};

TEST_F(QuilletPenTest, StartLoadsTheReceiverFromTheLibraryFolder) {
  ASSERT_NE(fake.lib, nullptr);
  std::string empty = platform::folders::temp() + "/no-receiver-XXXXXX";
  ASSERT_NE(::mkdtemp(empty.data()), nullptr);
  unloadReceiverApiForTests();
  setReceiverFolderForTests(empty);
  PenLink missing;
  EXPECT_EQ(missing.startPen(), -1);
  setReceiverFolderForTests(PEN_RECEIVER_FAKE_DIR);
  EXPECT_EQ(missing.startPen(), 0);  // the next use tries again
  EXPECT_EQ(missing.startPen(), 0);
  EXPECT_EQ(calls(), "upstart\nupApiRegisterPenEvent\n");
  missing.stopPen();
  fake.setStartResult(5);
  PenLink refused;
  EXPECT_EQ(refused.startPen(), -8);
}

TEST_F(QuilletPenTest, PenInformationGivesConnectThenInformation) {
  PenLink& pen = started();
  (void)pen;
  fake.setPen("UP-1", "TD-S1?");
  fake.connect("UP-1", 42);
  fake.flush();
  auto e = taken();
  ASSERT_EQ(types(), (std::vector<int>{petConnect, petPenInfo}));
  EXPECT_EQ(e[0].pen, "UP-1");
  EXPECT_EQ(e[0].kind, 3);
  EXPECT_EQ(e[0].time, 1'700'000'000'000);
  EXPECT_EQ(e[1].model, "TD-S1");  // the trailing question mark is dropped
  EXPECT_EQ(e[1].text, "long text");
  EXPECT_EQ(e[1].text2, "B-9");
  EXPECT_EQ(e[1].text3, "A-9");
  EXPECT_EQ(e[1].value, 42);
  EXPECT_EQ(e[1].value2, 7);
}

TEST_F(QuilletPenTest, PenOfAForeignModelIsHeardOnceAndThenIgnored) {
  PenLink& pen = started();
  fake.setPen("XY-1", "ZZ-9");
  fake.connect("XY-1", 0);
  fake.penDown("XY-1");
  fake.coordinate("XY-1", "1.2.3.4", 1, 2, 3);
  fake.penUp("XY-1");
  fake.disconnect("XY-1");
  fake.batteryWarning("XY-1");
  fake.flush();
  EXPECT_EQ(types(), (std::vector<int>{petConnect, petPenInfo, petBatteryWarning}));
  pen.setHoverMode(1, "XY-1");
  pen.clearMemory("XY-1");
  pen.getBatteryCapacity("XY-1");
  pen.getMemoryFillLevel("XY-1");
  EXPECT_EQ(calls(), "upstart\nupApiRegisterPenEvent\nupGetPenInfo XY-1\n");  // no command was sent
  fake.setPen("UP-2", "PEN-UP-7");  // "UP" anywhere in the model is served
  fake.connect("UP-2", 0);
  fake.penDown("UP-2");
  fake.flush();
  EXPECT_EQ(types().back(), petPenDown);
}

TEST_F(QuilletPenTest, NewPageComesBeforeTheFirstCoordinateOfAPage) {
  started();
  fake.coordinate("UP-1", "1.2.3.4", 1, 1, 0x1FF);
  fake.coordinate("UP-1", "1.2.3.4", 2, 2, 0);
  fake.coordinate("UP-1", "1.2.3.5", 3, 3, 0);
  fake.coordinate("UP-2", "1.2.3.5", 4, 4, 0);  // same page, another pen: no new page
  fake.coordinate("UP-1", "", 5, 5, 0);         // no page: dropped
  fake.flush();
  EXPECT_EQ(types(), (std::vector<int>{petNewPage, petCoordinate, petCoordinate, petNewPage, petCoordinate,
                                       petCoordinate}));
  auto e = taken();
  EXPECT_EQ(e[0].text, "1.2.3.4");
  EXPECT_EQ(e[1].pressure, 0x1FF);  // the handler gets the whole value
  EXPECT_EQ(e[3].text, "1.2.3.5");
}

TEST_F(QuilletPenTest, BatteryAndMemoryAnswersAreMatchedToTheirQuestions) {
  PenLink& pen = started();
  fake.setBatteryStore(64, 30);
  pen.getMemoryFillLevel("UP-1");
  pen.getBatteryCapacity("UP-1");
  pen.getBatteryCapacity("UP-2");
  fake.flush();
  auto e = taken();
  ASSERT_EQ(types(), (std::vector<int>{petMemoryFillLevel, petBatteryCapacity, petBatteryCapacity}));
  EXPECT_EQ(e[0].value, 70);
  EXPECT_EQ(e[1].value, 64);
  EXPECT_EQ(e[2].pen, "UP-2");
}

// One answer carries both values: it answers every question still open for the pen, so a
// question left unanswered never shifts the later answers.
TEST_F(QuilletPenTest, AnAnswerAnswersEveryOpenQuestionOfItsPenOnce) {
  PenLink& pen = started();
  fake.answerQueries(0);
  pen.getBatteryCapacity("UP-1");  // never answered
  pen.getBatteryCapacity("UP-1");  // asked again: still one question
  fake.answerQueries(1);
  fake.setBatteryStore(64, 30);
  pen.getMemoryFillLevel("UP-1");
  fake.flush();
  ASSERT_EQ(types(), (std::vector<int>{petBatteryCapacity, petMemoryFillLevel}));
  EXPECT_EQ(taken()[0].value, 64);
  EXPECT_EQ(taken()[1].value, 70);
  fake.batteryStoreReply("UP-1", 10, 10);  // nobody asks any more
  fake.flush();
  fake.setBatteryStore(55, 20);
  pen.getBatteryCapacity("UP-1");
  fake.flush();
  ASSERT_EQ(types(), (std::vector<int>{petBatteryCapacity, petMemoryFillLevel, petBatteryCapacity}));
  EXPECT_EQ(taken()[2].value, 55);  // the answer to this question, not to an earlier one
}

TEST_F(QuilletPenTest, PenWithALongIdGetsItsAnswersUnderTheCutId) {
  PenLink& pen = started();
  const std::string id = "UP-" + std::string(50, '7');  // the answer carries 39 bytes of it
  pen.getMemoryFillLevel(id.c_str());
  fake.flush();
  ASSERT_EQ(types(), std::vector<int>{petMemoryFillLevel});
  EXPECT_EQ(taken()[0].pen, id.substr(0, 39));
  EXPECT_EQ(taken()[0].value, 70);
}

TEST_F(QuilletPenTest, DisconnectDropsThePensOpenQuestions) {
  PenLink& pen = started();
  fake.answerQueries(0);
  pen.getBatteryCapacity("UP-1");
  pen.getMemoryFillLevel("UP-2");
  fake.disconnect("UP-1");
  fake.batteryStoreReply("UP-1", 40, 30);
  fake.batteryStoreReply("UP-2", 40, 30);
  fake.flush();
  ASSERT_EQ(types(), (std::vector<int>{petDisconnect, petMemoryFillLevel}));
  EXPECT_EQ(taken()[1].pen, "UP-2");
}

TEST_F(QuilletPenTest, HoverCommands) {
  PenLink& pen = started();
  pen.disableHoverMode("BP-1");
  pen.disableHoverMode("UP-2");
  pen.disableHoverMode("XP-3");
  pen.setHoverMode(0x100, "BP-4");  // only the low byte counts
  pen.setHoverMode(0x01, "BP-5");
  pen.clearMemory("BP-6");
  EXPECT_EQ(calls(),
            "upstart\nupApiRegisterPenEvent\nupSetPenHoverMode BP-1 0\nupSetPenHoverMode UP-2 0\n"
            "upSetPenHoverMode BP-4 0\nupSetPenHoverMode BP-5 -1\nupClearOfflineData BP-6\n");
}

TEST_F(QuilletPenTest, NoEventReachesTheObjectAfterItStopped) {
  PenLink& pen = started();
  fake.penDownNow("UP-1");
  EXPECT_EQ(types(), std::vector<int>{petPenDown});
  pen.stopPen();
  fake.penDownNow("UP-1");  // a receiver that calls late
  link.reset();
  fake.penDownNow("UP-1");
  EXPECT_EQ(types(), std::vector<int>{petPenDown});
}

class QuilletPenWindow : public win::testing::FreshRuntime {};

TEST_F(QuilletPenWindow, WindowGetsTheRecordOfEachEvent) {
  setReceiverFolderForTests(PEN_RECEIVER_FAKE_DIR);
  Fake fake;
  fake.reset();
  std::vector<std::tuple<int, std::string, int>> seen;  // type, page, pressure
  auto message = win::RegisterWindowMessage("QuilletPenTestNotify");
  auto window = win::CreateWindow("QuilletPenTestWindow", "", [&](win::HWND, win::UINT m, win::WPARAM, win::LPARAM l) {
    if (m == message) {
      auto* r = reinterpret_cast<BasicPenData*>(l);
      seen.emplace_back(r->getEventType(), r->getPageAddress(), r->getPressure());
    }
    return win::LRESULT(0);
  });
  PenLink pen;
  pen.setNotifyWindow(window, message);
  ASSERT_EQ(pen.startPen(), 0);
  fake.coordinate("UP-1", "7.7.7.7", 1, 1, 0x1FF);
  // The receiver's thread waits in SendMessage until this thread runs the message.
  while (seen.size() < 2) win::PumpMessages();
  fake.flush();
  EXPECT_EQ(seen[0], std::make_tuple(int(petNewPage), std::string("7.7.7.7"), 0));
  EXPECT_EQ(seen[1], std::make_tuple(int(petCoordinate), std::string("7.7.7.7"), 0xFF));
  pen.stopPen();
  win::DestroyWindow(window);
  fake.reset();
  setReceiverFolderForTests("");
}

// The shared library as a host loads it.
TEST(QuilletPenExports, EveryExportResolves) {
  void* lib = dlopen(QUILLET_PEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"getDigitalPenHIDInstance", "destoryDigitalPenHID", "startPen", "stopPen", "setPenConnectEventHandler",
        "setPenDisonnectEventHandler", "setPenUpEventHandler", "setPenDownEventHandler",
        "setPenCoordinateEventHandler", "setPenErrorEventHandler", "setPenBatteryWarningEventHandler",
        "setPenInfoEventHandler", "setPenNewPageEventHandler", "setHoverMode", "clearMemory", "getMemoryFillLevel",
        "getBatteryCapacity", "setPenBatteryCapacityEventHandler", "setPenMemoryFillLevelEventHandler"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  auto create = reinterpret_cast<DigitalPenHID* (*)()>(dlsym(lib, "getDigitalPenHIDInstance"));
  auto destroy = reinterpret_cast<void (*)(DigitalPenHID**)>(dlsym(lib, "destoryDigitalPenHID"));
  DigitalPenHID* pen = create();
  ASSERT_NE(pen, nullptr);
  destroy(&pen);
  EXPECT_EQ(pen, nullptr);
  destroy(&pen);
}

// A pen object whose start throws, to see the exports' guard from the host's side.
struct ThrowingPenHID : DigitalPenHID {
  int startPen() override { throw std::runtime_error("receiver start failed inside"); }
  void stopPen() override {}
  void setNotifyWindow(PenNotifyWindow, unsigned int) override {}
  void setPenConnectEventHandler(PenEventHandler) override {}
  void setPenDisonnectEventHandler(PenEventHandler) override {}
  void setPenUpEventHandler(PenEventHandler) override {}
  void setPenDownEventHandler(PenEventHandler) override {}
  void setPenCoordinateEventHandler(PenCoordinateEventHandler) override {}
  void setPenErrorEventHandler(void*) override {}
  void setPenBatteryWarningEventHandler(PenEventHandler) override {}
  void setPenInfoEventHandler(PenInfoEventHandler) override {}
  void setPenNewPageEventHandler(PenNewPageEventHandler) override {}
  void setHoverMode(int, const char*) override { throw std::logic_error("hover refused"); }
  void clearMemory(const char*) override {}
  void getMemoryFillLevel(const char*) override {}
  void getBatteryCapacity(const char*) override {}
  void setPenMemoryFillLevelEventHandler(PenLevelEventHandler) override {}
  void setPenBatteryCapacityEventHandler(PenLevelEventHandler) override {}
  void disableHoverMode(const char*) override {}
};

// The library keeps no log file: what its guard catches is written to the debugger output
// (stderr here), which the test reads back.
TEST(QuilletPenExports, ExportWhoseBodyThrowsAnswersItsFailureAndLogsIt) {
  void* lib = dlopen(QUILLET_PEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto start = reinterpret_cast<int (*)(DigitalPenHID*)>(dlsym(lib, "startPen"));
  auto hover = reinterpret_cast<void (*)(DigitalPenHID*, int, const char*)>(dlsym(lib, "setHoverMode"));
  ThrowingPenHID pen;
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  std::fflush(stderr);
  const int savedErr = ::dup(2);
  ::dup2(::fileno(capture), 2);
  const int started = start(&pen);
  hover(&pen, 1, "UP-1");
  std::fflush(stderr);
  ::dup2(savedErr, 2);
  ::close(savedErr);
  std::rewind(capture);
  std::string err;
  for (int c; (c = std::fgetc(capture)) != EOF;) err += static_cast<char>(c);
  std::fclose(capture);
  EXPECT_EQ(started, -1);
  EXPECT_NE(err.find("startPen: receiver start failed inside"), std::string::npos) << err;
  EXPECT_NE(err.find("setHoverMode: hover refused"), std::string::npos) << err;
}

}  // namespace
}  // namespace quillet::hid
