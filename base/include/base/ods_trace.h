#pragma once
// A timing trace on the debugger output (platform/debug_output.h): single lines, and nested
// blocks whose start and stop lines draw the nesting as a tree and tell how long the block
// took. It is on only when a file named "ODS" stands in the program's folder, looked at once
// when the trace is made; otherwise every call returns at once. Times are the millisecond
// ticks of the process clock, as 32-bit values (they wrap as the system's tick count does).
//
//   hubdeck: 5000	【ODS_Print: text】
//   hubdeck: 5000	  ┌ODS_Start Load
//   hubdeck: 5010	  │   ┌ODS_Start Parse
//   hubdeck: 5030	  │   └ODS_Stop  Parse:	  20 ms
//   hubdeck: 5040	  └ODS_Stop  Load:	  40 ms

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// One open block.
struct TODSItem {
  std::uint32_t StartTick = 0;
  std::string Name;
};

// The open blocks, innermost last.
class TODSStack {
 public:
  void Push(std::unique_ptr<TODSItem> item) { items_.push_back(std::move(item)); }
  // The innermost block, handed to the caller; null when none is open.
  std::unique_ptr<TODSItem> Pop();
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<TODSItem>> items_;
};

class TZorvODS {
 public:
  // Named after the running program; on when the program folder holds a file "ODS".
  TZorvODS();
  TZorvODS(const TZorvODS&) = delete;
  TZorvODS& operator=(const TZorvODS&) = delete;

  bool Enabled() const { return enabled_; }
  // Open blocks.
  int Depth() const;

  void Print(std::string_view text);
  void Start(std::string_view name);
  // Closes the innermost block; nothing when none is open.
  void Stop();

 private:
  std::string programName_;
  bool enabled_ = false;
  mutable std::mutex lock_;  // guards stack_: blocks may be opened from any thread
  TODSStack stack_;
};

// The program's trace, made on first use.
TZorvODS& ZorvODS();

}  // namespace zorv
