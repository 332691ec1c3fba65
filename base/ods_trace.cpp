#include "base/ods_trace.h"

#include <filesystem>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/folders.h"

namespace zorv {
namespace {

// The system's tick count: milliseconds as a 32-bit value that wraps.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(platform::nowMs()); }

// Ticks are written as signed 32-bit numbers, as the trace always showed them.
std::string tickText(std::uint32_t tick) { return std::to_string(static_cast<std::int32_t>(tick)); }

std::string indent(int units) {
  std::string s;
  for (int i = 0; i < units; ++i) s += "│   ";
  return s;
}

}  // namespace

std::unique_ptr<TODSItem> TODSStack::Pop() {
  if (items_.empty()) return nullptr;
  std::unique_ptr<TODSItem> item = std::move(items_.back());
  items_.pop_back();
  return item;
}

TZorvODS::TZorvODS() : programName_(platform::folders::exeName()) {
  std::error_code ec;
  enabled_ = std::filesystem::is_regular_file(std::filesystem::path(platform::folders::exeDir()) / "ODS", ec);
}

int TZorvODS::Depth() const {
  std::lock_guard guard(lock_);
  return stack_.Count();
}

void TZorvODS::Print(std::string_view text) {
  if (!enabled_) return;
  platform::debugOutput(programName_ + ": " + tickText(tickCount()) + "\t【ODS_Print: " + std::string(text) + "】");
}

void TZorvODS::Start(std::string_view name) {
  if (!enabled_) return;
  std::string line;
  {
    std::lock_guard guard(lock_);
    auto item = std::make_unique<TODSItem>();
    item->StartTick = tickCount();
    item->Name = std::string(name);
    line = programName_ + ": " + tickText(item->StartTick) + "\t  " + indent(stack_.Count()) + "┌ODS_Start " +
           item->Name;
    stack_.Push(std::move(item));
  }
  platform::debugOutput(line);
}

void TZorvODS::Stop() {
  if (!enabled_) return;
  std::string line;
  {
    std::lock_guard guard(lock_);
    const int depth = stack_.Count() - 1;
    std::unique_ptr<TODSItem> item = stack_.Pop();
    if (!item) return;
    const std::uint32_t now = tickCount();
    line = programName_ + ": " + tickText(now) + "\t  " + indent(depth) + "└ODS_Stop  " + item->Name + ":\t  " +
           tickText(now - item->StartTick) + " ms";
  }
  platform::debugOutput(line);
}

TZorvODS& ZorvODS() {
  static TZorvODS trace;
  return trace;
}

}  // namespace zorv
