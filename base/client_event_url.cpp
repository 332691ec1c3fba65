#include "base/client_event_url.h"

#include "platform/clock.h"
#include "platform/locale.h"

namespace zorv {

std::string ClientEventValue(const std::string& value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (c == '&' || c == '#' || c == '=' || c == '%' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string ClientEventUrl(const std::string& platform, const std::string& eventType, const std::string& infoName,
                           const std::string& info) {
  return "ZorvSSO://--platform=" + ClientEventValue(platform) + "&eventType=" + ClientEventValue(eventType) + "&" +
         infoName + "=" + ClientEventValue(info) + "&Rnd=" + ClientEventValue(platform::dateTimeToStr(platform::localNow()));
}

}  // namespace zorv
