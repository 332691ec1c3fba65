#include "keypadsdk/remote_server.h"

#include <algorithm>
#include <exception>

#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

using JsonBaseHelper::JsonBase;

// Reads a call's "extraParam" into `extra`; false (with the call's failure text printed) for
// an empty text, invalid JSON or keys of the wrong type.
bool parseExtra(const CallData& call, ExtraData& extra, const char* failureText) {
  if (JsonBase::parseFrom(extra, call.extraParam.data(), call.extraParam.size()) || !extra.valid) {
    remotePrint("%s", failureText);
    return false;
  }
  return true;
}

// The 16-byte block of WriteHDParam's raw modes is read whatever the text's length: a shorter
// text is padded with zeros (which end the text for the other modes, so they see no change).
std::string rawBlockText(const std::string& text) {
  std::string padded = text;
  if (padded.size() < 16) padded.resize(16, '\0');
  return padded;
}

struct ResultKeys {
  ExtraData extra{{{"resultType", 0}, {"resultId", 0}}, {"keypads"}};
};

}  // namespace

RemoteServer::RemoteServer(RemoteSdk& sdk, RemoteOutbox& outbox, Options options)
    : sdk_(sdk), outbox_(outbox), options_(std::move(options)), calls_(makeCalls()) {
  if (!options_.now) options_.now = [] { return std::int64_t{0}; };
}

std::optional<std::string> RemoteServer::allowedPath(const std::string& path) const {
  if (!options_.fileFolder) return path;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(*options_.fileFolder, ec), ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
  if (ec || path.empty()) return std::nullopt;
  const fs::path inside = file.lexically_relative(folder);
  if (inside.empty() || inside == "." || *inside.begin() == "..") {
    remotePrint("remote file path outside %s refused: %s\n", folder.c_str(), path.c_str());
    return std::nullopt;
  }
  return file.string();
}

