#include "platform/ime/reading_provider.h"

#include <gtest/gtest.h>

#include "platform/ime_testing/table_readings.h"

namespace platform::ime {
namespace {

TEST(ImeReadingProvider, DefaultReadsUnihanSetAndResetReplaceIt) {
  EXPECT_EQ(CurrentReadingProvider()->Reading(U'中'), "zhōng");
  {
    testing::ScopedReadingProvider table(
        std::make_shared<testing::TableReadings>(std::map<char32_t, std::string>{{U'中', "ZHONG"}}));
    EXPECT_EQ(CurrentReadingProvider()->Reading(U'中'), "ZHONG");
    SetReadingProvider(nullptr);  // no provider: nothing is read
    EXPECT_EQ(CurrentReadingProvider()->Reading(U'中'), "");
  }
  EXPECT_EQ(CurrentReadingProvider()->Reading(U'好'), "hǎo");
}

}  // namespace
}  // namespace platform::ime
