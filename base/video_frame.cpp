#include "video_frame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/vcl/graphics.h"

namespace zorv::detail {
namespace {

// A broken file must not keep the decoder busy: give up when no frame came out of this many
// packets of the video stream.
constexpr int kMaxVideoPackets = 256;
// Other streams' packets are skipped; this bounds the walk through a file with no video data.
constexpr int kMaxPackets = 4096;

struct FormatCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct IoCloser {
  void operator()(AVIOContext* io) const { avio_closep(&io); }
};
struct CodecCloser {
  void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScaleFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Playlists and reference formats (HLS, concat, ...) would open further files or URLs named
// inside the file: a thumbnail reads the one file it was given and nothing else.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

void quietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Sends the packets of the stream to the decoder until a frame comes out.
bool decodeFirstFrame(AVFormatContext* fmt, AVCodecContext* codec, int streamIndex, AVFrame* frame) {
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  if (!packet) return false;
  int videoPackets = 0;
  for (int n = 0; n < kMaxPackets && videoPackets < kMaxVideoPackets; ++n) {
    const int read = av_read_frame(fmt, packet.get());
    if (read < 0) break;  // end of file or a read error: drain below
    const bool ours = packet->stream_index == streamIndex;
    int sent = 0;
    if (ours) {
      ++videoPackets;
      sent = avcodec_send_packet(codec, packet.get());
    }
    av_packet_unref(packet.get());
    if (!ours) continue;
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return false;
    const int got = avcodec_receive_frame(codec, frame);
    if (got == 0) return true;
    if (got != AVERROR(EAGAIN)) return false;
  }
  // Decoders with a delay hand out their first frame only when flushed.
  if (avcodec_send_packet(codec, nullptr) < 0) return false;
  return avcodec_receive_frame(codec, frame) == 0;
}

}  // namespace

std::optional<platform::gdiplus::Bitmap> DecodeFirstVideoFrame(const std::string& fileName, int width, int height) {
  const bool ownSize = width == 0 && height == 0;
  if (!ownSize && (width <= 0 || height <= 0)) return std::nullopt;
  if (fileName.empty()) return std::nullopt;
  quietLibraries();

  // The "file:" prefix keeps a name such as "http:x.mp4" a local file name.
  AVIOContext* rawIo = nullptr;
  if (avio_open2(&rawIo, ("file:" + fileName).c_str(), AVIO_FLAG_READ, nullptr, nullptr) < 0) return std::nullopt;
  std::unique_ptr<AVIOContext, IoCloser> io(rawIo);

  AVFormatContext* rawFmt = avformat_alloc_context();
  if (!rawFmt) return std::nullopt;
  rawFmt->pb = io.get();
  rawFmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  rawFmt->io_open = refuseNestedOpen;
  if (avformat_open_input(&rawFmt, nullptr, nullptr, nullptr) < 0) return std::nullopt;  // frees rawFmt
  // Declared after `io`, so the demuxer closes before its input.
  std::unique_ptr<AVFormatContext, FormatCloser> fmt(rawFmt);
  if (avformat_find_stream_info(fmt.get(), nullptr) < 0) return std::nullopt;

  const AVCodec* decoder = nullptr;
  const int streamIndex = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (streamIndex < 0 || decoder == nullptr) return std::nullopt;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex) fmt->streams[i]->discard = AVDISCARD_ALL;
  }

  std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
  if (!codec) return std::nullopt;
  if (avcodec_parameters_to_context(codec.get(), fmt->streams[streamIndex]->codecpar) < 0) return std::nullopt;
  codec->thread_count = 1;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return std::nullopt;

  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!frame || !decodeFirstFrame(fmt.get(), codec.get(), streamIndex, frame.get())) return std::nullopt;
  if (frame->width <= 0 || frame->height <= 0 || frame->format < 0) return std::nullopt;
  if (ownSize) {
    if (frame->width > vcl::kMaxGraphicSide || frame->height > vcl::kMaxGraphicSide ||
        static_cast<std::int64_t>(frame->width) * frame->height > vcl::kMaxGraphicPixels)
      return std::nullopt;
    width = frame->width;
    height = frame->height;
  }

  // Only the part that fits is converted: the frame is cut at the right and bottom.
  const int cw = std::min(frame->width, width);
  const int ch = std::min(frame->height, height);
  std::unique_ptr<SwsContext, ScaleFreer> scale(
      sws_getContext(cw, ch, static_cast<AVPixelFormat>(frame->format), cw, ch, AV_PIX_FMT_BGRA, SWS_POINT, nullptr,
                     nullptr, nullptr));
  if (!scale) return std::nullopt;
  uint8_t* dst[4] = {};
  int dstStride[4] = {};
  if (av_image_alloc(dst, dstStride, cw, ch, AV_PIX_FMT_BGRA, 32) < 0) return std::nullopt;
  std::unique_ptr<uint8_t, decltype(&av_free)> dstOwner(dst[0], &av_free);
  if (sws_scale(scale.get(), frame->data, frame->linesize, 0, ch, dst, dstStride) != ch) return std::nullopt;

  // The cut frame is extended to the asked size by the device bitmap's own rule, so a thumbnail
  // is filled as any extended bitmap of the program is.
  vcl::TBitmap frameBitmap(cw, ch);
  {
    auto lock = frameBitmap.Native().lockBits(platform::gdiplus::Bitmap::LockWrite);
    for (int y = 0; y < ch; ++y)
      std::memcpy(lock.row(y), dst[0] + static_cast<std::ptrdiff_t>(y) * dstStride[0], static_cast<std::size_t>(cw) * 4);
  }
  frameBitmap.SetSize(width, height);
  return frameBitmap.Native();
}

}  // namespace zorv::detail
