// A remote client's bytes: cut into frames however they arrive, parsed as calls, run against
// a recorder standing in for the SDK's exports, and answered.
#include <cstddef>
#include <cstdint>

#include "keypadsdk/remote_server.h"

namespace {

class RecordingSdk final : public keypad::RemoteSdk {
 public:
  int calls = 0;
  int record() { return ++calls, 1; }
  int Connect(int, const char*) override { return record(); }
  int Disconnect(int) override { return record(); }
  int WriteHDParam(int, int mode, const char* info) override {
    // The raw modes read 16 bytes of the text, as the export does.
    if (mode == 15 || mode == 16 || mode == 43 || mode == 44)
      for (int i = 0; i < 16; ++i) sink ^= static_cast<unsigned char>(info[i]);
    return record();
  }
  int ReadHDParam(int, int) override { return record(); }
  int ReadHDParam2(int, int, const char*) override { return record(); }
  int VoteStart(int, const char*) override { return record(); }
  int VoteStart2(int, int, const char*) override { return record(); }
  int VoteStartExt(int, int, const char*, const char*, const char*) override { return record(); }
  int VoteStop() override { return record(); }
  int VoteStop2(int) override { return record(); }
  int VoteStopByMsg(const char*) override { return record(); }
  int VoteStopByMsg2(int, const char*) override { return record(); }
  int GetMultiResultByID(const char*, int, int) override { return record(); }
  int GetMultiResultByID2(int, const char*, int, int) override { return record(); }
  int GetResultBySN(const char*, int, int) override { return record(); }
  int GetResultBySN2(int, const char*, int, int) override { return record(); }
  int ExitGetResult() override { return record(); }
  int ExitGetResult2(int) override { return record(); }
  int SendExamMultiAnswer(const char*) override { return record(); }
  int SendExamMultiAnswer2(int, const char*) override { return record(); }
  int SendExamChoiceAnswer100(int, const char*) override { return record(); }
  int WriteHDParamBySn(const char*, int, const char*) override { return record(); }
  int ReadHDParamBySn(const char*, int) override { return record(); }
  int WriteKeypadParam(int, int, const char*, int, const char*) override { return record(); }
  int ReadKeypadParam(int, int, const char*, int, const char*) override { return record(); }
  int KeypadFirmwareUpdate(int, const char*, const char*, int, int, const char*) override { return record(); }
  int DeviceFirmwareUpdate(int, const char*, int, const char*) override { return record(); }
  int WriteKeypadShareholder(int, int, const char*, int, const char* name, int nameLen) override {
    // The export reads nameLen bytes of the name (at most 64).
    for (int i = 0; i < nameLen && i < 64; ++i) sink ^= static_cast<unsigned char>(name[i]);
    return record();
  }
  int WriteKeypadShares(int, int, const char*, int, int) override { return record(); }
  int WriteKeypadDataTable(int, int, const char*, int, int, const char*) override { return record(); }
  int StopDownload(int) override { return record(); }
  int GetStaIP() override { return record(); }
  int SetLogOn(int) override { return record(); }
  int SetTitleAndSns(int, const char*, const char*) override { return record(); }
  int SetItemTimeout(int item, int, int) override { return item == 0 || item == 1 ? 0 : -1; }

  unsigned char sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  keypad::setRemotePrintQuiet(true);
  RecordingSdk sdk;
  keypad::RemoteOutbox outbox(64);
  keypad::RemoteServer::Options options;
  // The first byte picks the read size (low six bits) and whether file paths are confined.
  if (size && (data[0] & 0x80)) options.fileFolder = "/nonexistent/remote-files";
  keypad::RemoteServer server(sdk, outbox, options);
  const std::size_t chunk = size ? (data[0] % 64) + 1 : 1;
  for (std::size_t i = 1; i < size; i += chunk) server.readFrames(data + i, std::min(chunk, size - i));
  // Every reply is framed and sent.
  std::int64_t now = 0;
  while (outbox.size() > 0) {
    outbox.step(now += 1000, false, [](std::span<const std::uint8_t> f) { return f.size() >= keypad::kRemoteHeaderSize; });
  }
  return 0;
}
