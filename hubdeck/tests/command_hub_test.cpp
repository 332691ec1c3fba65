#include "command_hub.h"

#include <gtest/gtest.h>

#include "hub_fixture.h"
#include "platform/json.h"

namespace hubdeck {
namespace {

using testing::HubFixture;

class CommandHub : public HubFixture {
 protected:
  TCommandHub hub_{Logger()};

  // The operation a command reached: the name in parentheses of the first line after the
  // user id line, "" when none.
  std::string Dispatched() const {
    for (std::size_t i = 0; i + 1 < logged.size(); ++i)
      if (logged[i].rfind(" (ChooseTool) 解析json userId:", 0) == 0) {
        const std::string& next = logged[i + 1];
        auto open = next.find('('), close = next.find(')');
        return open == std::string::npos ? "" : next.substr(open + 1, close - open - 1);
      }
    return "";
  }
  bool Ran() const { return LoggedStartingWith(" (ChooseTool) 工具:"); }
};

struct StartCase {
  std::vector<std::string> lines;
  bool runs;
  std::string platform;
};

TEST_F(CommandHub, PlatformWordRules) {
  const std::string watch = R"({"toolName":"tttWatchOfficePPT","platform":"class"})";
  const StartCase cases[] = {
      {{watch}, true, "class"},
      {{R"({"toolName":"tttWatchOfficePPT","platform":"Class"})"}, true, "Class"},
      {{R"( {"toolName":"tttNone"} prepare )"}, true, "prepare"},
      {{R"({"toolName":"tttNone","platform":""} CLASS)"}, true, "CLASS"},
      {{R"({"toolName":"tttNone","platform":"lesson"})"}, false, ""},
      {{"not json"}, false, ""},
      {{watch, " other "}, false, "other"},
      {{watch, "prepare"}, true, "prepare"},
      {{R"({"platform":"class"})", "x", "y"}, true, "prepare"},
      {{"{}", "x", "y", "z"}, true, "prepare"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front() + " / " + std::to_string(c.lines.size()) + " lines");
    logged.clear();
    TCommandHub hub(Logger());
    hub.DoParseParams(c.lines);
    EXPECT_EQ(Ran(), c.runs);
    EXPECT_EQ(hub.Platform(), c.platform);
  }
}

TEST_F(CommandHub, ParameterLinesAreLoggedBeforeTheCommandRuns) {
  hub_.DoParseParams({R"({"toolName":"tttNone"}  )", "class"});
  const std::vector<std::string> expected = {
      " (DoParseParams) 参数数量:2",
      " (DoParseParams) 参数0:{\"toolName\":\"tttNone\"}",
      " (DoParseParams) 参数1:class",
      " (DoParseParams) {\"toolName\":\"tttNone\"} class",
      " (ChooseTool) 工具:tttNone",
      " (ChooseTool) 解析json userId:0",
  };
  EXPECT_EQ(logged, expected);
  logged.clear();
  hub_.DoParseParams({});
  EXPECT_TRUE(logged.empty());
}

TEST_F(CommandHub, ABadWordKeepsThePreviousPlatform) {
  hub_.DoParseParams({R"({"toolName":"tttNone","platform":"bad"})"});
  EXPECT_TRUE(Logged(R"( (DoParseParams) strHeadInfo参数不正确:{"toolName":"tttNone","platform":"bad"})"));
  EXPECT_FALSE(Ran()) << "on the first command nothing runs";
  hub_.DoParseParams({R"({"toolName":"tttNone"})", "prepare"});
  logged.clear();
  hub_.DoParseParams({R"({"toolName":"tttPictureView","platform":"bad"})"});
  EXPECT_EQ(hub_.Platform(), "prepare");
  EXPECT_TRUE(Logged(" (ChooseTool) 工具:tttPictureView"));
}

TEST_F(CommandHub, IsFromBoardIsSetByEveryCommand) {
  hub_.DoParseParams({R"({"isFromBoard":1})", "class"});
  EXPECT_TRUE(hub_.IsFromBoard());
  hub_.DoParseParams({R"({"isFromBoard":"1"} class)"});
  EXPECT_TRUE(hub_.IsFromBoard()) << "a text member is converted";
  hub_.DoParseParams({"no json at all", "class"});
  EXPECT_TRUE(hub_.IsFromBoard()) << "kept when the text is no JSON";
  hub_.DoParseParams({R"({"isFromBoard":2})", "class"});
  EXPECT_FALSE(hub_.IsFromBoard());
  hub_.DoParseParams({R"({})", "class"});
  EXPECT_FALSE(hub_.IsFromBoard());
}

TEST_F(CommandHub, EveryToolIsDispatchedToItsOperation) {
  const std::pair<const char*, const char*> rows[] = {
      {"tttNone", ""},
      {"tttScreenMark", "ChangePenCmd"},
      {"tttWatchOfficePPT", "WatchOfficePPT"},
      {"tttOverSlideShowWindow", ""},  // no show to end: nothing logged (the PowerPoint tests end one)
      {"tttOfficeWindowMax", "SetOfficeWindowMax"},
      {"tttSynchronizedFileStatus", "SaveFileInfoToXML"},  // without PowerPoint: slide 0 stored
      {"tttFocusOnPPT", ""},  // no document -1: nothing logged
      {"tttSendKeys", "ZorvSendKey"},
      {"tttCleanScreenMark", "CleanScreenMark"},
      {"tttScreenPositionConversion", "ScreenPositionConversion"},
      {"tttPreparation", ""},
      {"tttTeaching", ""},
      {"tttScanCode", ""},
      {"tttPictureView", ""},
      {"tttSetDeviceId", ""},
      {"tttZorvDelpSocketIO", ""},  // no bridge program here: skipped silently
      {"tttExportToPPT", ""},  // no such file: nothing logged (the injection tests paste one)
  };
  for (const auto& [tool, operation] : rows) {
    SCOPED_TRACE(tool);
    logged.clear();
    hub_.ChooseTool(std::string(R"({"toolName":")") + tool + "\"}");
    EXPECT_TRUE(Logged(std::string(" (ChooseTool) 工具:") + tool));
    EXPECT_EQ(Dispatched(), operation);
  }
}

TEST_F(CommandHub, ToolNames) {
  hub_.ChooseTool(R"({"toolName":"TTTSCREENMARK"})");
  EXPECT_EQ(Dispatched(), "ChangePenCmd") << "names match ignoring case";

  for (const char* json : {R"({"toolName":""})", R"({"userId":3})"}) {
    logged.clear();
    hub_.ChooseTool(json);
    EXPECT_TRUE(Logged(" (ChooseTool) 没有正确解析出工具参数,使用默认值:tttScreenMark")) << json;
    EXPECT_EQ(Dispatched(), "ChangePenCmd") << json;
  }

  logged.clear();
  hub_.ChooseTool(R"({"toolName":"PictureView"})");
  EXPECT_FALSE(Ran());
  EXPECT_TRUE(Logged(R"( (ChooseTool) Error:{"toolName":"PictureView"})"));
  EXPECT_TRUE(LoggedStartingWith(" (ChooseTool) Error11:"));

  logged.clear();
  hub_.ChooseTool("{broken");
  EXPECT_TRUE(Logged(" (ChooseTool) Error:{broken"));
}

TEST_F(CommandHub, TheCommandsUserBecomesCurrentAndABrokenRecordsFileDoesNotStopTheCommand) {
  WriteFile(DataDir() / "ZorvOfficeFileInfo/7/2026-03-09/ZorvOfficeFileInfo.fis", "<TResourceFiles><broken");
  hub_.ChooseTool(R"({"toolName":"tttCleanScreenMark","userId":"7"})");
  EXPECT_EQ(hub_.UserId(), 7);
  EXPECT_TRUE(LoggedStartingWith(" (SetUserId) unreadable file set aside as "));
  EXPECT_TRUE(LoggedStartingWith(" (CleanScreenMark) "));
  ASSERT_NE(hub_.Records().Records(), nullptr);
  EXPECT_EQ(hub_.Records().Records()->FileInfoList()->Count(), 0);
}

TEST_F(CommandHub, IntegersWithTheirDefaults) {
  const std::string json = R"({"penSize":"12","x":-3,"big":4294967296,"word":"abc","f":2.5,"b":true})";
  EXPECT_EQ(TCommandHub::ReadInt(json, "penSize", 8), 12);
  EXPECT_EQ(TCommandHub::ReadInt(json, "missing", 8), 8);
  EXPECT_EQ(TCommandHub::ReadInt(json, "x", -1), -3);
  EXPECT_EQ(TCommandHub::ReadInt(json, "big", 5), 5) << "no 32-bit integer";
  EXPECT_EQ(TCommandHub::ReadInt(json, "word", 5), 0) << "converted as superobject does";
  EXPECT_EQ(TCommandHub::ReadInt(json, "f", 5), 2);
  EXPECT_EQ(TCommandHub::ReadInt(json, "b", 5), 1);
  EXPECT_EQ(TCommandHub::ReadInt("[1]", "x", 5), 5);
  EXPECT_THROW(TCommandHub::ReadInt("nope", "x", 5), platform::json::EJsonError);
}

TEST_F(CommandHub, PenSocketBridgeGetsTheSceneModeAsOneArgument) {
  const auto bridge = tmp_ / "app/ZorvPenBridge/ZorvDelpSocketIO.exe";
  hub_.ChooseTool(R"({"toolName":"tttZorvDelpSocketIO","sceneMode":"class; rm -rf ~"})");
  EXPECT_TRUE(launcher_.requests().empty()) << "no bridge program: skipped";

  WriteFile(bridge, "#!/bin/sh\n");
  hub_.ChooseTool(R"({"toolName":"tttZorvDelpSocketIO"})");
  EXPECT_TRUE(launcher_.requests().empty()) << "no scene mode: nothing started";

  hub_.ChooseTool(R"({"toolName":"tttZorvDelpSocketIO","sceneMode":"class; rm -rf ~"})");
  auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, platform::RecordingLauncher::Request::Start);
  EXPECT_EQ(requests[0].argv, (std::vector<std::string>{bridge.string(), "class; rm -rf ~"}));
  EXPECT_EQ(requests[0].workDir, (tmp_ / "app/Hubdeck").string() + "/");
}

}  // namespace
}  // namespace hubdeck
