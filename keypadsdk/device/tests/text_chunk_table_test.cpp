// Typed text in chunks: what each chunk sequence raises.
#include <gtest/gtest.h>

#include "keypadsdk/text_chunk_table.h"

namespace keypad {
namespace {

TEST(TextChunkTable, RaisesOnlyNewCharactersInLetterOrder) {
  const std::string full = "A123456789abcdef";  // A and 15 characters
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> events;
  } cases[] = {
      {"a chunk grows", {"AHello", "AHello wor"}, {"Hello,3.70", " wor,3.70"}},
      {"a full chunk, then the next letter", {full, "Bxyz"}, {"123456789abcdef,3.70", "xyz,3.70"}},
      {"a chunk ahead of an unfilled one is parked until it fills",
       {"A1234", "Bxyz", "A123456789abcdef"}, {"1234,3.70", "56789abcdef,3.70", "xyz,3.70"}},
      {"a resend or a chunk that does not extend raises nothing", {"Aabc", "Aabc", "Aab", "Axyzw"}, {"abc,3.70"}},
      {"after G comes A again, its slot freed when C filled",
       {full, "B" + full.substr(1), "C" + full.substr(1), "D" + full.substr(1), "E" + full.substr(1),
        "F" + full.substr(1), "G" + full.substr(1), "Anew"},
       {"123456789abcdef,3.70", "123456789abcdef,3.70", "123456789abcdef,3.70", "123456789abcdef,3.70",
        "123456789abcdef,3.70", "123456789abcdef,3.70", "123456789abcdef,3.70", "new,3.70"}},
      {"empty texts, texts below A and H or above raise nothing", {"", "@x", "Hx", "Ok"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextChunkTable table;
    std::vector<std::string> events;
    TextEventSink sink = [&](int baseId, int keyId, const std::string& sn, int mode, float time, const std::string& info) {
      EXPECT_EQ(baseId, 2);
      EXPECT_EQ(keyId, 9);
      EXPECT_EQ(sn, "0000000001");
      EXPECT_EQ(mode, 1);
      EXPECT_EQ(time, 0.0f);
      events.push_back(info);
    };
    // The value stays the voltage of the record's first chunk.
    float value = 3.7f;
    for (const auto& chunk : c.chunks) {
      table.submit(2, 9, value, "0000000001", chunk, sink);
      value = 4.1f;
    }
    EXPECT_EQ(events, c.events);
  }
}

TEST(TextChunkTable, KeypadsAreKeptApartAndClearForgetsThem) {
  TextChunkTable table;
  std::vector<std::string> events;
  TextEventSink fallback = [&](int, int, const std::string& sn, int, float, const std::string& info) {
    events.push_back(sn + ":" + info);
  };
  table.submit(1, 1, 4.0f, "a", "Aone", fallback);
  table.submit(1, 2, 4.0f, "b", "Atwo", fallback);
  table.submit(1, 1, 4.0f, "a", "Aone more", fallback);
  EXPECT_EQ(table.size(), 2u);
  table.clear();
  table.submit(1, 1, 4.0f, "a", "Aone", fallback);
  EXPECT_EQ(events, (std::vector<std::string>{"a:one,4.00", "b:two,4.00", "a: more,4.00", "a:one,4.00"}));
  // A sink set on the table takes the events instead of the submitter's own.
  std::vector<std::string> taken;
  table.setTextEventSink([&](int, int, const std::string&, int, float, const std::string& info) { taken.push_back(info); });
  table.submit(1, 1, 4.0f, "a", "Aone!", fallback);
  EXPECT_EQ(taken, std::vector<std::string>{"!,4.00"});
  EXPECT_EQ(events.size(), 4u);
}

// A long session without vote starts meets more keypads than a base serves: the table stays
// at its cap by forgetting the keypad silent longest, and a keypad still typing keeps its text.
TEST(TextChunkTable, KeepsAtMostItsCapDroppingTheKeypadSilentLongest) {
  TextChunkTable table;
  std::vector<std::string> events;
  TextEventSink sink = [&](int, int, const std::string& sn, int, float, const std::string& info) {
    events.push_back(sn + ":" + info);
  };
  table.submit(1, 1, 4.0f, "typing", "Ahel", sink);
  for (std::size_t i = 0; i < TextChunkTable::kMaxKeypads + 10; ++i) {
    table.submit(1, 2, 4.0f, "sn" + std::to_string(i), "Ax", sink);
    if (i % 100 == 0) table.submit(1, 1, 4.0f, "typing", "Ahel", sink);  // the same text again
  }
  EXPECT_EQ(table.size(), TextChunkTable::kMaxKeypads);
  events.clear();
  table.submit(1, 1, 4.0f, "typing", "Ahello", sink);
  table.submit(1, 2, 4.0f, "sn0", "Ax", sink);  // forgotten: its text counts as new again
  EXPECT_EQ(events, (std::vector<std::string>{"typing:lo,4.00", "sn0:x,4.00"}));
}

}  // namespace
}  // namespace keypad
