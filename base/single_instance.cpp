#include "base/single_instance.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "platform/utf.h"
#include "platform/win/named_objects.h"

namespace zorv {
namespace {

using platform::win::HWND;
using platform::win::NamedMapping;
using platform::win::NamedMutex;

// The unit's state: the mutex and the view stay for the life of the process.
struct OneAppState {
  std::mutex m;
  std::unique_ptr<NamedMutex> mutex;
  std::unique_ptr<NamedMapping> mapping;
  // The first start's own text, whole, until its receiver is registered: the block cannot hold
  // a text longer than kMaxTextUnits, and no later start writes there before that.
  std::optional<std::u16string> ownText;
};

OneAppState& state() {
  static OneAppState s;
  return s;
}

std::atomic_ref<std::uint32_t> receiverSlot(NamedMapping& m) {
  return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(m.data()));
}

char16_t* textOf(NamedMapping& m) { return reinterpret_cast<char16_t*>(static_cast<char*>(m.data()) + 4); }

void writeText(NamedMapping& m, const std::u16string& text) {
  if (text.size() > TZorvOneApp::kMaxTextUnits) return writeText(m, u"");
  char16_t* dst = textOf(m);
  std::memcpy(dst, text.data(), text.size() * sizeof(char16_t));
  dst[text.size()] = 0;
}

// A TStringList's Text: lines end at CR LF, LF or CR; a final line break makes no empty line.
std::vector<std::string> splitLines(const std::u16string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(platform::utf16ToUtf8Lossless(std::u16string_view(text).substr(start, i - start)));
      i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(platform::utf16ToUtf8Lossless(std::u16string_view(text).substr(start)));
  return lines;
}

}  // namespace

std::u16string TZorvOneApp::ParamsText(const std::vector<std::string>& params) {
  std::u16string text;
  // A file name need not be UTF-8: its bytes come back as they were.
  for (const auto& p : params) text += platform::utf8ToUtf16Lossless(p) + u"\r\n";
  return text;
}

std::vector<std::string> TZorvOneApp::CommandLineParams() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

bool TZorvOneApp::CheckOneApp(const std::string& guid) { return CheckOneApp(guid, CommandLineParams()); }

namespace {

enum class HandOver { Delivered, NoInstance };

// Hands the text to the running instance's receiver, waiting for it while that instance is
// still starting. NoInstance when none runs (or it ended meanwhile). Called with the named
// mutex held.
HandOver handOver(NamedMapping& mapping, const std::u16string& text) {
  platform::Millis deadline = platform::nowMs() + TZorvOneApp::kReceiverWaitMs;
  for (;;) {
    HWND receiver = receiverSlot(mapping).load();
    if (receiver != 0) {
      // Only a text handed on must fit the block.
      if (text.size() > TZorvOneApp::kMaxTextUnits)
        throw EOneAppForward("the parameters take " + std::to_string(text.size()) + " UTF-16 units, more than the " +
                             std::to_string(TZorvOneApp::kMaxTextUnits) + " a start can hand on; nothing was forwarded");
      writeText(mapping, text);
      // A message left behind after giving up would run later on whatever text stands in the
      // block then (a later start's), so it is withdrawn, and the mutex is kept until the
      // running instance confirms it dropped the message or ran it.
      using platform::win::SendOutcome;
      switch (platform::win::SendMessageOrWithdraw(receiver, WM_FORWARDED_PARAMS, 0, 0, TZorvOneApp::kDeliveryTimeoutMs,
                                                   TZorvOneApp::kWithdrawWaitMs)) {
        case SendOutcome::Handled:
          return HandOver::Delivered;
        case SendOutcome::Withdrawn:
          throw EOneAppForward("the running instance did not take the parameters in time; they were withdrawn");
        case SendOutcome::Unanswered:
          throw EOneAppForward(
              "the running instance did not answer; the parameters were withdrawn and run only if it had begun them");
        case SendOutcome::NotHandled:
          break;
      }
      if (mapping.heldByOthers()) throw EOneAppForward("the running instance did not take the parameters");
    } else if (mapping.heldByOthers()) {
      if (platform::nowMs() >= deadline)
        throw EOneAppForward("the running instance registered no receiver in time; nothing was forwarded");
      platform::sleepMs(10);
      continue;
    }
    return HandOver::NoInstance;
  }
}

// Held across writing the text and its delivery: starts follow one another whole. Without the
// mutex (no runtime folder) there is no block either, and the start goes on alone.
struct MutexHeld {
  explicit MutexHeld(NamedMutex& m) : m(m) {
    if (m.valid() && !m.lock(TZorvOneApp::kReceiverWaitMs + TZorvOneApp::kDeliveryTimeoutMs +
                             TZorvOneApp::kWithdrawWaitMs + 5'000))
      throw EOneAppForward("another start of the program did not finish its hand-over in time");
  }
  ~MutexHeld() { m.unlock(); }
  NamedMutex& m;
};

}  // namespace

bool TZorvOneApp::CheckOneApp(const std::string& guid, const std::vector<std::string>& params) {
  std::u16string text = ParamsText(params);
  OneAppState& s = state();
  std::lock_guard g(s.m);
  if (!s.mutex) s.mutex = std::make_unique<NamedMutex>(guid);
  const MutexHeld held(*s.mutex);
  s.mapping = NamedMapping::createOrOpen(guid + guid, kMappingSize);
  if (!s.mapping) return false;
  if (s.mapping->existed() && handOver(*s.mapping, text) == HandOver::Delivered) return true;
  // The first start keeps its own text whole; the block holds it when it fits.
  std::memset(s.mapping->data(), 0, kMappingSize);
  writeText(*s.mapping, text);
  s.ownText = text;
  return false;
}

bool TZorvOneApp::ForwardToRunningInstance(const std::string& guid, const std::vector<std::string>& params) {
  const std::u16string text = ParamsText(params);
  NamedMutex mutex(guid);
  const MutexHeld held(mutex);
  const std::unique_ptr<NamedMapping> mapping = NamedMapping::openExisting(guid + guid, kMappingSize);
  return mapping && handOver(*mapping, text) == HandOver::Delivered;
}

void TZorvOneApp::SetParamsReceiver(platform::win::HWND window) {
  OneAppState& s = state();
  std::lock_guard g(s.m);
  if (!s.mapping) return;
  receiverSlot(*s.mapping).store(window);
  // From now on later starts write their texts into the block.
  if (window != 0) s.ownText.reset();
}

void TZorvOneApp::ReadForwardedParams(std::vector<std::string>& lines) {
  OneAppState& s = state();
  std::lock_guard g(s.m);
  if (!s.mapping) return;
  if (s.ownText) {
    lines = splitLines(*s.ownText);
    return;
  }
  // The block is shared with other programs: read at most its 1024 units, zero or not.
  const char16_t* src = textOf(*s.mapping);
  std::size_t n = 0;
  while (n < kMaxTextUnits + 1 && src[n] != 0) ++n;
  lines = splitLines(std::u16string(src, n));
}

void TZorvOneApp::Close() {
  OneAppState& s = state();
  std::lock_guard g(s.m);
  s.mapping.reset();
  s.mutex.reset();
  s.ownText.reset();
}

}  // namespace zorv
