#include "video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <stdexcept>
#include <vector>

namespace zorv::testing {
namespace {

void check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string("test video: ") + what + " failed");
}

// Moves every packet the encoder has ready into the file.
void drain(AVCodecContext* codec, AVFormatContext* out, AVStream* stream) {
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(codec, packet) == 0) {
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    check(av_interleaved_write_frame(out, packet), "writing a packet");
  }
  av_packet_free(&packet);
}

}  // namespace

void WriteTestVideo(const std::string& fileName, int width, int height, int frames,
                    const std::function<std::uint32_t(int frame, int x, int y)>& paint) {
  AVFormatContext* out = nullptr;
  check(avformat_alloc_output_context2(&out, nullptr, "avi", fileName.c_str()), "choosing the container");
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outOwner(out, [](AVFormatContext* c) {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  });
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) throw std::runtime_error("test video: no MPEG-4 encoder");
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codecOwner(codec, [](AVCodecContext* c) {
    avcodec_free_context(&c);
  });
  codec->width = width;
  codec->height = height;
  codec->time_base = AVRational{1, 10};
  codec->framerate = AVRational{10, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 10;
  codec->qmin = codec->qmax = 2;  // near-lossless, so the tests can compare colours
  if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(codec, encoder, nullptr), "opening the encoder");
  check(avcodec_parameters_from_context(stream->codecpar, codec), "stream parameters");
  stream->time_base = codec->time_base;
  check(avio_open(&out->pb, fileName.c_str(), AVIO_FLAG_WRITE), "creating the file");
  check(avformat_write_header(out, nullptr), "writing the header");

  SwsContext* toYuv = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                                     nullptr, nullptr, nullptr);
  std::vector<std::uint32_t> bgra(static_cast<std::size_t>(width) * height);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bgra[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | paint(f, x, y);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    check(av_frame_get_buffer(frame, 0), "frame buffer");
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(bgra.data())};
    const int srcStride[1] = {width * 4};
    sws_scale(toYuv, src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = f;
    check(avcodec_send_frame(codec, frame), "encoding a frame");
    av_frame_free(&frame);
    drain(codec, out, stream);
  }
  sws_freeContext(toYuv);
  check(avcodec_send_frame(codec, nullptr), "flushing the encoder");
  drain(codec, out, stream);
  check(av_write_trailer(out), "writing the trailer");
}

}  // namespace zorv::testing
