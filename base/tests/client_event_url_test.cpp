#include "base/client_event_url.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "platform/locale.h"
#include "platform/virtual_clock.h"

namespace zorv {
namespace {

TEST(ClientEventUrl, ValuesCannotAddOrChangeQueryPairs) {
  struct Case {
    std::string value, encoded;
  } cases[] = {
      {"D:\\My Videos\\第一课.mp4", "D:\\My Videos\\第一课.mp4"},
      {"a&eventType=x#y%", "a%26eventType%3Dx%23y%25"},
      {"line\r\nnext\x7F", "line%0D%0Anext%7F"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ClientEventValue(c.value), c.encoded);
  }
}

TEST(ClientEventUrl, NamesItsInformationAndStampsTheLocalTime) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  platform::VirtualClock vc(1'773'133'702'000);  // 2026-03-10 09:08:22 UTC
  platform::ScopedClock use(vc);
  platform::FormatSettings iso;
  iso.dateSeparator = '-';
  iso.shortDateFormat = "yyyy-MM-dd";
  iso.longTimeFormat = "hh:mm:ss";
  platform::ScopedFormatSettings fmt(iso);
  EXPECT_EQ(ClientEventUrl("cl&ss", "startCaptureScreen", "fileName", "/v/a=b.mp4"),
            "ZorvSSO://--platform=cl%26ss&eventType=startCaptureScreen&fileName=/v/a%3Db.mp4&Rnd=2026-03-10 09:08:22");
}

}  // namespace
}  // namespace zorv
