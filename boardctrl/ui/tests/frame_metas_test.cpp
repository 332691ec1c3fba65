#include "boardctrl/model/frame_metas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"
#include "media_fixture.h"
#include "platform/assert.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/graphics.h"

namespace boardctrl::testing {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;

constexpr gp::ARGB kLime = 0xFF00FF00u, kWhite = 0xFFFFFFFFu;

// First in the program, before any fixture registers classes of its own: the model's units
// registered in the order the program registers them.
TEST(MetaRegistry, HoldsTheModelsRowsInOrderAndNoBaseClass) {
  RegisterBasicMetas();
  RegisterCompassesMetas();
  RegisterEraserMetas();
  RegisterFillMeta();
  RegisterImageMetas();
  RegisterPenMetas();
  RegisterTextMetas();
  RegisterAVMetas();
  RegisterFrameMetas();
  const std::vector<std::string> expected = {
      "TPointMeta", "TBeelineMeta", "TParentLineMeta", "THorzVertLineMeta", "TBezierLineMeta", "TCurveLineMeta",
      "TFreedomLineMeta", "TAngleLineMeta", "TRectangleMeta", "TRoundRectangleMeta", "TParallelogramMeta",
      "TEllipseMeta", "TCircleMeta", "TTriangleMeta", "TRightTriangleMeta", "TIsoscelesRightTriangleMeta",
      "TPolygonMeta", "TTableMeta", "TPieMeta", "TArcMeta", "TSmallPenEraserMeta", "TLargePenEraserMeta",
      "TObjectEraserMeta", "TRectangleEraserMeta", "TPolygonEraserMeta", "TRuvoFillMeta", "TImageMeta",
      "TNormalPenMeta", "TMaobiPenMeta", "TPaibiPenMeta", "TColorPenMeta", "THighlightPenMeta",
      "TPicIdentifyPenMeta", "TTexturePenMeta", "TGesturePenMeta", "TAirBrushPenMeta", "TScreenMarkPenMeta",
      "TSoftPenMeta", "TTextMeta", "TSubjectSymbolMeta", "THandRecogShowMeta", "TAVMeta", "TFlashMeta", "TGifMeta",
      "TMovieMeta", "TLabMeta", "TCamorin"};
  ASSERT_EQ(expected.size(), 47u);
  const TMetaClassList& list = GetMetaClassList();
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string name = list.GetClass(i).ClassName();
    names.push_back(name);
  }
  EXPECT_EQ(names, expected);
  for (const char* base : {"TBaseMeta", "TBaseRectMeta", "TBasePathMeta", "TBaseFrameMeta", "TBaseLineMeta",
                           "TBaseArtPenMeta", "TInsertNoneMeta", "TLaserPenMeta", "TBaseMetaFrame"})
    EXPECT_EQ(list.FindClass(base), nullptr) << base;
  EXPECT_EQ(list.FindClass("tcamorin"), &TCamorin::MetaClassInfo());
}

class FrameMetas : public MediaTest {};

TEST_F(FrameMetas, TheFrameLiesOverTheCanvasInsetBy16AndTheSnapshotIsDrawnThere) {
  UseFakePlayers();
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  TBaseMetaFrame* frame = FormOf(flash);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Parent(), &Canvas());
  EXPECT_EQ(frame->Owner(), &Canvas());
  EXPECT_EQ(frame->BorderStyle(), vcl::bsNone);
  EXPECT_TRUE(frame->DoubleBuffered());
  EXPECT_TRUE(frame->Visible());
  EXPECT_EQ(frame->BoundsRect(), (vcl::TRect{116, 116, 116 + 368, 116 + 268}));
  // "A" and the GUID's 32 hexadecimal digits.
  ASSERT_EQ(frame->Name().size(), 33u);
  EXPECT_EQ(frame->Name()[0], 'A');
  EXPECT_TRUE(std::all_of(frame->Name().begin() + 1, frame->Name().end(), ::isxdigit)) << frame->Name();

  // The shown frame paints into the canvas: the player's lime over the frame's client.
  const gp::Bitmap* canvas = Canvas().Surface();
  EXPECT_EQ(canvas->pixel(300, 200), kLime);
  EXPECT_EQ(canvas->pixel(110, 110), kWhite);

  // Hidden, the meta draws the snapshot the fit took.
  frame->SetShown(false);
  EXPECT_EQ(Canvas().Surface()->pixel(300, 200), kWhite);
  const gp::Bitmap page = Render(Page(), 640, 480);
  SavePicture(page, "media_snapshot");
  EXPECT_EQ(page.pixel(300, 200), kLime);
  EXPECT_EQ(page.pixel(117, 117), kLime);
  EXPECT_EQ(page.pixel(110, 110), kWhite);  // the inset is left alone
  EXPECT_EQ(page.pixel(490, 390), kWhite);
  EXPECT_EQ(flash.Snapshot().width(), 368);
  EXPECT_EQ(flash.Snapshot().height(), 268);
}