std::vector<CPolvaneTcpCall> RemoteServer::makeCalls() {
  RemoteSdk& s = sdk_;
  auto ansi = [](const std::string& t) { return utf8ToAnsi(t); };
  std::vector<CPolvaneTcpCall> c;
  c.emplace_back("Connect", [&s, ansi](const CallData& d) {
    if (d.mode != 1 && d.mode != 2) return -1;
    return s.Connect(d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("Disconnect", [&s](const CallData& d) { return s.Disconnect(d.baseId); });
  c.emplace_back("WriteHDParam", [&s, ansi](const CallData& d) {
    return s.WriteHDParam(d.baseId, d.mode, rawBlockText(ansi(d.param)).c_str());
  });
  c.emplace_back("ReadHDParam", [&s](const CallData& d) { return s.ReadHDParam(d.baseId, d.mode); });
  c.emplace_back("ReadHDParam2", [&s, ansi](const CallData& d) {
    return s.ReadHDParam2(d.baseId, d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("VoteStart", [&s, ansi](const CallData& d) { return s.VoteStart(d.mode, ansi(d.param).c_str()); });
  c.emplace_back("VoteStart2", [&s, ansi](const CallData& d) {
    return s.VoteStart2(d.baseId, d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("VoteStartExt", [&s, ansi](const CallData& d) {
    ExtraData e({}, {"title", "keySn"});
    if (!parseExtra(d, e, "VoteStartExt extra param parse faild...\n")) return -1;
    return s.VoteStartExt(d.baseId, d.mode, ansi(d.param).c_str(), ansi(e.text("title")).c_str(),
                          ansi(e.text("keySn")).c_str());
  });
  c.emplace_back("VoteStop", [&s](const CallData&) { return s.VoteStop(); });
  c.emplace_back("VoteStop2", [&s](const CallData& d) { return s.VoteStop2(d.baseId); });
  c.emplace_back("VoteStopByMsg", [&s, ansi](const CallData& d) { return s.VoteStopByMsg(ansi(d.param).c_str()); });
  c.emplace_back("VoteStopByMsg2", [&s, ansi](const CallData& d) {
    return s.VoteStopByMsg2(d.baseId, ansi(d.param).c_str());
  });
  c.emplace_back("GetMultiResultByID", [&s](const CallData& d) {
    ResultKeys k;
    if (!parseExtra(d, k.extra, "GetMultiResultByIDFn extra param parse faild...\n")) return -1;
    return s.GetMultiResultByID(k.extra.text("keypads").c_str(), k.extra.integer("resultType"), k.extra.integer("resultId"));
  });
  c.emplace_back("GetMultiResultByID2", [&s](const CallData& d) {
    ResultKeys k;
    if (!parseExtra(d, k.extra, "GetMultiResultByID2Fn extra param parse faild...\n")) return -1;
    return s.GetMultiResultByID2(d.baseId, k.extra.text("keypads").c_str(), k.extra.integer("resultType"),
                                 k.extra.integer("resultId"));
  });
  c.emplace_back("GetResultBySN", [&s](const CallData& d) {
    ResultKeys k;
    if (!parseExtra(d, k.extra, "GetResultBySNFn extra param parse faild...\n")) return -1;
    return s.GetResultBySN(k.extra.text("keypads").c_str(), k.extra.integer("resultType"), k.extra.integer("resultId"));
  });
  c.emplace_back("GetResultBySN2", [&s](const CallData& d) {
    ResultKeys k;
    if (!parseExtra(d, k.extra, "GetResultBySN2Fn extra param parse faild...\n")) return -1;
    return s.GetResultBySN2(d.baseId, k.extra.text("keypads").c_str(), k.extra.integer("resultType"),
                            k.extra.integer("resultId"));
  });
  c.emplace_back("ExitGetResult", [&s](const CallData&) { return s.ExitGetResult(); });
  c.emplace_back("ExitGetResult2", [&s](const CallData& d) { return s.ExitGetResult2(d.baseId); });
  c.emplace_back("SendExamMultiAnswer", [&s, ansi](const CallData& d) {
    return s.SendExamMultiAnswer(ansi(d.param).c_str());
  });
  c.emplace_back("SendExamMultiAnswer2", [&s, ansi](const CallData& d) {
    return s.SendExamMultiAnswer2(d.baseId, ansi(d.param).c_str());
  });
  c.emplace_back("SendExamChoiceAnswer100", [&s, ansi](const CallData& d) {
    return s.SendExamChoiceAnswer100(d.baseId, ansi(d.param).c_str());
  });
  c.emplace_back("WriteHDParamBySn", [&s, ansi](const CallData& d) {
    return s.WriteHDParamBySn(d.keySn.c_str(), d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("ReadHDParamBySn", [&s](const CallData& d) { return s.ReadHDParamBySn(d.keySn.c_str(), d.mode); });
  c.emplace_back("WriteKeypadParam", [&s, ansi](const CallData& d) {
    return s.WriteKeypadParam(d.baseId, d.keyId, d.keySn.c_str(), d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("ReadKeypadParam", [&s, ansi](const CallData& d) {
    return s.ReadKeypadParam(d.baseId, d.keyId, d.keySn.c_str(), d.mode, ansi(d.param).c_str());
  });
  c.emplace_back("KeypadFirmwareUpdate", [this, &s, ansi](const CallData& d) {
    ExtraData e({{"keyMode", 0}, {"hardware", 3}}, {"firmware", "filePath", "keypads"});
    if (!parseExtra(d, e, "KeypadFirmwareUpdateFn parse json failed\n")) return -1;
    auto path = allowedPath(ansi(e.text("filePath")));
    if (!path) return -1;
    return s.KeypadFirmwareUpdate(d.baseId, path->c_str(), ansi(e.text("firmware")).c_str(), e.integer("hardware"),
                                  e.integer("keyMode"), e.text("keypads").c_str());
  });
  c.emplace_back("DeviceFirmwareUpdate", [this, &s, ansi](const CallData& d) {
    ExtraData e({{"deviceType", 0}}, {"filePath", "groups"});
    if (!parseExtra(d, e, "DeviceFirmwareUpdateFn parse json failed\n")) return -1;
    auto path = allowedPath(ansi(e.text("filePath")));
    if (!path) return -1;
    return s.DeviceFirmwareUpdate(d.baseId, path->c_str(), e.integer("deviceType"), ansi(e.text("groups")).c_str());
  });
  c.emplace_back("WriteKeypadShareholder", [&s, ansi](const CallData& d) {
    ExtraData e({{"encode", 0}, {"len", 0}}, {"name"});
    if (!parseExtra(d, e, "WriteKeypadShareholder parse json failed\n")) return -1;
    const std::string name = ansi(e.text("name"));
    // "len" never reaches past the name that came with it.
    const int len = std::min(e.integer("len"), static_cast<int>(std::min<std::size_t>(name.size(), 64)));
    return s.WriteKeypadShareholder(d.baseId, d.keyId, d.keySn.c_str(), e.integer("encode"), name.c_str(), len);
  });
  c.emplace_back("WriteKeypadShares", [&s](const CallData& d) {
    ExtraData e({{"ballots", 0}, {"bolMode", 0}}, {});
    if (!parseExtra(d, e, "WriteKeypadShares parse json failed\n")) return -1;
    return s.WriteKeypadShares(d.baseId, d.keyId, d.keySn.c_str(), e.integer("ballots"), e.integer("bolMode"));
  });
  c.emplace_back("WriteKeypadDataTable", [this, &s, ansi](const CallData& d) {
    ExtraData e({{"downType", 0}, {"downId", 0}}, {"filePath"});
    if (!parseExtra(d, e, "WriteKeypadDataTable parse json failed\n")) return -1;
    auto path = allowedPath(ansi(e.text("filePath")));
    if (!path) return -1;
    return s.WriteKeypadDataTable(d.baseId, d.keyId, d.keySn.c_str(), e.integer("downType"), e.integer("downId"),
                                  path->c_str());
  });
  c.emplace_back("StopDownload", [&s](const CallData& d) { return s.StopDownload(d.baseId); });
  c.emplace_back("GetStaIP", [&s](const CallData&) { return s.GetStaIP(); });
  c.emplace_back("SetLogOn", [&s](const CallData& d) { return s.SetLogOn(d.mode); });
  c.emplace_back("SetTitleAndSns", [&s, ansi](const CallData& d) {
    ExtraData e({}, {"title", "keypads"});
    if (!parseExtra(d, e, "SetTitleAndSnsFn parse json failed\n")) return -1;
    return s.SetTitleAndSns(d.baseId, ansi(e.text("title")).c_str(), e.text("keypads").c_str());
  });
  c.emplace_back("SetItemTimeout", [&s](const CallData& d) {
    ExtraData e({{"item", 0}, {"count", 0}, {"times", 0}}, {});
    if (!parseExtra(d, e, "SetItemTimeout parse json failed\n")) return -1;
    return s.SetItemTimeout(e.integer("item"), e.integer("count"), e.integer("times")) == 0 ? 1 : -1;
  });
  return c;
}

void RemoteServer::readFrames(const std::uint8_t* chunk, std::size_t count) {
  reader_.readFrames(chunk, count, [this](std::span<const std::uint8_t> body) { onRemoteMessage(body); });
}

void RemoteServer::onRemoteMessage(std::span<const std::uint8_t> body) {
  CallData call;
  if (JsonBase::parseFrom(call, reinterpret_cast<const char*>(body.data()), body.size()) || !call.valid) {
    remotePrint("parse json failed\n");
    rejectCall(call.packetId);  // 0 when not even the id could be read
    return;
  }
  if (call.function == "ClientAck") {
    acknowledge(true, call);
    return;
  }
  auto handler = std::find_if(calls_.begin(), calls_.end(), [&](const CPolvaneTcpCall& c) { return c.matches(call.function); });
  if (handler == calls_.end()) {
    // The client learns that this call was not carried out, rather than waiting for a reply.
    remotePrint("no such function: %s\n", call.function.c_str());
    rejectCall(call.packetId);
    return;
  }
  int result = -1;
  try {
    result = handler->execute(call);
  } catch (const std::exception& e) {
    remotePrint("%s failed: %s\n", call.function.c_str(), e.what());
  }
  if (result == 1) acknowledge(false, call);
  else rejectCall(call.packetId);
}

void RemoteServer::queueReply(std::int64_t packetId, const char* info) {
  CallBackData reply;
  reply.packetId = packetId;
  reply.function = "PolvaneAck";
  reply.info = info;
  outbox_.queueReply(packetId, buildFrame(JsonBase::toJsonString(reply)));
}

void RemoteServer::acknowledge(bool clientAck, const CallData& call) {
  outbox_.heard(options_.now());
  if (clientAck) outbox_.acknowledgeEvent(call.packetId);
  else queueReply(call.packetId, "OK");
}

void RemoteServer::rejectCall(std::int64_t packetId) { queueReply(packetId, "data error"); }

}  // namespace keypad
