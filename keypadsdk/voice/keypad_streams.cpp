// The keypad's online state and the reassembly of its voice frames from segment records
// (0x95, 0x97) and numbered packets (0x98).
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/audio_file.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"
#include "keypadsdk/webrtc_audio.h"

namespace keypad {

namespace {

constexpr int kPacketsPerBlock = 16;
constexpr int kFramesPerBlock = 24;
// Packet numbers of 0x98 records have 14 bits and start again from 0 after 16383.
constexpr std::int64_t kPacketNumbers = 1 << 14;

std::int64_t mod14(std::int64_t v) { return ((v % kPacketNumbers) + kPacketNumbers) % kPacketNumbers; }

// The settings' block counts, kept to what a keypad allocates.
int allocatedBlocks() { return std::clamp(sdkConfig().recordAudioBufMax, 1, CPolvaneKeypad::kMaxWindowBlocks); }

}  // namespace

KeypadCodecs KeypadCodecs::standard() {
  KeypadCodecs c;
  c.makeDecoder = [] { return std::make_unique<CSpeexDecoder>(); };
  c.makeEncoder = [](int format) -> std::unique_ptr<IAudioEncoder> {
    if (format == IAudioEncoder::kMp3) return std::make_unique<CMP3Encoder>();
    if (format == IAudioEncoder::kWav) return std::make_unique<CWavEncoder>();
    return nullptr;
  };
  return c;
}

CPolvaneKeypad::CPolvaneKeypad(KeypadHost* host, int baseId, std::string sn, int keyId, KeypadStreamCallback stream,
                               KeypadRecordingCallback recording, KeypadCodecs codecs)
    : host_(host), sn_(std::move(sn)), baseId_(baseId), keyId_(keyId), stream_(std::move(stream)),
      recording_(std::move(recording)), codecs_(std::move(codecs)) {
  std::lock_guard g(lock_);
  lastReceive_ = static_cast<std::int64_t>(getTickMs());
  resetPicture();
  keyEvent(3, "1");
  online_ = true;
  resetSegments();
  lastDoneSegment_ = -1;
  lastDone_ = false;
  resetWindow(0);
}

CPolvaneKeypad::~CPolvaneKeypad() {
  std::lock_guard g(lock_);
  closeStreamLocked(true);
  closeAudioFiles();
}

void CPolvaneKeypad::log(const char* format, ...) {
  if (!host_) return;
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(1022, format, ap);
  va_end(ap);
  host_->keypadLog(text);
}

void CPolvaneKeypad::keyEvent(int mode, const std::string& info) {
  if (host_) host_->keypadKeyEvent(baseId_, keyId_, sn_, mode, info);
}

int CPolvaneKeypad::getId() {
  std::lock_guard g(lock_);
  return keyId_;
}

bool CPolvaneKeypad::online() {
  std::lock_guard g(lock_);
  return online_;
}

void CPolvaneKeypad::setCloseOnTimeout(bool on) {
  std::lock_guard g(lock_);
  closeOnTimeout_ = on;
}

bool CPolvaneKeypad::closeOnTimeout() {
  std::lock_guard g(lock_);
  return closeOnTimeout_;
}

void CPolvaneKeypad::countMessage() {
  std::lock_guard g(lock_);
  ++messageCount_;
}

int CPolvaneKeypad::messageCount() {
  std::lock_guard g(lock_);
  return messageCount_;
}

KeypadStats CPolvaneKeypad::stats() {
  std::lock_guard g(lock_);
  return stats_;
}

int CPolvaneKeypad::setVoteMode(int mode, const std::uint8_t* params) {
  std::lock_guard g(lock_);
  if (params) std::copy_n(params, voteParams_.size(), voteParams_.begin());
  else voteParams_.fill(0);
  closeOnTimeout_ = voteParams_[0] != 1;
  realTime_ = voteParams_[5] == 1;
  if (realTime_) endSent_ = true;
  windowSize_ = realTime_ ? sdkConfig().realTimeAudioBufMax : sdkConfig().recordAudioBufMax;
  voteMode_ = mode;
  if (mode != 13) messageCount_ = 0;
  if (mode == 16) {
    log("sn=%s vote mode is voice, do not detect heartbeat\n", sn_.c_str());
    heartbeatCheck_ = false;
  } else {
    log("sn=%s vote mode is not voice, detect heartbeat\n", sn_.c_str());
    heartbeatCheck_ = true;
  }
  mStreamFlag_ = 0;
  lastPercent_ = 0;
  return 0;
}

bool CPolvaneKeypad::isTimeout(int ms) {
  std::lock_guard g(lock_);
  if (!heartbeatCheck_) return false;
  return static_cast<std::int64_t>(getTickMs()) - lastReceive_ >= ms;
}

void CPolvaneKeypad::goOffline() {
  std::lock_guard g(lock_);
  goOfflineLocked();
}

void CPolvaneKeypad::goOfflineLocked() {
  if (!online_) return;
  if (closeOnTimeout_ || voteMode_ == 0) {
    log("sn=%s timeout, offline, close file\n", sn_.c_str());
    closeStreamLocked(false);
  } else {
    resetSegments();
  }
  keyEvent(3, "0");
  online_ = false;
}

void CPolvaneKeypad::goOnline() {
  std::lock_guard g(lock_);
  if (!online_) keyEvent(3, "1");
  online_ = true;
}

std::int64_t CPolvaneKeypad::touchReceiveTime() {
  const auto now = static_cast<std::int64_t>(getTickMs());
  const std::int64_t diff = now - lastReceive_;
  lastReceive_ = now;
  return diff;
}

void CPolvaneKeypad::writePieceDump(const std::uint8_t* r) {
  if (!sdkConfig().writePieceData) return;
  if (!pieceFile_) pieceFile_ = std::fopen((sn_ + "_piece.data").c_str(), "wb");
  if (!pieceFile_) return;
  std::fprintf(pieceFile_, "%02x %02x %02x %02x %02x %02x %02x %02x %02x %02x\n", r[0], r[1], r[2], r[3], r[4], r[5],
               r[6], r[7], r[8], r[9]);
}

void CPolvaneKeypad::resetSegments() {
  currentSegment_ = -1;
  expectedPieces_ = 0;
  pieceMask_ = 0;
  pieceBytes_ = 0;
  maxFrame_ = 0;
  for (auto& s : slots_) s.flags = 0;
}

int CPolvaneKeypad::onVoiceSegment(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordBytes) return 0;
  std::lock_guard g(lock_);
  return segmentRecord(record.data(), Layout::A);
}

