// Window messages of a process that moves between runtime folders, as tests do: each folder's
// registry hands out the same handles again. The input is a script: make and destroy windows,
// move to another folder (or back), send and post to our handles or to made-up ones, and
// write frames of any content to our own message socket, as another program of the user may.
//
// What must hold: a handle names our window of the current folder only (IsOwnWindow, the
// answer of a send, a post taken), a frame reaches the window of the folder it was written in,
// a window is destroyed only in its own folder, every send frame read from the socket gets
// exactly one answer, and nothing reads or writes out of bounds.
//
// A frame names a window of the folder whose socket took its link, wherever the process is when
// it is read: the script moves to another folder with what it wrote there still unread.
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/win/windows.h"
#include "scratch_folder.h"

namespace win = platform::win;

namespace {

constexpr int kFolders = 3;
constexpr std::size_t kMaxWindows = 24;
constexpr win::HWND kFirstHandle = 0x00010010;  // the first handle a new registry hands out

// The frame of the message socket (SOCK_SEQPACKET, one per packet), as every program writes it.
struct Frame {
  std::uint32_t kind;
  std::uint32_t window;
  std::uint32_t msg;
  std::uint32_t handled;
  std::uint64_t id;
  std::int64_t wParam;
  std::int64_t lParam;
};
static_assert(sizeof(Frame) == 40);
constexpr std::uint32_t kSend = 1, kReply = 3;
constexpr std::uint64_t kSyncIds = std::uint64_t{1} << 40;  // ids of our own sync sends; the script's are below

// The lParam of a frame of the script tells its window the folder it was written in: the mark
// in the top byte, the folder in the next, the script's value below.
constexpr int kMarkShift = 56, kFolderShift = 48;
constexpr std::uint64_t kMark = 0x5A;
std::int64_t markedLParam(int folder, std::int32_t value) {
  return static_cast<std::int64_t>(kMark << kMarkShift | static_cast<std::uint64_t>(folder) << kFolderShift |
                                   static_cast<std::uint32_t>(value));
}
// The folder a marked lParam was written in, or -1.
int writtenIn(win::LPARAM lp) {
  const auto v = static_cast<std::uint64_t>(lp);
  return (v >> kMarkShift) == kMark ? static_cast<int>(v >> kFolderShift & 0xff) : -1;
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

struct Made {
  win::HWND handle;
  int folder;
  win::LRESULT tag;  // what its WM_USER answers
};

struct World {
  fuzzing::ScratchFolder scratch{"fuzz-window-messages"};
  std::array<std::string, kFolders> folders;
  int current = 0;
  std::array<win::HWND, kFolders> syncWindow{};  // one per folder, kept: answers the sync sends
  std::vector<Made> made;
  win::LRESULT nextTag = 1;
  int listening = -1;  // the folder of our last CreateWindow: the process listens there only
  std::map<int, int> links;  // folder -> our connection to our own socket there
  std::map<int, int> sendsWritten, answersRead;  // folder -> send frames on its link, their answers
  std::uint64_t nextSyncId = kSyncIds;

  World() {
    for (int f = 0; f < kFolders; ++f) {
      folders[f] = (scratch.root / "run" / std::string(1, static_cast<char>('a' + f))).string();
      std::filesystem::create_directories(folders[f]);
    }
    moveTo(0);
  }

  void moveTo(int folder) {
    current = folder;
    ::setenv("XDG_RUNTIME_DIR", folders[folder].c_str(), 1);
  }

  win::HWND create(win::LRESULT tag) {
    listening = current;
    const int folder = current;
    return win::CreateWindow("TFuzzForm", "", [tag, folder](win::HWND, win::UINT msg, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
      // A frame of the script reaches the window of the folder it was written in.
      const int from = writtenIn(lp);
      if (from >= 0 && from != folder) std::abort();
      if (msg == win::WM_USER) return tag;
      if (msg == win::WM_USER + 1) return win::SendMessage(static_cast<win::HWND>(wp), win::WM_USER, 0, 0);
      return 0;
    });
  }

  win::HWND syncOfCurrent() {
    if (!syncWindow[current]) syncWindow[current] = create(-1);
    return syncWindow[current];
  }

  // What a handle names here: our window of the current folder, or none (no other program
  // has windows in these folders).
  const Made* ours(win::HWND h) const {
    for (const Made& m : made)
      if (m.handle == h && m.folder == current) return &m;
    return nullptr;
  }
  bool isSync(win::HWND h) const { return h && syncWindow[current] == h; }

  win::HWND pick(Input& in) {
    const std::uint8_t b = in.byte();
    if (b < 128 && !made.empty()) return made[b % made.size()].handle;
    return kFirstHandle + 4 * (b % 32);
  }

  // Our connection to our own socket in the current folder, made on first use.
  int link() {
    auto it = links.find(current);
    if (it != links.end()) return it->second;
    // The process listens in the folder of its last CreateWindow: a fresh sync window here
    // makes it listen here.
    if (listening != current && syncWindow[current]) {
      if (!win::DestroyWindow(syncWindow[current])) std::abort();
      syncWindow[current] = 0;
    }
    syncOfCurrent();
    const std::filesystem::path dir = std::filesystem::path(folders[current]) / "classroom-tools";
    std::error_code ec;
    std::string socketPath;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().extension() == ".sock") socketPath = e.path().string();
    int fd = -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (!socketPath.empty() && socketPath.size() < sizeof addr.sun_path) {
      std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
      fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
      if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        fd = -1;
      }
    }
    if (fd < 0) std::abort();  // we listen here: our own socket takes us
    links[current] = fd;
    return fd;
  }

