// Window messages and named objects between real processes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "platform/virtual_clock.h"
#include "platform/win/named_objects.h"
#include "platform/win/windows.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using testing::ChildProcess;

class BetweenProcesses : public testing::FreshRuntime {
 protected:
  // Starts the peer and returns the handle it reports.
  // The lock and socket files of registered programs in the runtime folder.
  std::vector<std::string> processFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(runtimeBase() + "/classroom-tools"))
      if (e.path().filename().string().rfind("p-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
  }
  HWND serve(ChildProcess& peer) {
    auto line = peer.readLine();
    if (!line || line->rfind("ready ", 0) != 0) return 0;
    return static_cast<HWND>(std::stoul(line->substr(6)));
  }
};

const std::string kPeer = WIN_PEER_PATH;

TEST_F(BetweenProcesses, SendReturnsTheReceiversResultAndPostArrives) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{A}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(FindWindow("TPeerForm{A}"), w);
  EXPECT_EQ(GetWindowProcessId(w), peer.pid());
  EXPECT_FALSE(IsOwnWindow(w));
  EXPECT_EQ(SendMessage(w, WM_USER, 20, 2), 42);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, -7), -7) << "negative values travel";
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 5, 6));
  EXPECT_EQ(peer.readLine(), "posted 5 6");
  EXPECT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
  EXPECT_EQ(peer.wait(), 0);
  EXPECT_FALSE(IsWindow(w));
  for (const auto& f : processFiles()) EXPECT_EQ(f.find(".sock"), std::string::npos) << f << ": left by the peer";
}

TEST_F(BetweenProcesses, TwoProgramsSendingToEachOtherDoNotDeadlock) {
  HWND mine = CreateWindow("TTestForm", "", [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
  });
  ChildProcess peer({kPeer, "serve", "TPeerForm{B}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  // The peer's handler sends back to our window while we wait for its answer.
  EXPECT_EQ(SendMessage(w, WM_USER + 1, mine, 5), 51);
}

TEST_F(BetweenProcesses, SendsFromSeveralThreadsEachGetTheirOwnAnswer) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{T}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i)
        if (SendMessage(w, WM_USER, static_cast<WPARAM>(t * 1000 + i), t) != (t * 1000 + i) * 2 + t) ++wrong[t];
      PostMessage(w, WM_USER + 2, static_cast<WPARAM>(t), 0);
    });
  for (auto& s : senders) s.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  std::vector<std::string> posted;
  for (int t = 0; t < 4; ++t) posted.push_back(peer.readLine().value_or(""));
  std::sort(posted.begin(), posted.end());
  EXPECT_EQ(posted, (std::vector<std::string>{"posted 0 0", "posted 1 0", "posted 2 0", "posted 3 0"}));
}

