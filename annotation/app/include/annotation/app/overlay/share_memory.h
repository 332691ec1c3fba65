#pragma once
// The hook's target: a named block of 4 bytes holding the window that receives the hooked mouse
// events. The block lives in the user's private runtime folder (platform/win named objects), so
// no other user's program can redirect the stream.

#include <cstdint>
#include <memory>

#include "platform/win/named_objects.h"

namespace annotation {

inline constexpr const char* kMouseHookMappingName = "{5F1FCF7E-9480-4122-BD72-59A4E3C19C59}";

class TShareMemoryObject {
 public:
  // Opens the block by name, or creates it; View() is null when neither works.
  TShareMemoryObject();
  // The mapped window handle; null without a block.
  std::uint32_t* View() const { return mapping_ ? static_cast<std::uint32_t*>(mapping_->data()) : nullptr; }

 private:
  std::unique_ptr<platform::win::NamedMapping> mapping_;
};

// The program's one instance's view (made on first use); null when the block could not be had.
std::uint32_t* ShareMemoryView();

}  // namespace annotation
