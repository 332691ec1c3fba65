#pragma once
// One voice or picture keypad seen by a base session. Its 60-byte records (handed over by the
// session's audio worker) are rebuilt into 32-byte wide-band speex frames, which go in stream
// order through the audio output (decoding, noise suppression, gain control, encoding) to the
// host's stream callback or to a recording file; picture records are collected into a .jpg.
// The keypad also keeps its online state, raising key event 3 on each change.
//
// Every operation takes the keypad's own lock for its whole run: the audio worker's record
// handlers, the session's timeout check and vote modes, and the host's forced picture save
// all change the same stream and picture state. Callbacks run under that lock.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace keypad {

class IAudioDecoder;
class IAudioEncoder;
class CAudioFileHelper;
class CWebRtcDenoise;
class CWebRtcAgc;

// What a keypad needs of its session: the log and key events (time 0.0).
class KeypadHost {
 public:
  virtual ~KeypadHost() = default;
  virtual void keypadLog(const std::string& text) = 0;
  virtual void keypadKeyEvent(int baseId, int keyId, const std::string& sn, int mode, const std::string& info) = 0;
};

// Decoded or encoded sound for the host; endFlag 1 with no data marks a stream's end.
using KeypadStreamCallback = std::function<void(int keyId, const std::string& sn, int sampleRate, int bits,
                                                int channels, const std::uint8_t* data, int len, int endFlag)>;
// A recording file was opened (state 0) or closed (state 1); returns the state.
using KeypadRecordingCallback =
    std::function<int(int state, int baseId, int keyId, const std::string& sn, const std::string& path)>;

// The codecs a keypad makes for each stream (tests and the fuzz target put recorders here).
struct KeypadCodecs {
  std::function<std::unique_ptr<IAudioDecoder>()> makeDecoder;
  // nullptr for a format without an encoder.
  std::function<std::unique_ptr<IAudioEncoder>(int format)> makeEncoder;
  static KeypadCodecs standard();  // speex; MP3 (1) and WAV (2)
};

// Counters of a keypad's records, named as its log lines name them.
struct KeypadStats {
  std::uint32_t srcSegCount = 0;      // voice and picture records other than stop signals
  std::uint32_t heartBeatCount = 0;   // stop signals
  std::uint32_t recvOkPieceCount = 0; // pieces of finished segments
  std::uint32_t frameCount = 0;       // frames of finished segments, from their byte counts
  std::uint32_t completeFrame = 0;    // frames passed to the audio output
  std::uint32_t dropFrameCount = 0;   // incomplete frames dropped
  std::uint32_t zeroCount = 0;        // pieces of length 0
};

class CPolvaneKeypad {
 public:
  static constexpr std::size_t kRecordBytes = 60;
  static constexpr int kFrameBytes = 32;
  // Window blocks allocated per keypad, whatever the settings ask for.
  static constexpr int kMaxWindowBlocks = 64;

  // Raises the online event; `stream` may be empty (picture keypads).
  CPolvaneKeypad(KeypadHost* host, int baseId, std::string sn, int keyId, KeypadStreamCallback stream,
                 KeypadRecordingCallback recording, KeypadCodecs codecs = KeypadCodecs::standard());
  // Closes the stream quietly (no end mark).
  ~CPolvaneKeypad();
  CPolvaneKeypad(const CPolvaneKeypad&) = delete;
  CPolvaneKeypad& operator=(const CPolvaneKeypad&) = delete;

  int getId();
  const std::string& getSn() const { return sn_; }

  // Records of 60 bytes (shorter ones are ignored). onVoicePacket98 returns -1 for a packet
  // behind the window and -2 for one more than a block beyond it; the others return 0.
  int onVoiceSegment(std::span<const std::uint8_t> record);
  int onVoiceSegment97(std::span<const std::uint8_t> record);
  int onVoicePacket98(std::span<const std::uint8_t> record);
  int onMediaPacket(std::span<const std::uint8_t> record);
  int onMediaPacket2(std::span<const std::uint8_t> record);

  // The vote's mode and its first six numbers (nullptr: zeros).
  int setVoteMode(int mode, const std::uint8_t* params);
  bool isTimeout(int ms);
  void goOffline();
  void goOnline();
  bool online();
  void setCloseOnTimeout(bool on);
  bool closeOnTimeout();
  void countMessage();
  int messageCount();
  // Ends the current stream: saves a complete picture, outputs what the window holds, closes
  // the recording and, unless keepQuiet, sends a real-time stream its end mark.
  void closeStream(bool keepQuiet);
  // Writes the picture (force: whatever has arrived of the announced size) and empties it.
  void onPictureData(bool force);
  KeypadStats stats();