TEST_F(BetweenProcesses, AWindowsLoopAnswersAnotherProgramWhileAnotherThreadWaits) {
  MainLoop loop;
  HWND mine = CreateWindow("TTestForm", "", [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
  });
  ChildProcess peer({kPeer, "serve", "TPeerForm{L}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  std::atomic<LRESULT> answer{-1};
  // The peer's handler sends to our window, whose thread is in its loop, not waiting.
  std::thread sender([&] {
    answer = SendMessage(w, WM_USER + 1, mine, 5);
    loop.post([] {});
  });
  loop.runUntil([&] { return answer != -1; });
  sender.join();
  EXPECT_EQ(answer, 51);
}

// A program of the same user that sends requests and never reads the answers: once its
// connection is full the owner must not wait on it for ever; the connection is dropped after the
// send time-out and the window keeps answering others.
TEST_F(BetweenProcesses, ASenderThatNeverReadsItsAnswersIsDroppedNotWaitedOn) {
  VirtualClock vc;
  ScopedClock use(vc);
  int handled = 0;
  HWND w = CreateWindow("TFlooded", "", [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
    ++handled;
    return static_cast<LRESULT>(wp);
  });
  ASSERT_NE(w, 0u);
  std::string socketName;
  for (const auto& name : processFiles())
    if (name.ends_with(".sock")) socketName = name;
  ASSERT_FALSE(socketName.empty());
  // Reached through a descriptor of the folder: the test folder's path may be too long.
  const int folder = ::open((runtimeBase() + "/classroom-tools").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const std::string socketPath = "/proc/self/fd/" + std::to_string(folder) + "/" + socketName;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
  socketPath.copy(addr.sun_path, socketPath.size());
  const int peer = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  // The wire's request frame: kind 1 (send), window, message, 0, id, wParam, lParam.
  struct Request {
    std::uint32_t kind, window, msg, handled;
    std::uint64_t id;
    std::int64_t wParam, lParam;
  };
  bool dropped = false;
  for (std::uint64_t id = 1; id < 200'000 && !dropped;) {
    for (int burst = 0; burst < 64; ++burst, ++id) {
      const Request r{1, w, WM_USER, 0, id, 1, 0};
      if (::send(peer, &r, sizeof r, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof r)) continue;
      dropped = errno != EAGAIN;
      break;
    }
    PumpMessages();  // runs the requests; their answers pile up unread
  }
  EXPECT_TRUE(dropped) << "the owner never let go of the connection";
  EXPECT_GT(handled, 0);
  EXPECT_GE(nowMs(), kDefaultSendTimeoutMs) << "an answer waited the send time-out before the drop";
  ::close(peer);
  ::close(folder);
  DestroyWindow(w);
}

TEST_F(BetweenProcesses, SendToABusyProgramTimesOut) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{C}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  {
    VirtualClock vc;
    ScopedClock use(vc);
    LRESULT r = -1;
    EXPECT_FALSE(SendMessageTimeout(w, WM_USER + 3, 0, 0, 2000, &r));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(nowMs(), 2000);
  }
  peer.writeLine("go on");
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 1), 3) << "the late answer is dropped, the next one matches";
}

TEST_F(BetweenProcesses, ASendWithdrawnFromABusyProgramNeverRuns) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{W}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(PostMessage(w, WM_USER + 3, 0, 0));
  ASSERT_EQ(peer.readLine(), "waiting");
  // The peer's window thread is held: the message waits in its queue until withdrawn. The
  // grace time only bounds a broken run.
  EXPECT_EQ(SendMessageOrWithdraw(w, WM_USER + 2, 7, 7, 0, 20'000), SendOutcome::Withdrawn);
  peer.writeLine("go on");
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 8, 8));
  EXPECT_EQ(peer.readLine(), "posted 8 8") << "the withdrawn message did not run";
  EXPECT_EQ(SendMessageOrWithdraw(w, WM_USER, 20, 2, 20'000, 0), SendOutcome::Handled);
}

// A program whose handler waits for the answer of a stopped program: a SIGTERM ends the wait
// at once, and the program ends in order (the send alone would wait 10 s).
TEST_F(BetweenProcesses, ASignalEndsAWaitForAStoppedProgramAtOnce) {
  ChildProcess stopped({kPeer, "serve", "TPeerForm{S}"});
  HWND target = serve(stopped);
  ChildProcess sender({kPeer, "serve", "TPeerForm{T}"});
  HWND w = serve(sender);
  ASSERT_NE(target, 0u);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);
  ASSERT_TRUE(PostMessage(w, WM_USER + 5, target, 1));
  ASSERT_EQ(sender.readLine(), "sending");
  ASSERT_EQ(::kill(sender.pid(), SIGTERM), 0);
  // A bound below the send's own 10 s, not a measurement.
  EXPECT_EQ(sender.waitFor(5'000), std::optional<int>(0));
  ::kill(stopped.pid(), SIGCONT);
}

TEST_F(BetweenProcesses, AKilledProgramsWindowsAndObjectsAreGone) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{D}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  ChildProcess mapper({kPeer, "map", "{GUID}{GUID}"});
  ASSERT_EQ(mapper.readLine(), "ready 0");
  ChildProcess locker({kPeer, "mutex", "{GUID}"});
  ASSERT_EQ(locker.readLine(), "ready 0");

  NamedMutex mutex("{GUID}");
  EXPECT_FALSE(mutex.lock(0));
  auto m = NamedMapping::createOrOpen("{GUID}{GUID}", 16);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->existed());
  m.reset();

  EXPECT_EQ(SendMessage(w, WM_USER, 1, 1), 3) << "connected to the peer before it dies";
  MoveWindow(w, 10, 10, 100, 100);
  ShowWindow(w, SW_SHOWNORMAL);
  ASSERT_EQ(ShownWindowsAt({50, 50}).size(), 1u);
  peer.kill();
  mapper.kill();
  locker.kill();
  EXPECT_TRUE(ShownWindowsAt({50, 50}).empty()) << "a hit test finds no window of a dead program";
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(FindWindow("TPeerForm{D}"), 0u);
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 1), 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 1, 1));
  EXPECT_TRUE(mutex.lock(0)) << "the kernel released the dead owner's lock";
  m = NamedMapping::createOrOpen("{GUID}{GUID}", 16);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->existed()) << "a dead program's mapping is not taken for a running one";
  EXPECT_EQ(static_cast<unsigned char*>(m->data())[0], 0) << "a new mapping starts zero-filled";

  HWND mine = CreateWindow("TPeerForm{D}", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_NE(mine, w) << "the dead window's handle is not handed out again";
  EXPECT_EQ(processFiles().size(), 2u) << "only our own lock and socket are left";
}