int CPolvaneKeypad::onVoiceSegment97(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordBytes) return 0;
  std::lock_guard g(lock_);
  return segmentRecord(record.data(), Layout::B);
}

int CPolvaneKeypad::segmentRecord(const std::uint8_t* r, Layout layout) {
  const bool a = layout == Layout::A;
  const int segment = a ? r[7] : r[5];
  const int lengthByte = a ? r[8] : r[6];
  const int sequenceByte = a ? r[9] : r[7];
  if (a) touchReceiveTime();
  if (segment == 0) {
    if (file_) {
      const auto& s = stats_;
      if (a) {
        log("got stop signal, close file sn=%s, id=%d, src seg count=%d, heart beat count=%d, recv ok piece count=%d, "
            "frame count=%d, complete frame=%d, drop frame count=%d, zero count=%d\n",
            sn_.c_str(), keyId_, s.srcSegCount, s.heartBeatCount, s.recvOkPieceCount, s.frameCount, s.completeFrame,
            s.dropFrameCount, s.zeroCount);
      } else {
        log("got stop signal97, close file sn=%s, id=%d, src seg count=%d, heart beat count=%d, recv ok piece "
            "count=%d, frame count=%d, complete frame=%d, drop frame count=%d, zero count=%d, stop diff=%lld\n",
            sn_.c_str(), keyId_, s.srcSegCount, s.heartBeatCount, s.recvOkPieceCount, s.frameCount, s.completeFrame,
            s.dropFrameCount, s.zeroCount, static_cast<long long>(static_cast<std::int64_t>(getTickMs()) - lastReceive_));
      }
    }
    closeStreamLocked(false);
    if (a) mStreamFlag_ = mStreamFlag_ == 0x80 ? 0 : 0x80;
    else touchReceiveTime();
    ++stats_.heartBeatCount;
    return 0;
  }
  if (a) keyId_ = r[5] | r[6] << 8;
  else touchReceiveTime();
  ++stats_.srcSegCount;
  endSent_ = false;
  writePieceDump(r);

  if (currentSegment_ != -1) {
    const bool behind = currentSegment_ == 255 ? (segment != 255 && segment != 1) : segment < currentSegment_;
    if (behind) {
      if (a)
        log("sn=%s, id=%d, got a forward segment packet, current segNo=%d, recv segNo=%d\n", sn_.c_str(), keyId_,
            currentSegment_, segment);
      else
        log("sn=%s, got a forward segment packet97, current segNo=%d, recv segNo=%d\n", sn_.c_str(), currentSegment_,
            segment);
    }
  }
  if (lastDone_ && segment == lastDoneSegment_) return 0;
  if (segment != currentSegment_) {
    if (currentSegment_ != -1) {
      if (a)
        log("sn=%s, id=%d, voice segmentNo changed, cur=%d, new=%d\n", sn_.c_str(), keyId_, currentSegment_, segment);
      else
        log("sn=%s, voice segmentNo changed97, cur=%d, new=%d\n", sn_.c_str(), currentSegment_, segment);
    }
    finishSegment(r, layout, false);
  }
  const int sequence = sequenceByte & 0x0F;
  if (sequence == 0) {
    log("recv audio data got an error, sequence num should more than 0, cur value=%d\n", sequence);
    return 0;
  }
  // A segment has at most 8 pieces: a larger number (the field has 4 bits) names no piece.
  if (sequence > 8) {
    log("recv audio data got an error, sequence num should not more than 8, cur value=%d\n", sequence);
    return 0;
  }
  const int length = lengthByte & 0x3F;
  if (length == 0) {
    ++stats_.zeroCount;
    return 0;
  }
  if (addVoicePiece(r + (a ? 10 : 8), length, sequence - 1, layout)) finishSegment(r, layout, true);
  return 0;
}