  // Writes a packet of the script; a send frame among them is owed an answer.
  void write(const void* packet, std::size_t n) {
    const int fd = link();
    if (::send(fd, packet, n, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(n) || n != sizeof(Frame)) return;
    Frame f;
    std::memcpy(&f, packet, sizeof f);
    if (f.kind == kSend) ++sendsWritten[current];
  }

  // Sends to our sync window through the socket and runs our loop until its answer is back:
  // every frame written before it has been read by then. A send frame of the input is
  // answered on the way (its answer is read and dropped).
  void sync() {
    const int fd = link();
    if (fd < 0) return;
    const std::uint64_t id = nextSyncId++;
    const Frame f{kSend, syncOfCurrent(), win::WM_USER, 0, id, 0, 0};
    if (::send(fd, &f, sizeof f, MSG_NOSIGNAL) != sizeof f) {
      forgetLink();  // ended by an empty packet: the next use links anew
      return;
    }
    const platform::Millis deadline = platform::nowMs() + 20000;
    while (platform::nowMs() < deadline) {
      win::PumpMessages();
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1) <= 0) continue;
      Frame answer{};
      const ssize_t n = ::recv(fd, &answer, sizeof answer, MSG_DONTWAIT);
      if (n == 0) {  // dropped (an empty packet ends a link): nothing more to wait for
        forgetLink();
        return;
      }
      if (n != sizeof answer) continue;
      if (answer.kind != kReply) std::abort();
      if (answer.id != id) {
        ++answersRead[current];
        continue;
      }
      if (answer.handled != 1 || answer.lParam != -1) std::abort();  // the sync window's answer
      // Sends are answered in the order they came: every send before ours has its answer.
      if (answersRead[current] != sendsWritten[current]) std::abort();
      return;
    }
    std::abort();  // a send of ours was never answered
  }

  // The link of the current folder is gone, and the answers it owed with it.
  void forgetLink() {
    auto it = links.find(current);
    if (it == links.end()) return;
    ::close(it->second);
    links.erase(it);
    sendsWritten.erase(current);
    answersRead.erase(current);
  }

  void closeLinks() {
    if (links.count(current)) sync();  // what was written here is read here
    const int back = current;
    while (!links.empty()) {
      moveTo(links.begin()->first);
      sync();
      forgetLink();
    }
    moveTo(back);
  }

  void destroyAll() {
    for (const Made& m : made) {
      moveTo(m.folder);
      if (!win::DestroyWindow(m.handle)) std::abort();  // our window, in its own folder
    }
    made.clear();
    moveTo(0);
  }
};

World& world() {
  static World w;
  return w;
}

void step(World& w, Input& in) {
  switch (in.byte() % 8) {
    case 0:
      w.moveTo(in.byte() % kFolders);
      break;
    case 1: {
      if (w.made.size() >= kMaxWindows) break;
      const win::LRESULT tag = w.nextTag++;
      const win::HWND h = w.create(tag);
      if (!h) std::abort();
      w.made.push_back({h, w.current, tag});
      break;
    }
    case 2: {
      // One of our handles, maybe of another folder: it names the current folder's window.
      if (w.made.empty()) break;
      const win::HWND h = w.made[in.byte() % w.made.size()].handle;
      const bool named = w.ours(h) || w.isSync(h);
      if (win::DestroyWindow(h) != named) std::abort();
      if (w.isSync(h)) w.syncWindow[w.current] = 0;
      std::erase_if(w.made, [&](const Made& m) { return m.handle == h && m.folder == w.current; });
      break;
    }
    case 3: {
      const win::HWND h = w.pick(in);
      const win::LRESULT r = win::SendMessage(h, win::WM_USER, 0, 0);
      const Made* m = w.ours(h);
      const win::LRESULT expected = m ? m->tag : w.isSync(h) ? -1 : 0;
      if (r != expected) std::abort();
      if (win::IsOwnWindow(h) != (m || w.isSync(h))) std::abort();
      break;
    }
    case 4: {
      const win::HWND h = w.pick(in);
      if (win::PostMessage(h, win::WM_USER + 2, in.byte(), 0) != (w.ours(h) || w.isSync(h))) std::abort();
      break;
    }
    case 5: {
      Frame f{};
      f.kind = in.byte() % 6;
      f.window = w.pick(in);
      f.msg = win::WM_USER + in.byte() % 3;
      f.id = in.byte();
      f.wParam = in.byte() < 128 ? static_cast<std::int64_t>(w.pick(in)) : static_cast<std::int32_t>(in.word());
      f.lParam = markedLParam(w.current, static_cast<std::int32_t>(in.word()));
      w.write(&f, sizeof f);
      break;
    }
    case 6: {
      // Bytes of any length and content on the socket.
      std::uint8_t raw[64];
      const std::size_t n = in.byte() % sizeof raw;
      for (std::size_t i = 0; i < n; ++i) raw[i] = in.byte();
      if (n == sizeof(Frame)) {
        if (raw[offsetof(Frame, lParam) + 7] == kMark) raw[offsetof(Frame, lParam) + 7] = 0;  // not one of ours
        // Its id stays below the sync ids, whose answers the script tells by their id alone.
        std::uint64_t id = 0;
        std::memcpy(&id, raw + offsetof(Frame, id), sizeof id);
        id %= kSyncIds;
        std::memcpy(raw + offsetof(Frame, id), &id, sizeof id);
      }
      w.write(raw, n);
      break;
    }
    default:
      w.sync();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  Input in(data, size);
  for (int steps = 0; !in.empty() && steps < 64; ++steps) step(w, in);
  w.closeLinks();
  w.destroyAll();
  win::PumpMessages();
  return 0;
}