TEST_F(BetweenProcesses, AProgramDyingWhileHandlingASendEndsTheWait) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{K}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  std::thread killer([&] {
    EXPECT_EQ(peer.readLine(), "waiting");
    peer.kill();
  });
  EXPECT_EQ(SendMessageOrWithdraw(w, WM_USER + 3, 0, 0, kInfinite, 0), SendOutcome::NotHandled);
  killer.join();
}

TEST_F(BetweenProcesses, ConnectionsToEndedProgramsAreClosed) {
  auto openFds = [] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  ChildProcess staying({kPeer, "serve", "TPeerForm{S}"});
  HWND s = serve(staying);
  ASSERT_NE(s, 0u);
  {
    ChildProcess ending({kPeer, "serve", "TPeerForm{G}"});
    HWND g = serve(ending);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(SendMessage(g, WM_USER, 1, 1), 3);
  }  // killed here
  std::size_t before = openFds();
  EXPECT_EQ(SendMessage(s, WM_USER, 2, 1), 5);
  EXPECT_EQ(openFds(), before) << "the new connection replaces the dead one";
}

TEST_F(BetweenProcesses, ASendInAnotherRuntimeFolderReachesTheWindowOfThatFolder) {
  HWND first = 0;
  {
    ChildProcess ending({kPeer, "serve", "TPeerForm{R}"});
    first = serve(ending);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(SendMessage(first, WM_USER, 1, 1), 3);
  }  // killed here
  // A new folder's registry hands out the same first handle, to another program.
  platform::testing::TestFolder other("win-other");
  platform::testing::ScopedEnv env;
  env.set("XDG_RUNTIME_DIR", other.path().string());
  ChildProcess peer({kPeer, "serve", "TPeerForm{R}"});
  HWND w = serve(peer);
  ASSERT_EQ(w, first);
  EXPECT_EQ(SendMessage(w, WM_USER, 20, 2), 42);
}

TEST_F(BetweenProcesses, AHandleOfAnotherFolderNamesTheWindowOfTheCurrentFolderNotOursOfTheEarlierOne) {
  std::atomic<int> reachedMine{0};
  HWND mine = CreateWindow("TTestForm", "", [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_USER || msg == WM_USER + 2) ++reachedMine;
    return 0;
  });
  ASSERT_NE(mine, 0u);
  platform::testing::TestFolder other("win-other");
  platform::testing::ScopedEnv env;
  env.set("XDG_RUNTIME_DIR", other.path().string());
  ChildProcess peer({kPeer, "serve", "TPeerForm{H}"});
  HWND w = serve(peer);
  ASSERT_EQ(w, mine) << "the new folder's registry hands out our window's handle again";
  EXPECT_FALSE(IsOwnWindow(w));
  EXPECT_EQ(SendMessage(w, WM_USER, 20, 2), 42);
  LRESULT fromAnotherThread = 0;
  std::thread([&] { SendMessageTimeout(w, WM_USER, 1, 1, kDefaultSendTimeoutMs, &fromAnotherThread); }).join();
  EXPECT_EQ(fromAnotherThread, 3);
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 7, 8));
  EXPECT_EQ(peer.readLine(), "posted 7 8");
  EXPECT_FALSE(DestroyWindow(w)) << "the peer's window is not ours to destroy";
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 1), 3);
  PumpMessages();
  EXPECT_EQ(reachedMine, 0);
}