void CPolvaneKeypad::storePart(int slot, const std::uint8_t* from, int offset, int n, std::uint8_t flag) {
  std::memcpy(slots_[slot].data.data() + offset, from, static_cast<std::size_t>(n));
  slots_[slot].flags |= flag;
}

bool CPolvaneKeypad::addVoicePiece(const std::uint8_t* d, int length, int index, Layout layout) {
  constexpr std::uint8_t kFirst = 1, kSecond = 2, kBoth = 3;
  int highest = -1;
  int counted = 0;
  if (layout == Layout::A) {
    // A frame's first part is its bytes 0-15, its second part bytes 16-31.
    if (index == 0 || index == 4) {
      const int f = index == 0 ? 0 : 6;
      storePart(f, d, 0, 32, kBoth);
      highest = f;
      counted = 32;
      if (length == 48) {
        storePart(f + 1, d + 32, 0, 16, kFirst);
        highest = f + 1;
        counted = 48;
      }
    } else if (index == 2 || index == 6) {
      const int f = index == 2 ? 3 : 9;
      if (length == 16) {
        log("add voice frame failed, index=%d, len=%d\n", index, length);
        return false;
      }
      highest = f;  // the row's frame, also when a length stores nothing
      if (length == 32 || length == 48) {
        storePart(f, d, 0, 32, kBoth);
        highest = f;
        counted = 32;
        if (length == 48) {
          storePart(f + 1, d + 32, 0, 16, kFirst);
          highest = f + 1;
          counted = 48;
        }
      }
    } else {
      const int g = 1 + 3 * (index / 2);
      if (length == 32) {
        log("add voice frame failed, index=%d, len=%d\n", index, length);
        return false;
      }
      highest = g;
      if (length == 16 || length == 48) {
        storePart(g, d, 16, 16, kSecond);
        highest = g;
        counted = 16;
        if (length == 48) {
          storePart(g + 1, d + 16, 0, 32, kBoth);
          highest = g + 1;
          counted = 48;
        }
      }
    }
  } else {
    // Piece i of 52 bytes continues the frame the piece before it began: each row names the
    // frame it ends (with how many of its bytes), the whole frame it may carry from `wholeAt`
    // (when the piece is at least `threshold` long) and the frame a full piece begins.
    struct Row {
      int endFrame, endFrom;  // the earlier frame's bytes endFrom..31 start the piece
      int whole, threshold;   // a whole frame after them (-1: none)
      int beginFrame;         // a full (52-byte) piece begins this frame
    };
    static constexpr Row kRows[8] = {{-1, 0, -1, 0, 1},   {1, 20, 2, 44, 3},  {3, 8, -1, 0, 4},    {4, 28, 5, 36, 6},
                                     {6, 16, 7, 48, 8},  {8, 4, -1, 0, 9},   {9, 24, 10, 48, 11}, {11, 12, -1, 0, 12}};
    const Row& row = kRows[index];
    int pos = 0;
    if (row.endFrame >= 0) {
      const int n = 32 - row.endFrom;
      storePart(row.endFrame, d, row.endFrom, n, kSecond);
      highest = row.endFrame;
      pos = n;
    } else {
      storePart(0, d, 0, 32, kBoth);
      highest = 0;
      pos = 32;
    }
    if (row.whole >= 0 && length >= row.threshold) {
      storePart(row.whole, d + pos, 0, 32, kBoth);
      highest = row.whole;
      pos += 32;
    }
    if (length == 52) {
      // The last piece's full length ends frame 12 whole; the others begin their next frame.
      storePart(row.beginFrame, d + pos, 0, 52 - pos, row.beginFrame == 12 ? kBoth : kFirst);
      highest = row.beginFrame;
    }
    counted = length;
  }
  pieceBytes_ += counted;
  pieceMask_ |= 1u << index;
  maxFrame_ = std::max(maxFrame_, highest);
  return std::popcount(pieceMask_ & 0xFFu) == expectedPieces_;
}