TEST_F(FrameMetas, MovingRefitsTheFrameOnceAndTheSameBoundsNever) {
  UseFakePlayers();
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  const auto resizes = [&] { return std::count(Log.begin(), Log.end(), "flash resize"); };
  const auto before = resizes();
  flash.Owner()->Offset(1, 0);
  EXPECT_EQ(FormOf(flash)->Left(), 117);
  EXPECT_EQ(resizes(), before + 1);
  flash.ShapeChanged();
  flash.CalcShape();
  EXPECT_EQ(resizes(), before + 1);
  // A meta narrower than the inset: the frame has no size, and stays so.
  flash.PaintPoints()->Clear();
  flash.PaintPoints()->AddPoint({10, 10});
  flash.PaintPoints()->AddPoint({30, 30});
  flash.ShapeChanged();
  EXPECT_EQ(FormOf(flash)->Width(), 0);
  const auto afterShrink = resizes();
  flash.ShapeChanged();
  EXPECT_EQ(resizes(), afterShrink);
}

// A document may place a meta anywhere a float reaches: its frame's edges stay within +-2^30,
// so no position computed from them leaves the integer range.
TEST_F(FrameMetas, AMetaBeyondTheIntegerRangeKeepsItsFrameWithinIt) {
  constexpr int kMax = 1 << 30, kMin = -kMax;
  const struct {
    float x, y, width, height;
    vcl::TRect frame;
  } cases[] = {
      {3e10f, 3e10f, 4e10f, 4e10f, {kMax, kMax, kMax, kMax}},
      {-2e9f, -2e9f, 256, 256, {kMin, kMin, kMin + 224, kMin + 224}},
      {1e9f, -1e9f, 3e9f, 3e9f, {1000000016, -999999984, kMax, -999999984 + kMax}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.width << " x " << c.height);
    auto& gif = Media<TGifMeta>("TGifMeta", c.x, c.y, c.width, c.height);
    EXPECT_EQ(FormOf(gif)->BoundsRect(), c.frame);
    Render(Page(), 64, 64);
  }
  // A meta with a snapshot moved far away draws it there.
  DesignData().Formats()->GifFileName = CT_MEDIA_FIXTURES "/three_frames.gif";
  auto& gif = Media<TGifMeta>("TGifMeta", 10, 10, 100, 100);
  ASSERT_FALSE(gif.Snapshot().isEmpty());
  gif.Owner()->Offset(3e10f, -3e10f);
  Render(Page(), 64, 64);
}

TEST_F(FrameMetas, NoTurningNoRubberBandAndAHitAreaOverTheWholeRectangle) {
  auto& lab = Media<TLabMeta>("TLabMeta", 100, 100, 400, 300);
  EXPECT_EQ(lab.GetAllowedOps() & 0x0F, 0);
  EXPECT_TRUE(lab.IsFrameMeta());
  EXPECT_TRUE(lab.Owner()->HitTest({105, 105}, false));
  EXPECT_TRUE(lab.Owner()->HitTest({300, 250}, false));
  EXPECT_FALSE(lab.Owner()->HitTest({90, 250}, false));
}

TEST_F(FrameMetas, ShowFrameReplacesTheFrameWhereTheMetaIs) {
  UseFakePlayers();
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  TBaseMetaFrame* old = FormOf(flash);
  const std::string oldName = old->Name();
  Log.clear();
  flash.ShowFrame();
  EXPECT_NE(FormOf(flash)->Name(), oldName);
  EXPECT_EQ(Canvas().FindComponent(oldName), nullptr);  // freed, with its player
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "flash free"), 1);
  EXPECT_EQ(Canvas().ControlCount(), 1);
  EXPECT_EQ(FormOf(flash)->BoundsRect(), (vcl::TRect{116, 116, 484, 384}));
  EXPECT_TRUE(FormOf(flash)->Visible());
}

TEST_F(FrameMetas, AFrameMetaNeedsTheCanvas) {
  Designs().OnGetCanvas = nullptr;
  EXPECT_ANY_THROW(Create("TGifMeta", {{0, 0}, {100, 100}}));
  EXPECT_EQ(Page().Count(), 0);
  // A handle that is no windowed control is no canvas either.
  struct TNotAControl : platform::TObject {
  } notAControl;
  Designs().OnGetCanvas = [&](platform::TObject*) -> platform::TObject* { return &notAControl; };
  EXPECT_THROW(Create("TGifMeta", {{0, 0}, {100, 100}}), platform::AssertionFailed);
  EXPECT_EQ(Page().Count(), 0);
}

