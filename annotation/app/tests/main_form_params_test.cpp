// The commands of a start: the button name of the first start's command line, and the
// parameter lines of any start (one value name, "ShortCut" and keys, four items of a pen).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "annotation/common/app_messages.h"
#include "base/send_keys.h"
#include "base/single_instance.h"
#include "main_form_fixture.h"
#include "platform/win/mouse_hook.h"
#include "platform/vcl/virtual_screen.h"

namespace annotation::testing {
namespace {

class MainFormParams : public MainFormUser {
 protected:
  std::string KeysOf(std::string_view keys) {
    vcl::InjectedInputRecorder recorder;
    zorv::SendKeys(keys);
    return recorder.Describe();
  }
};

TEST_F(MainFormParams, TheFirstStartsButtonNameIsSentToItself) {
  const Lines none;
  const std::pair<std::vector<std::string>, Lines> rows[] = {
      {{}, none},
      {{"NormalPen"}, NewOverlay("NormalPen")},
      {{"ARTPEN"}, NewOverlay("ArtPen")},
      {{"Spotlight", "1", "2"}, {"create spotlight, owner none", "spotlight: show"}},
      {{"Config"}, {"create settings", "settings: page 0"}},
      {{"hctNormalPen"}, none},  // value names are no button names
      {{"Bogus", "1"}, none},
      {{"Eraser"}, none},  // no overlay to switch
      // Two parameters: the anchor side, no point.
      {{"LongPressFirstPen", "1"}, {"create pen popup 1", "pen popup 1: show side 1 own place"}},
      {{"LongPressFirstPen", "257"}, {"create pen popup 1", "pen popup 1: show side 1 own place"}},  // its low byte
      {{"LongPressFirstPen", "x"}, {"create pen popup 1", "pen popup 1: show side 0 own place"}},
      {{"LongPressInternet", "2"}, {"create web-site popup", "web-site popup: show side 2 own place"}},
      // One, three or more: a point command with x + 65536 * y.
      {{"LongPressFirstPen"}, {"create pen popup 1", "pen popup 1: show side 0 at (0,0)"}},
      {{"LongPressFirstPen", "1", "13107300"}, {"create pen popup 1", "pen popup 1: show side 1 at (100,200)"}},
      {{"LongPressEraser", "3", "$00C80064", "more"},
       {"create eraser popup", "eraser popup: show side 3 at (100,200)"}},
      {{"LongPressFirstPen", "1", "1e3"}, {"create pen popup 1", "pen popup 1: show side 1 at (0,0)"}},
      {{"LongPressFirstPen", "1", "99999999999"}, {"create pen popup 1", "pen popup 1: show side 1 at (0,0)"}},
      {{"LongPressSecondPen", "", ""}, {"create pen popup 2", "pen popup 2: show side 0 at (0,0)"}},
      {{"LongPressR36F1", "1", "5"},
       {"create custom-function popup 1", "custom-function popup 1: show side 1 at (5,0)"}},
  };
  for (const auto& [params, lines] : rows) {
    SCOPED_TRACE(params.empty() ? std::string("(none)") : params[0] + " ..." + std::to_string(params.size()));
    Start(params);
    EXPECT_EQ(Forms().Take(), lines);
  }
}

TEST_F(MainFormParams, ParameterLinesAsTheTableSays) {
  struct Row {
    std::vector<std::string> lines;
    Lines toolForms;
    std::string keys;  // send-keys text expected to be played
  };
  const Lines none;
  const Row rows[] = {
      {{"hctNormalPen"}, NewOverlay("NormalPen"), ""},
      {{"  HCTNORMALPEN \t"}, NewOverlay("NormalPen"), ""},
      {{"hctArtPen"}, NewOverlay("ArtPen"), ""},
      {{"hctEraser"}, none, ""},  // acts, but without an overlay there is nothing to switch
      {{"hctEsc"}, none, ""},
      {{"hctSpoltlight"}, none, ""},  // only four codes act
      {{"hctConfig"}, none, ""},
      {{"NormalPen"}, none, ""},  // button names count only on the first start
      {{""}, none, ""},
      {{"ShortCut", "^s"}, none, "^s"},
      {{" ShortCut ", " {F5} "}, none, "{F5}"},
      {{"shortcut", "^s"}, none, ""},
      {{"ShortCut", "{NOSUCHKEY"}, none, ""},
      {{"ShortCut", "^s", "x"}, none, ""},
      {{"a", "b", "c", "d", "e"}, none, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lines.empty() ? std::string() : row.lines[0]);
    Start();
    vcl::InjectedInputRecorder recorder;
    Form().RunParams(row.lines);
    const std::string played = recorder.Describe();
    EXPECT_EQ(Forms().Take(), row.toolForms);
    EXPECT_EQ(played, row.keys.empty() ? std::string() : KeysOf(row.keys));
  }
  // With an overlay the eraser acts.
  Start();
  MakeOverlay();
  Form().RunParams(std::vector<std::string>{"hctEraser"});
  EXPECT_EQ(Forms().Take(), Lines{"overlay: mode Eraser"});
}

TEST_F(MainFormParams, FourItemsSetAScreenMarkingPen) {
  struct Row {
    std::vector<std::string> items;
    bool saved;
    int pen;                             // whose values are checked (1 or 2)
    std::optional<float> width;          // none: the pen's default
    std::optional<std::uint32_t> color;  // none: the pen's default
    Lines toolForms;
  };
  const Row rows[] = {
      {{"1", "", "7", "255"}, true, 1, 7, 0xFFFF0000, NewOverlay("NormalPen")},
      {{"2", "", "3", "16711680"}, true, 2, 3, 0xFF0000FF, NewOverlay("ArtPen")},
      // Only the text marks the pen as changed: saved with the pen as it was.
      {{"2", "note", "0", "-1"}, true, 2, std::nullopt, std::nullopt, NewOverlay("ArtPen")},
      {{"1", "", "0", "-1"}, false, 1, std::nullopt, std::nullopt, NewOverlay("NormalPen")},
      {{"1", "", "-5", "-1"}, false, 1, std::nullopt, std::nullopt, NewOverlay("NormalPen")},
      {{"2", "", "-1", "255"}, true, 2, std::nullopt, 0xFFFF0000, NewOverlay("ArtPen")},
      // Unparsable numbers: pen 1, width 4, black.
      {{"x", " ", "y", "z"}, true, 1, 4, 0xFF000000, NewOverlay("NormalPen")},
      {{"3", "note", "9", "9"}, false, 1, std::nullopt, std::nullopt, {}},  // the eraser: no pen, no overlay
      {{"9", "note", "9", "9"}, false, 1, std::nullopt, std::nullopt, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.items[0] + "," + row.items[1] + "," + row.items[2] + "," + row.items[3]);
    std::filesystem::remove(configFile());
    const TConfigInfo defaults;
    ConfigInfo().SetDefaults();
    Start();
    Form().RunParams(row.items);
    EXPECT_EQ(Forms().Take(), row.toolForms);
    EXPECT_EQ(std::filesystem::exists(configFile()), row.saved);
    const TConfigInfo stored;  // what the file holds
    auto penOf = [&row](const TConfigInfo& c) {
      return (row.pen == 1 ? c.ScreenMarkInfo()->PenData1() : c.ScreenMarkInfo()->PenData2())->GetPen();
    };
    EXPECT_EQ(penOf(stored)->GetWidth(), row.width.value_or(penOf(defaults)->GetWidth()));
    EXPECT_EQ(penOf(stored)->Brush()->GetSolidColor(), row.color.value_or(penOf(defaults)->Brush()->GetSolidColor()));
  }
}

TEST_F(MainFormParams, APenSetByParametersKeepsWhatAnotherProgramWroteMeanwhile) {
  Start();
  {
    TConfigInfo other;
    other.ScreenMarkInfo()->EraserType = boardctrl::etePolygonEraser;
    other.ScreenMarkInfo()->PenData2()->GetPen()->SetWidth(11);
    ASSERT_TRUE(other.Save());
  }
  Form().RunParams(std::vector<std::string>{"1", "", "6", "-1"});
  TConfigInfo stored;
  EXPECT_EQ(stored.ScreenMarkInfo()->EraserType, boardctrl::etePolygonEraser);
  EXPECT_EQ(stored.ScreenMarkInfo()->PenData2()->GetPen()->GetWidth(), 11);
  EXPECT_EQ(stored.ScreenMarkInfo()->PenData1()->GetPen()->GetWidth(), 6);
}

TEST_F(MainFormParams, AFirstStartRunsBothReadersOverItsOwnParameters) {
  // The start-up check leaves the first start's parameters in the block; the button-name
  // reader takes the command line, the line reader the block.
  const std::pair<std::vector<std::string>, Lines> rows[] = {
      {{"NormalPen"}, NewOverlay("NormalPen")},
      {{"hctArtPen"}, NewOverlay("ArtPen")},
      {{"ShortCut", "a"}, {}},
      {{"2", "", "5", "-1"}, NewOverlay("ArtPen")},
  };
  for (const auto& [params, lines] : rows) {
    SCOPED_TRACE(params[0]);
    ASSERT_FALSE(zorv::TZorvOneApp::CheckOneApp(std::string(kAnnotationGuid), params));
    vcl::InjectedInputRecorder recorder;
    Start(params);
    EXPECT_EQ(Forms().Take(), lines);
    if (params[0] == "ShortCut") {
      const std::string played = recorder.Describe();
      EXPECT_EQ(played, KeysOf("a"));
    }
    form_.reset();
    zorv::TZorvOneApp::Close();
  }
}

// A later start's hand-over, taken on a thread that is not the loop's (the window link's
// reader, which answers it on arrival): a pen that marks live has the mouse buttons taken for
// the overlay's hook before that start is let go, so a press right behind it is judged; any
// other command is answered without the loop.
TEST_F(MainFormParams, AHandOverOffTheLoopIsLetGoOnlyOnceALivePenHasTheButtons) {
  struct Row {
    boardctrl::TBoardPenStyleEnum pen1, pen2;
    std::vector<std::string> params;
    bool live;
    std::string mode;
  };
  const Row rows[] = {
      {boardctrl::bpsScreenMarkPen, boardctrl::bpsNormalPen, {"hctNormalPen"}, true, "NormalPen"},
      {boardctrl::bpsNormalPen, boardctrl::bpsGesturePen, {"hctArtPen"}, true, "ArtPen"},
      {boardctrl::bpsScreenMarkPen, boardctrl::bpsNormalPen, {"1", "", "6", "-1"}, true, "NormalPen"},
      {boardctrl::bpsScreenMarkPen, boardctrl::bpsNormalPen, {"hctArtPen"}, false, "ArtPen"},
      {boardctrl::bpsNormalPen, boardctrl::bpsNormalPen, {"hctNormalPen"}, false, "NormalPen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.params[0] + (row.live ? " (live)" : ""));
    ConfigInfo().SetDefaults();
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(row.pen1);
    ConfigInfo().ScreenMarkInfo()->PenData2()->SetStyle(row.pen2);
    ASSERT_TRUE(ConfigInfo().Save());
    ASSERT_FALSE(zorv::TZorvOneApp::CheckOneApp(std::string(kAnnotationGuid), {}));
    Start();
    zorv::TZorvOneApp::SetParamsReceiver(self_);
    std::atomic<bool> answered{false}, delivered{false}, hookedAtAnswer{false};
    // Virtual time moves only while this thread waits too, not while it runs the hand-over.
    platform::ClockThread holdTime;
    std::thread later([&] {
      try {
        delivered = zorv::TZorvOneApp::ForwardToRunningInstance(std::string(kAnnotationGuid), row.params);
      } catch (const zorv::EOneAppForward& e) {
        ADD_FAILURE() << e.what();
      }
      hookedAtAnswer = win::LowLevelMouseHookInstalled();
      answered = true;
    });
    // Real time bounds these waits: the clock is virtual. Any other command is answered while
    // this thread, the loop's, runs nothing; a live pen's waits for the loop to take the buttons.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    if (row.live)
      while (!answered && std::chrono::steady_clock::now() < limit) win::SleepRunningSent(1);
    else
      while (!answered && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    if (!answered) win::SleepRunningSent(20'000);  // frees the start before the case fails
    later.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(hookedAtAnswer, row.live);
    // The command runs from the loop; the recorded overlay takes no hook over, so the buttons
    // are given back.
    vcl::Application().ProcessMessages();
    EXPECT_EQ(Forms().Take(), NewOverlay(row.mode));
    EXPECT_FALSE(win::LowLevelMouseHookInstalled());
    form_.reset();
    zorv::TZorvOneApp::Close();
  }
}

}  // namespace
}  // namespace annotation::testing