void CPolvaneKeypad::finishSegment(const std::uint8_t* r, Layout layout, bool complete) {
  const int pieces = std::popcount(pieceMask_ & 0xFFu);
  const int frames = (pieceBytes_ + kFrameBytes - 1) / kFrameBytes;
  if (currentSegment_ != -1) {
    int output = 0;
    for (int i = 0; i <= maxFrame_ && i < static_cast<int>(slots_.size()); ++i) {
      if (slots_[i].flags == 3) {
        ++stats_.completeFrame;
        outputFrame(slots_[i].data.data());
        ++output;
      } else {
        log("sn=%s, id=%d, segmentNo=%d, total=%d, recv segCount=%d, recv frameCount=%d, frameNo=%d, not complete, "
            "flag=%d\n",
            sn_.c_str(), keyId_, currentSegment_, expectedPieces_, pieces, frames, i, slots_[i].flags);
        ++stats_.dropFrameCount;
      }
    }
    lastDoneSegment_ = currentSegment_;
    lastDone_ = output == maxFrame_ + 1;
    if (!lastDone_) log("sn=%s, id=%d, total audio frame = %d, got complete count=%d\n", sn_.c_str(), keyId_, maxFrame_ + 1, output);
    if (expectedPieces_ != 0 && pieceBytes_ == 0)
      log("recv error occurs, sn=%s, total=%d, recv seg=%d, recv frame=%d\n", sn_.c_str(), expectedPieces_, pieces, 0);
  }
  stats_.recvOkPieceCount += static_cast<std::uint32_t>(pieces);
  stats_.frameCount += static_cast<std::uint32_t>(frames);
  resetSegments();
  if (!complete) {
    const bool a = layout == Layout::A;
    currentSegment_ = a ? r[7] : r[5];
    expectedPieces_ = (a ? r[9] : r[7]) >> 4;
  }
}

int CPolvaneKeypad::window() const { return std::clamp(windowSize_, 1, static_cast<int>(blocks_.size())); }

