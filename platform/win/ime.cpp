#include "platform/win/ime.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/code_page.h"

namespace platform::win {
namespace {

struct Context {
  HIMC handle = 0;
  int taken = 0;
  COMPOSITIONFORM form;
  LOGFONT font;
  std::string result;  // CP936 bytes
};

struct Contexts {
  std::mutex lock;
  std::map<HWND, Context> byWindow;
  HIMC next = 1;
};

Contexts& contexts() {
  static Contexts all;
  return all;
}

// The context of the handle, under the lock; null when none.
Context* find(Contexts& all, HIMC handle) {
  if (handle == 0) return nullptr;
  for (auto& [window, context] : all.byWindow)
    if (context.handle == handle) return &context;
  return nullptr;
}

}  // namespace

HIMC ImmGetContext(HWND window) {
  if (!IsWindow(window)) return 0;
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  Context& context = all.byWindow[window];
  if (context.handle == 0) context.handle = all.next++;
  ++context.taken;
  return context.handle;
}

bool ImmReleaseContext(HWND window, HIMC handle) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  const auto it = all.byWindow.find(window);
  if (it == all.byWindow.end() || it->second.handle != handle || handle == 0 || it->second.taken == 0) return false;
  --it->second.taken;
  return true;
}

bool ImmSetCompositionWindow(HIMC handle, const COMPOSITIONFORM& form) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  Context* context = find(all, handle);
  if (!context) return false;
  context->form = form;
  return true;
}

bool ImmGetCompositionWindow(HIMC handle, COMPOSITIONFORM& form) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  const Context* context = find(all, handle);
  if (!context) return false;
  form = context->form;
  return true;
}

bool ImmSetCompositionFont(HIMC handle, const LOGFONT& font) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  Context* context = find(all, handle);
  if (!context) return false;
  context->font = font;
  return true;
}

bool ImmGetCompositionFont(HIMC handle, LOGFONT& font) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  const Context* context = find(all, handle);
  if (!context) return false;
  font = context->font;
  return true;
}

long ImmGetCompositionString(HIMC handle, LPARAM index, void* buffer, std::uint32_t length) {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  const Context* context = find(all, handle);
  if (!context) return IMM_ERROR_GENERAL;
  if (index == GCS_COMPSTR) return 0;  // nothing is being composed between two results
  if (index != GCS_RESULTSTR) return IMM_ERROR_NODATA;
  const std::string& bytes = context->result;
  if (length == 0 || buffer == nullptr) return static_cast<long>(bytes.size());
  const std::size_t n = std::min<std::size_t>(length, bytes.size());
  std::memcpy(buffer, bytes.data(), n);
  return static_cast<long>(n);
}

bool ImeSetResultString(HWND window, std::string_view utf8) {
  if (!IsWindow(window)) return false;
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  Context& context = all.byWindow[window];
  if (context.handle == 0) context.handle = all.next++;
  context.result = utf8ToCodePage(utf8, kAnsiCodePage);
  return true;
}

int ImeContextsInUse() {
  Contexts& all = contexts();
  std::lock_guard guard(all.lock);
  int taken = 0;
  for (const auto& [window, context] : all.byWindow) taken += context.taken;
  return taken;
}

}  // namespace platform::win