// A program that makes a board without registering the frames gets an assertion naming the
// call it missed for a meta a tool makes, and a page read then leaves the meta out with a log
// line naming it; nothing is added.
TEST_F(FrameMetas, WithoutTheRegisteredFramesAMediaMetaIsRefusedByName) {
  struct Case {
    const char* className;
    const TMetaClass& metaClass;
  } cases[] = {{"TFlashMeta", TFlashMeta::MetaClassInfo()}, {"TGifMeta", TGifMeta::MetaClassInfo()},
               {"TMovieMeta", TMovieMeta::MetaClassInfo()}, {"TLabMeta", TLabMeta::MetaClassInfo()},
               {"TCamorin", TCamorin::MetaClassInfo()}};
  std::vector<std::string> log;
  platform::setDebugOutputSink([&log](std::string_view line) { log.emplace_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    Media<TBaseFrameMeta>(c.className, 10, 10, 200, 100);
    const std::string xml = SavePageXml(Page());
    Page().Clear();
    RegisterFrameClass(c.metaClass, nullptr);
    try {
      Create(c.className, {{10, 10}, {210, 110}});
      ADD_FAILURE() << "made without a frame class";
    } catch (const platform::AssertionFailed& e) {
      EXPECT_NE(std::string(e.what()).find("RegisterMediaFrames"), std::string::npos) << e.what();
    }
    log.clear();
    LoadPageXml(SecondPage(), xml);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("RegisterMediaFrames"), std::string::npos) << log[0];
    EXPECT_EQ(Page().Count(), 0);
    EXPECT_EQ(SecondPage().Count(), 0);
    EXPECT_EQ(Canvas().ControlCount(), 0);
    RegisterMediaFrames();
  }
  platform::setDebugOutputSink({});
  // Registered again, they are made as before.
  EXPECT_NE(FormOf(Media<TGifMeta>("TGifMeta", 10, 10, 200, 100)), nullptr);
  // Only media meta classes have frames.
  EXPECT_THROW(RegisterFrameClass(TImageMeta::MetaClassInfo(), nullptr), platform::AssertionFailed);
}

TEST_F(FrameMetas, TheSnapshotIsSkippedWhereTheFrameReachesPastTheMainForm) {
  UseFakePlayers();
  auto& booth = Media<TCamorin>("TCamorin", 100, 100, 200, 100);
  const auto resize = [&](float right) {
    booth.PaintPoints()->Clear();
    booth.PaintPoints()->AddPoint({100, 100});
    booth.PaintPoints()->AddPoint({right, 200});
    booth.ShapeChanged();  // a fit of a shown frame with a control snapshots it
  };
  EXPECT_EQ(booth.Snapshot().width(), 168);
  // Reaching past the right edge of the 640-wide main form: the older snapshot stays.
  resize(700);
  EXPECT_EQ(FormOf(booth)->Width(), 568);
  FormOf(booth)->TakeSnapshot();
  EXPECT_EQ(booth.Snapshot().width(), 168);
  // Within it again, but with no main form: none either.
  vcl::Application().SetMainForm(nullptr);
  resize(400);
  FormOf(booth)->TakeSnapshot();
  vcl::Application().SetMainForm(&Canvas());
  EXPECT_EQ(booth.Snapshot().width(), 168);
  FormOf(booth)->TakeSnapshot();
  EXPECT_EQ(booth.Snapshot().width(), 268);
  // Partly out of the canvas's view at its left: its pixels are only the part that can be
  // seen, and the older snapshot stays.
  booth.PaintPoints()->Clear();
  booth.PaintPoints()->AddPoint({-50, 100});
  booth.PaintPoints()->AddPoint({150, 200});
  booth.ShapeChanged();
  EXPECT_EQ(FormOf(booth)->Left(), -34);
  FormOf(booth)->TakeSnapshot();
  EXPECT_EQ(booth.Snapshot().width(), 268);
}

TEST_F(FrameMetas, MediaPathsAreKeptRelativeToTheDocument) {
  const fs::path docs = Folder.path() / "lesson";
  fs::create_directories(docs / "media");
  const std::string movie = (docs / "media" / "clip.avi").string();
  std::ofstream(movie) << "x";
  DesignData().Formats()->MovieFileName = movie;
  Media<TMovieMeta>("TMovieMeta", 0, 0, 200, 100);
  const fs::path before = fs::current_path();

  // With the document's name set, the file is saved relative to its folder ...
  DesignData().DocFileName = (docs / "lesson.ruvo").string();
  const std::string xml = SavePageXml(Page());
  EXPECT_NE(xml.find("FileName=\"media/clip.avi\""), std::string::npos) << xml;
  // ... and read back absolute, whatever the current folder is; which stays as it was.
  fs::create_directories(Folder.path() / "elsewhere");
  fs::current_path(Folder.path() / "elsewhere");
  LoadPageXml(SecondPage(), xml);
  const fs::path during = fs::current_path();
  fs::current_path(before);
  EXPECT_TRUE(fs::equivalent(during, Folder.path() / "elsewhere")) << during;
  ASSERT_EQ(SecondPage().Count(), 1);
  EXPECT_EQ(static_cast<TMovieMeta*>(SecondPage().GetCont(0)->Meta())->FileName(), movie);
  EXPECT_EQ(static_cast<TMovieMeta*>(Page().GetCont(0)->Meta())->FileName(), movie);  // restored after the save

  // Without a document name, names stay absolute.
  DesignData().DocFileName.clear();
  const std::string absolute = SavePageXml(Page());
  EXPECT_NE(absolute.find("FileName=\"" + movie + "\""), std::string::npos) << absolute;
  TContainerList third;
  LoadPageXml(third, absolute);
  EXPECT_EQ(static_cast<TMovieMeta*>(third.GetCont(0)->Meta())->FileName(), movie);
}

}  // namespace
}  // namespace boardctrl::testing