TEST_F(BetweenProcesses, OurWindowOfAnEarlierFolderIsReachedWhenTheProcessIsBackThere) {
  HWND mine = CreateWindow("TTestForm", "", [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
  });
  ASSERT_NE(mine, 0u);
  {
    platform::testing::TestFolder other("win-other");
    platform::testing::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", other.path().string());
    EXPECT_FALSE(IsWindow(mine));
    EXPECT_FALSE(IsOwnWindow(mine));
    EXPECT_EQ(SendMessage(mine, WM_USER, 4, 0), 0);
    EXPECT_FALSE(DestroyWindow(mine));
  }
  EXPECT_TRUE(IsOwnWindow(mine));
  EXPECT_EQ(SendMessage(mine, WM_USER, 4, 0), 40);
  EXPECT_TRUE(DestroyWindow(mine));
  EXPECT_FALSE(IsOwnWindow(mine));
  EXPECT_FALSE(IsWindow(mine));
}

TEST_F(BetweenProcesses, AnAnswerOnArrivalIsOfItsFoldersWindow) {
  HWND earlier = CreateWindow("TTestForm", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_NE(earlier, 0u);
  SetArrivalAnswer(earlier, WM_USER, [](WPARAM, LPARAM) -> LRESULT { return 99; });
  {
    platform::testing::TestFolder other("win-other");
    platform::testing::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", other.path().string());
    HWND mine = CreateWindow("TTestForm", "", [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
      return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
    });
    ASSERT_EQ(mine, earlier) << "the new folder's registry hands out the same handle";
    EXPECT_EQ(SendMessage(mine, WM_USER, 4, 0), 40) << "its own handler answers";
    EXPECT_TRUE(DestroyWindow(mine));
  }
  EXPECT_EQ(SendMessage(earlier, WM_USER, 4, 0), 99) << "the earlier window keeps its answer";
  EXPECT_TRUE(DestroyWindow(earlier));
}

TEST_F(BetweenProcesses, APostGoesToTheWindowOfTheFolderItWasPostedIn) {
  std::vector<WPARAM> earlierGot, laterGot;
  HWND earlier = CreateWindow("TTestForm", "", [&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg == WM_USER + 2) earlierGot.push_back(wp);
    return 0;
  });
  ASSERT_NE(earlier, 0u);
  ASSERT_TRUE(PostMessage(earlier, WM_USER + 2, 7, 0));
  {
    platform::testing::TestFolder other("win-other");
    platform::testing::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", other.path().string());
    HWND later = CreateWindow("TTestForm", "", [&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
      if (msg == WM_USER + 2) laterGot.push_back(wp);
      return 0;
    });
    ASSERT_EQ(later, earlier) << "the new folder's registry hands out the same handle";
    PumpMessages();
    EXPECT_TRUE(laterGot.empty()) << "the post was not made to this folder's window";
    EXPECT_TRUE(DestroyWindow(later));
  }
  EXPECT_EQ(earlierGot, std::vector<WPARAM>{7});
  EXPECT_TRUE(DestroyWindow(earlier));
}

