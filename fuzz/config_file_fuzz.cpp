// Annotation's Config.ini as the program reads it from disk: bytes in any encoding (UTF-8, the
// Chinese ANSI code page, UTF-16 with or without a byte-order mark), cut short or with bytes gone
// bad, decoded and loaded as far as they read. What was read saves, and the saved file reads
// whole, neither damaged nor converted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "annotation/common/config_info.h"
#include "platform/debug_output.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The settings made here load the user's own file first: a user of this run, without one.
  static const fuzzing::ScratchFolder scratch("fuzz-config-file");
  static const bool quiet = (platform::setDebugOutputSink([](std::string_view) {}), true);
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  annotation::TConfigInfo read;
  read.ReadSettingsBytes(bytes, "Config.ini");
  annotation::TConfigInfo again;
  const annotation::TConfigInfo::TSettingsRead saved =
      again.ReadSettingsBytes(read.SaveToString(zorv::TBaseFlavour::Annotation), "Config.ini saved");
  if (saved.damaged || saved.converted) std::abort();
  return 0;
}
