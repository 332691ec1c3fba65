#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "platform/sound/recording_wave_player.h"
#include "platform/sound/wave_out.h"

namespace platform::sound {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A RIFF file of the given chunks (id, body); odd bodies get their pad byte.
Bytes riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) {
    out.insert(out.end(), id.begin(), id.end());
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
  }
  return out;
}

Bytes fmt(int tag, int channels, std::uint32_t rate, int bits) {
  Bytes b;
  PutLe16(b, tag);
  PutLe16(b, channels);
  PutLe32(b, rate);
  PutLe32(b, rate * channels * bits / 8);
  PutLe16(b, channels * bits / 8);
  PutLe16(b, bits);
  return b;
}

TEST(SoundWaveFile, MadeWaveReadsBackAsItsSamples) {
  const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768};
  const Bytes wave = MakeWave(22050, samples);
  const auto sound = ParseWave(wave);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->Channels, 1);
  EXPECT_EQ(sound->SampleRate, 22050);
  EXPECT_EQ(sound->BitsPerSample, 16);
  ASSERT_EQ(sound->Samples.size(), samples.size() * 2);
  LeReader in(sound->Samples);
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(in.i16(2 * i), samples[i]) << i;
  EXPECT_EQ(LeReader(wave).u32(4), wave.size() - 8);
}

TEST(SoundWaveFile, TableOfFiles) {
  const Bytes six{1, 2, 3, 4, 5, 6};
  Bytes cut = riff({{"fmt ", fmt(1, 2, 8000, 16)}, {"data", six}});
  cut.resize(cut.size() - 1);  // the data chunk says 6 bytes, 5 are there
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<std::size_t> samples;  // the sample bytes taken; nullopt: refused
  } cases[] = {
      {"plain mono 8 bits", riff({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", six}}), 6},
      {"an odd chunk before the data keeps its pad byte",
       riff({{"LIST", Bytes{7, 7, 7}}, {"fmt ", fmt(1, 1, 8000, 8)}, {"data", six}}), 6},
      {"stereo 16 bits: whole frames only", riff({{"fmt ", fmt(1, 2, 8000, 16)}, {"data", six}}), 4},
      {"data cut short: what is there, in whole frames", cut, 4},
      {"not PCM", riff({{"fmt ", fmt(3, 1, 8000, 16)}, {"data", six}}), std::nullopt},
      {"three channels", riff({{"fmt ", fmt(1, 3, 8000, 16)}, {"data", six}}), std::nullopt},
      {"24 bits", riff({{"fmt ", fmt(1, 1, 8000, 24)}, {"data", six}}), std::nullopt},
      {"rate 0", riff({{"fmt ", fmt(1, 1, 0, 16)}, {"data", six}}), std::nullopt},
      {"data before its format", riff({{"data", six}, {"fmt ", fmt(1, 1, 8000, 8)}}), std::nullopt},
      {"no data", riff({{"fmt ", fmt(1, 1, 8000, 8)}}), std::nullopt},
      {"format chunk too short", riff({{"fmt ", Bytes{1, 0, 1, 0}}, {"data", six}}), std::nullopt},
      {"a chunk longer than the file", riff({{"fmt ", fmt(1, 1, 8000, 8)}, {"junk", Bytes(4)}}), std::nullopt},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, std::nullopt},
      {"empty", Bytes{}, std::nullopt},
  };
  // The last chunk's size field says far more than follows.
  Bytes& oversized = cases[11].bytes;
  for (std::size_t i = oversized.size() - 8; i < oversized.size() - 4; ++i) oversized[i] = 0xFF;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sound = ParseWave(c.bytes);
    ASSERT_EQ(sound.has_value(), c.samples.has_value());
    if (sound) {
      EXPECT_EQ(sound->Samples.size(), *c.samples);
    }
  }
}

TEST(SoundWaveOut, AnInstalledPlayerHearsEverySound) {
  const Bytes wave = MakeWave(8000, std::vector<std::int16_t>{1, 2, 3});
  {
    RecordingWavePlayer player(false);
    EXPECT_FALSE(HasWaveOut());
  }
  RecordingWavePlayer player;
  EXPECT_TRUE(HasWaveOut());
  PlayWave(wave, true);
  PlayWave(wave, false);
  const auto played = player.PlayedSounds();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].Wave, wave);
  EXPECT_TRUE(played[0].Wait);
  EXPECT_FALSE(played[1].Wait);
}

TEST(SoundWaveOut, BytesThatAreNoSoundPlayNothingOnTheSystem) {
  // Whatever the machine has, playing bytes that are no WAVE returns at once and quietly.
  PlayWave(Bytes{1, 2, 3}, true);
  HasWaveOut();
}

}  // namespace
}  // namespace platform::sound
