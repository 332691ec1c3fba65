// Hubdeck's JSON commands come from command lines and other programs: every member of a
// command read as every kind, and the command parsed and dispatched the way Hubdeck does
// (with nothing started: the launcher only records).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/json_str_to_value.h"
#include "command_hub.h"
#include "platform/launcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::json::TSuperType;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"toolName", "userId", "", "list"})
    for (TSuperType kind : {TSuperType::stString, TSuperType::stInt, TSuperType::stObject, TSuperType::stArray})
      for (bool countOnly : {false, true}) {
        try {
          zorv::TJSonStrToValue::GetValue(text, key, kind, 1, countOnly);
        } catch (const platform::json::EJsonError&) {
        }
      }
  // Data and program folders that do not exist: commands read nothing and start nothing.
  static const bool folders = ::setenv("XDG_DATA_HOME", "/nonexistent/classroom-fuzz", 1) == 0 &&
                              ::setenv("CT_EXE_DIR", "/nonexistent/classroom-fuzz/bin", 1) == 0;
  (void)folders;
  static platform::RecordingLauncher recorder;
  platform::ScopedLauncher use(recorder);
  hubdeck::TCommandHub hub([](const std::string&) {});
  hub.DoParseParams({text});
  hub.DoParseParams({text, "class"});
  recorder.clear();
  return 0;
}
