#include "keypadsdk/remote_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frameOf(const std::string& body) {
  SharedBuffPtr f = buildFrame(body);
  const auto b = f->usedBytes();
  return Bytes(b.begin(), b.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct QuietPrints {
  QuietPrints() { setRemotePrintQuiet(true); }
  ~QuietPrints() { setRemotePrintQuiet(false); }
};

TEST(RemoteFrame, WriterPutsHeaderLengthAndBodyInOnePooledBlock) {
  SharedBuffPtr f = buildFrame("0123456789");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->used, 16u);
  EXPECT_GE(f->capacity(), 17u);
  const Bytes head(f->data(), f->data() + 6);
  EXPECT_EQ(head, (Bytes{0xF5, 0xAA, 0xCC, 0x00, 0x00, 0x0A}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->data()) + 6, 10), "0123456789");
  EXPECT_EQ(f->data()[16], 0) << "the spare byte stays zero";

  // The length field is 24 bits big endian; a longer body is refused, never cut.
  const std::string big(0x12345, 'x');
  SharedBuffPtr g = buildFrame(big);
  EXPECT_EQ(Bytes(g->data() + 3, g->data() + 6), (Bytes{0x01, 0x23, 0x45}));
  QuietPrints quiet;
  EXPECT_TRUE(buildFrame(std::string(kMaxRemoteBody, 'y')));
  EXPECT_FALSE(buildFrame(std::string(kMaxRemoteBody + 1, 'y')));
}

TEST(RemoteFrame, ReaderReassemblesBodiesHoweverTheStreamIsCut) {
  const Bytes one = frameOf("{\"function\":\"VoteStop\"}");
  const Bytes two = frameOf("{\"a\":2}");
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<std::size_t> cuts;  // read sizes; the rest in one last read
    std::vector<std::string> bodies;
  };
  std::vector<std::size_t> bytewise(one.size(), 1);
  const std::string longBody(5000, 'y');  // the body grows block by block as its bytes come
  const std::vector<std::size_t> hundreds(50, 100);
  const Case cases[] = {
      {"one byte per read", one, bytewise, {"{\"function\":\"VoteStop\"}"}},
      {"header split 3 + 3, body with the second half", one, {3}, {"{\"function\":\"VoteStop\"}"}},
      {"two frames in one read", one + two, {}, {"{\"function\":\"VoteStop\"}", "{\"a\":2}"}},
      {"one frame over three reads", one, {4, 10}, {"{\"function\":\"VoteStop\"}"}},
      {"garbage 00 F5 AA before a header", Bytes{0x00, 0xF5, 0xAA} + two, {}, {"{\"a\":2}"}},
      {"garbage split from its header", Bytes{0x00, 0xF5, 0xAA} + two, {2, 3}, {"{\"a\":2}"}},
      {"zero-length body", Bytes{0xF5, 0xAA, 0xCC, 0, 0, 0}, {}, {""}},
      {"zero-length body then a frame", Bytes{0xF5, 0xAA, 0xCC, 0, 0, 0} + two, {6}, {"", "{\"a\":2}"}},
      {"a long body after a short one", two + frameOf(std::string(3000, 'z')), {5, 700}, {"{\"a\":2}", std::string(3000, 'z')}},
      {"a header cut off by the chunk end", Bytes{0xF5, 0xAA}, {}, {}},
      {"a long body in reads of 100 bytes, then a short one", frameOf(longBody) + two, hundreds, {longBody, "{\"a\":2}"}},
  };
  QuietPrints quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteFrameReader reader;
    std::vector<std::string> got;
    auto handler = [&](std::span<const std::uint8_t> body) { got.emplace_back(body.begin(), body.end()); };
    std::size_t at = 0;
    for (std::size_t n : c.cuts) {
      reader.readFrames(c.stream.data() + at, n, handler);
      at += n;
    }
    if (at < c.stream.size()) reader.readFrames(c.stream.data() + at, c.stream.size() - at, handler);
    EXPECT_EQ(got, c.bodies);
  }
}

TEST(RemoteFrame, EachRunOfSkippedBytesIsPrintedOnce) {
  // 27 bytes of noise, a frame, 3 more, a frame: two runs, two lines, whatever the reads' sizes.
  Bytes noise;
  for (int i = 0; i < 27; ++i) noise.push_back(static_cast<std::uint8_t>('a' + i % 26));
  const Bytes stream = noise + frameOf("{}") + Bytes{0x00, 0xF5, 0xAA} + frameOf("{}");
  for (const std::size_t read : {stream.size(), std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(read);
    testing::internal::CaptureStdout();
    RemoteFrameReader reader;
    int bodies = 0;
    for (std::size_t at = 0; at < stream.size(); at += read)
      reader.readFrames(stream.data() + at, std::min(read, stream.size() - at), [&](std::span<const std::uint8_t>) { ++bodies; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(out,
              "recv data, buf verify head failed, head[0]=61, head[1]=62, head[2]=63\n"
              "recv data, buf verify head failed, head[0]=00, head[1]=f5, head[2]=aa\n");
  }
}

}  // namespace
}  // namespace keypad