 private:
  struct FrameSlot {
    std::uint8_t flags = 0;  // bit 0: first part present, bit 1: second part present
    std::array<std::uint8_t, kFrameBytes> data{};
  };
  struct WindowBlock {
    std::int64_t start = 0;  // holds packets start+1 .. start+16 (numbers unwrapped)
    std::array<std::uint8_t, 768> data{};
    std::array<std::uint8_t, 24> firstPart{}, secondPart{};
    std::array<bool, 16> packets{};
  };
  enum class Layout { A, B };

  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void keyEvent(int mode, const std::string& info);
  std::int64_t touchReceiveTime();
  void writePieceDump(const std::uint8_t* record);
  int segmentRecord(const std::uint8_t* r, Layout layout);
  bool addVoicePiece(const std::uint8_t* data, int length, int index, Layout layout);
  void storePart(int slot, const std::uint8_t* from, int offset, int n, std::uint8_t flag);
  // Outputs the current segment; unless `complete`, the record `r` makes its segment current.
  void finishSegment(const std::uint8_t* r, Layout layout, bool complete);
  void resetSegments();
  void resetWindow(std::int64_t start);
  int window() const;
  void flushBlock(WindowBlock& block, bool logIncomplete);
  void recycle(WindowBlock& block);
  void closeStreamLocked(bool keepQuiet);
  void goOfflineLocked();
  int mediaPacket(const std::uint8_t* r, bool everyChange);
  bool addPicturePart(int n, const std::uint8_t* part);
  void resetPicture();
  void onPictureDataLocked(bool force);

  // Audio output (keypad_audio_output.cpp).
  void outputFrame(const std::uint8_t* frame);
  // The stream's encoder for `format`, made and started when there is none: false when it
  // could not start (none for a format without an encoder is true).
  bool makeEncoder(int format);
  const std::int16_t* denoise(const std::int16_t* pcm, int len);
  const std::int16_t* gainControl(const std::int16_t* pcm, int len);
  void deliver(const std::uint8_t* out, int len, bool hasOutput);
  bool openRecording();
  void flushEncoder(bool keepQuiet);
  void closeAudioFiles();
  void debugWrite(std::FILE*& file, const char* suffix, const void* bytes, std::size_t n);

  std::mutex lock_;
  KeypadHost* host_;
  const std::string sn_;
  const int baseId_;
  int keyId_;
  KeypadStreamCallback stream_;
  KeypadRecordingCallback recording_;
  KeypadCodecs codecs_;

  int voteMode_ = 201;
  std::array<std::uint8_t, 6> voteParams_{};
  std::int64_t lastReceive_ = 0;
  int messageCount_ = 0;
  bool online_ = false, realTime_ = false, closeOnTimeout_ = true, endSent_ = true, heartbeatCheck_ = true;

  // Segments of 0x95 and 0x97 records.
  int lastDoneSegment_ = -1;
  bool lastDone_ = false;
  int currentSegment_ = -1;
  int expectedPieces_ = 0;
  unsigned pieceMask_ = 0;
  int pieceBytes_ = 0;
  int maxFrame_ = 0;
  std::array<FrameSlot, 13> slots_{};

  // The window of numbered 0x98 packets: windowSize_ of the allocated blocks, cyclically.
  int windowSize_ = 8;
  int mStreamFlag_ = 0;
  std::vector<WindowBlock> blocks_;
  int current_ = 0;

  // The picture being collected.
  int photoFlag_ = 0;
  std::vector<std::uint8_t> picture_;
  std::vector<std::uint8_t> partFlags_;
  std::uint32_t total_ = 0;
  std::uint32_t received_ = 0;
  int first_ = 1;
  int lastPercent_ = 0;

  KeypadStats stats_;

  // The audio chain of the current stream, and what lives as long as the keypad.
  std::unique_ptr<IAudioDecoder> decoder_;
  std::unique_ptr<IAudioEncoder> encoder_;
  std::unique_ptr<CAudioFileHelper> file_;
  std::unique_ptr<CWebRtcDenoise> denoise_;
  std::unique_ptr<CWebRtcAgc> agc_;
  std::array<std::int16_t, 512> pcm_{}, denoised_{}, agced_{};
  std::array<std::uint8_t, 1024> encoded_{};

  // Debug dumps in the current folder (switches of the debug INI).
  std::FILE* pieceFile_ = nullptr;
  std::FILE* srcFile_ = nullptr;
  std::FILE* decFile_ = nullptr;
  std::FILE* denoiseFile_ = nullptr;
  std::FILE* agcFile_ = nullptr;
};

}  // namespace keypad