// Another program linked to us while we were in one folder keeps writing on that link after we
// moved to another, whose registry gave one of our windows there the same handle: its send and
// its post reach the window of the folder whose socket it linked to.
TEST_F(BetweenProcesses, AProgramLinkedInAnEarlierFolderReachesThatFoldersWindow) {
  MainLoop loop;
  std::vector<WPARAM> earlierGot, laterGot;
  HWND earlier = CreateWindow("TTestForm", "", [&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg == WM_USER + 2) earlierGot.push_back(wp);
    return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
  });
  ASSERT_NE(earlier, 0u);
  ChildProcess peer({kPeer, "serve", "TPeerForm{P}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(SendMessage(w, WM_USER + 1, earlier, 4), 41) << "the peer linked to us and reached our window";
  ASSERT_TRUE(PostMessage(w, WM_USER + 6, earlier, 5));
  ASSERT_EQ(peer.readLine(), "waiting");

  platform::testing::TestFolder other("win-other");
  platform::testing::ScopedEnv env;
  env.set("XDG_RUNTIME_DIR", other.path().string());
  HWND later = CreateWindow("TTestForm", "", [&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg == WM_USER + 2) laterGot.push_back(wp);
    return msg == WM_USER ? static_cast<LRESULT>(wp) * 100 : 0;
  });
  ASSERT_EQ(later, earlier) << "the new folder's registry hands out the same handle";

  std::atomic<bool> sent{false};
  std::string said;
  std::thread reader([&] {
    peer.writeLine("go on");
    for (auto line = peer.readLine(); line; line = peer.readLine())
      if (line->rfind("sent ", 0) == 0) {
        said = *line;
        break;
      }
    sent = true;
    loop.post([] {});
  });
  loop.runUntil([&] { return sent && !earlierGot.empty(); }, 20'000);
  reader.join();
  EXPECT_EQ(said, "sent 50") << "the earlier folder's window answered";
  EXPECT_EQ(earlierGot, std::vector<WPARAM>{5});
  EXPECT_TRUE(laterGot.empty());
  EXPECT_TRUE(DestroyWindow(later));
}

// A logout and a login: the runtime folder goes with the registry, and another program makes
// them anew. The process takes up the new registry: the window it had is gone from its view,
// the program finds the window the process makes from then on, and the process finds the
// program's.
TEST_F(BetweenProcesses, ARegistryMadeAnewInTheSameFolderIsTheOneUsed) {
  HWND mine = 0;
  {
    VirtualClock vc;
    ScopedClock use(vc);
    const HWND before = CreateWindow("TTestForm", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(before, 0u);
    const std::filesystem::path folder = runtimeBase() + "/classroom-tools";
    ASSERT_TRUE(std::filesystem::remove_all(folder) > 0);
    // As the first program after the login finds them: a private folder and an empty file.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const int file = ::open((folder / "windows").c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    vc.advance(kRegistryRecheckMs);
    EXPECT_FALSE(IsWindow(before)) << "the new registry has no window";
    mine = CreateWindow("TTestForm", "", [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
      return msg == WM_USER ? static_cast<LRESULT>(wp) * 10 : 0;
    });
    ASSERT_NE(mine, 0u);
  }
  ChildProcess peer({kPeer, "serve", "TPeerForm{N}"});
  HWND w = serve(peer);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(FindWindow("TPeerForm{N}"), w);
  EXPECT_EQ(SendMessage(w, WM_USER, 20, 2), 42);
  EXPECT_EQ(SendMessage(w, WM_USER + 1, mine, 4), 41) << "the program reaches our window";
  EXPECT_TRUE(DestroyWindow(mine));
}

TEST_F(BetweenProcesses, RuntimeFilesArePrivateToTheUser) {
  ChildProcess peer({kPeer, "serve", "TPeerForm{E}"});
  ASSERT_NE(serve(peer), 0u);
  auto m = NamedMapping::createOrOpen("{GUID}{GUID}", 2052);
  ASSERT_TRUE(m);
  struct stat st{};
  std::string dir = runtimeBase() + "/classroom-tools";
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  for (const std::string& file : {m->path(), dir + "/windows"}) {
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    EXPECT_EQ(st.st_size, file == m->path() ? 2052 : st.st_size);
  }
  EXPECT_EQ(m->path(), dir + "/{GUID}{GUID}.map");
}

}  // namespace
}  // namespace platform::win
