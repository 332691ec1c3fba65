// The keypad SDK's debug INI reader and the key=value section reader over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  keypad::IniConfig ini;
  ini.read(in);
  int v = 0;
  ini.readInt("SDK_cfg", "debug", v);
  ini.getInt("P2PTime", "count");
  std::map<std::string, std::string> section;
  keypad::readIniSection(in, section, "SDK_cfg");
  return 0;
}