void CPolvaneKeypad::resetWindow(std::int64_t start) {
  if (blocks_.empty()) blocks_.resize(static_cast<std::size_t>(allocatedBlocks()));
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    blocks_[i] = WindowBlock{};
    blocks_[i].start = start + kPacketsPerBlock * static_cast<std::int64_t>(i);
  }
  current_ = 0;
}

void CPolvaneKeypad::recycle(WindowBlock& block) {
  const std::int64_t start = block.start + kPacketsPerBlock * static_cast<std::int64_t>(window());
  block = WindowBlock{};
  block.start = start;
}

void CPolvaneKeypad::flushBlock(WindowBlock& block, bool logIncomplete) {
  for (int f = 0; f < kFramesPerBlock; ++f) {
    if (block.firstPart[f] && block.secondPart[f]) {
      ++stats_.completeFrame;
      outputFrame(block.data.data() + kFrameBytes * f);
    } else if (logIncomplete) {
      log("sn=%s packNo start=%d frame=%d not complete, FRONT=%d, BACK=%d\n", sn_.c_str(), static_cast<int>(block.start),
          f, block.firstPart[f], block.secondPart[f]);
    }
  }
}

int CPolvaneKeypad::onVoicePacket98(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordBytes) return 0;
  const std::uint8_t* r = record.data();
  std::lock_guard g(lock_);
  const std::int64_t diff = touchReceiveTime();
  writePieceDump(r);
  ++stats_.srcSegCount;
  endSent_ = false;
  const int flag = r[8] & 0x80;
  const int n = (r[8] & 0x3F) << 8 | r[9];
  const int w = window();
  std::int64_t number = n;  // the packet number on the window's unwrapped count
  if (flag != mStreamFlag_) {
    log("sn=%s got an error, mStreamFlag(=%d) != flag(=%d), last audio stream stop, pack no=%d\n", sn_.c_str(),
        mStreamFlag_, flag, n);
    closeStreamLocked(false);
    resetWindow(n - 1);
    mStreamFlag_ = flag;
  } else {
    // A number up to a block beyond the window counts forward across the wrap from 16383 to
    // 0; any other number is late when it lies closer behind the window's start than ahead
    // of it (also across the wrap), else too far ahead.
    const std::int64_t start = blocks_[current_].start;
    const std::int64_t ahead = mod14(n - start);
    if (ahead != 0 && ahead <= kPacketsPerBlock * (w + 1)) number = start + ahead;
    else number = mod14(start - n) <= ahead ? start - 1 : start + kPacketsPerBlock * (w + 2);
    if (number <= start) {
      log("sn=%s got error pack, [%d] less lastPack=%d, pack time val=%d\n", sn_.c_str(), n, static_cast<int>(start),
          static_cast<int>(diff));
      return -1;
    }
  }
  WindowBlock* cur = &blocks_[current_];
  const std::int64_t limit = cur->start + kPacketsPerBlock * w;
  if (number > limit) {
    if (number > limit + kPacketsPerBlock) {
      log("sn=%s got error pack, [%d] more than max lastPack+MAX_PACK=%d, write\n", sn_.c_str(), n,
          static_cast<int>(mod14(limit + kPacketsPerBlock)));
      return -2;
    }
    log("sn=%s got error pack, [%d] more than max lastPack=%d, write min seg pack lastpackNo=%d\n", sn_.c_str(), n,
        static_cast<int>(mod14(limit)), static_cast<int>(cur->start));
    flushBlock(*cur, true);
    recycle(*cur);
    current_ = (current_ + 1) % w;
    cur = &blocks_[current_];
  }
  WindowBlock& target = blocks_[(current_ + (number - cur->start - 1) / kPacketsPerBlock) % w];
  if (number <= target.start || number > target.start + kPacketsPerBlock) {
    log("sn=%s 98 addPartData failed no=%d, range[%d, %d]\n", sn_.c_str(), n, static_cast<int>(cur->start),
        static_cast<int>(cur->start + 15));
  } else {
    const int k = static_cast<int>(number - target.start - 1);
    target.packets[k] = true;
    std::memcpy(target.data.data() + 48 * k, r + 10, 48);
    if (k % 2 == 0) {
      const int f = 3 * k / 2;
      target.firstPart[f] = 1;
      target.secondPart[f] = 2;
      target.firstPart[f + 1] = 1;
    } else {
      target.secondPart[(3 * k - 1) / 2] = 2;
      const int f = (3 * k + 1) / 2;
      target.firstPart[f] = 1;
      target.secondPart[f] = 2;
    }
  }
  auto full = [](const WindowBlock& b) { return std::all_of(b.packets.begin(), b.packets.end(), [](bool p) { return p; }); };
  for (;;) {
    if (full(blocks_[current_])) {
      flushBlock(blocks_[current_], true);
      recycle(blocks_[current_]);
      current_ = (current_ + 1) % w;
    }
    if (!full(blocks_[(current_ + 1) % w])) break;
    flushBlock(blocks_[current_], true);
    recycle(blocks_[current_]);
    current_ = (current_ + 1) % w;
  }
  return 0;
}

void CPolvaneKeypad::closeStream(bool keepQuiet) {
  std::lock_guard g(lock_);
  closeStreamLocked(keepQuiet);
}

void CPolvaneKeypad::closeStreamLocked(bool keepQuiet) {
  if (total_ != 0 && received_ >= total_) onPictureDataLocked(false);
  // Whatever the window holds is output, also a stream shorter than one block (its start is
  // still where the window began).
  const int w = window();
  bool held = false;
  for (int i = 0; i < w && !held; ++i)
    held = std::any_of(blocks_[i].packets.begin(), blocks_[i].packets.end(), [](bool p) { return p; });
  if (blocks_[current_].start != 0 || held) {
    log("sn=%s lastStartPackNo=%d, diff time=%lld between last recv time and heart\n", sn_.c_str(),
        static_cast<int>(blocks_[current_].start),
        static_cast<long long>(static_cast<std::int64_t>(getTickMs()) - lastReceive_));
    for (int i = 0; i < w; ++i) flushBlock(blocks_[(current_ + i) % w], false);
    resetWindow(0);
    if (mStreamFlag_ == 0x80) {
      log("sn=%s mStreamFlag=0x80, change to 1\n", sn_.c_str());
      mStreamFlag_ = 0;
    } else {
      log("sn=%s mStreamFlag=0, change to 0x80\n", sn_.c_str());
      mStreamFlag_ = 0x80;
    }
  }
  // So does the complete part of an unfinished segment; the next stream starts without
  // segment state, whatever the mode (its numbers may start again where this one's did).
  if (currentSegment_ != -1) finishSegment(nullptr, Layout::A, true);
  lastDoneSegment_ = -1;
  lastDone_ = false;
  if (pieceFile_) {
    const auto& s = stats_;
    std::fprintf(pieceFile_,
                 "close file sn=%s, id=%d, src seg count=%d, heart beat count=%d, recv ok piece count=%d, frame count=%d, "
                 "complete frame=%d, drop frame count=%d, zero count=%d\n",
                 sn_.c_str(), keyId_, s.srcSegCount, s.heartBeatCount, s.recvOkPieceCount, s.frameCount,
                 s.completeFrame, s.dropFrameCount, s.zeroCount);
    std::fclose(pieceFile_);
    pieceFile_ = nullptr;
  }
  closeAudioFiles();
  flushEncoder(keepQuiet);
  if (file_) {
    log("close file func sn=%s, id=%d, recv total segment count=%d, frame count=%d, drop frame count=%d\n", sn_.c_str(),
        keyId_, stats_.srcSegCount, stats_.frameCount, stats_.dropFrameCount);
    stats_ = KeypadStats{};
    file_->close(encoder_.get());
    resetSegments();
    lastDoneSegment_ = -1;
    lastDone_ = false;
    const std::string path = file_->fullPath();
    file_.reset();
    if (recording_) recording_(1, baseId_, keyId_, sn_, path);
  }
  encoder_.reset();
  decoder_.reset();
  if (!keepQuiet && realTime_ && !endSent_) {
    endSent_ = true;
    const auto& cfg = sdkConfig();
    if (stream_) stream_(keyId_, sn_, cfg.sampleRate, cfg.bitsPerSample, cfg.channels, nullptr, 0, 1);
  }
}

}  // namespace keypad
