#include "annotation/app/settings/config_tool_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "annotation/app/settings/config_advanced_page.h"
#include "annotation/app/settings/config_list_pages.h"
#include "base/translator.h"
#include "config_pages_fixture.h"

namespace annotation::testing {
namespace {

TEST_F(ConfigPages, TransparencyBarsAndAlphas) {
  TConfigForm& form = Open(TConfigForm::kPageSpotlight, [](TConfigInfo& c) {
    c.SpotlightInfo()->Alpha = 220;
    c.RevealInfo()->Alpha = 220;
  });
  auto& spotlight = Page<TSpotlightPage>();
  auto& reveal = Page<TRevealPage>();
  EXPECT_EQ(spotlight.trbSpotlightAlpha->Position(), 1);
  EXPECT_EQ(reveal.trbRevealAlpha->Position(), 1);
  // Showing an alpha does not round it.
  EXPECT_EQ(form.WorkConfig().SpotlightInfo()->Alpha, 220);
  EXPECT_EQ(form.WorkConfig().RevealInfo()->Alpha, 220);
  // Not shown, so not changed by the person; their captions are shown.
  EXPECT_FALSE(spotlight.trbSpotlightAlpha->Visible());
  EXPECT_FALSE(reveal.trbRevealAlpha->Visible());
  EXPECT_TRUE(reveal.lblRevealHalf->Visible());
  EXPECT_EQ(reveal.lblRevealHalf->Left() * 2 + reveal.lblRevealHalf->Width(), reveal.gbRevealBack->Width());
  struct Case {
    int position;
    int alpha;
  } cases[] = {{0, 255}, {1, 229}, {5, 127}, {10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    spotlight.trbSpotlightAlpha->SetPosition(c.position);
    reveal.trbRevealAlpha->SetPosition(c.position);
    EXPECT_EQ(form.WorkConfig().SpotlightInfo()->Alpha, c.alpha);
    EXPECT_EQ(form.WorkConfig().RevealInfo()->Alpha, c.alpha);
    EXPECT_EQ(TrackPositionOfAlpha(c.alpha), c.position);
  }
}

TEST_F(ConfigPages, SpotlightShapeAndColour) {
  // A shape class the registry does not know.
  static const boardctrl::TPViewRegionClass unknown{&boardctrl::TBasePViewRegion::ClassInfo()};
  TConfigForm& form = Open(TConfigForm::kPageSpotlight);
  auto& page = Page<TSpotlightPage>();
  form.WorkConfig().SpotlightInfo()->ShapeClass = &unknown;
  page.LoadControls();
  EXPECT_EQ(page.rgSpotlightShape->ItemIndex(), -1);
  EXPECT_EQ(page.rgSpotlightShape->ButtonCount(), boardctrl::PViewRegionClassList().Count());
  page.rgSpotlightShape->Buttons(3)->Click();
  EXPECT_EQ(form.WorkConfig().SpotlightInfo()->GetShapeClassName(),
            boardctrl::PViewRegionClassList().GetItems(3)->ClassName());
  EXPECT_TRUE(form.Modified());
  form.SetModified(false);
  // A cancelled colour dialog changes nothing; a colour is stored and shown.
  dialogs_.ColorAnswers = {std::nullopt, vcl::TColor(0x123456)};
  page.btnSpotlightBackColor->Click();
  EXPECT_FALSE(form.Modified());
  page.btnSpotlightBackColor->Click();
  EXPECT_TRUE(form.Modified());
  EXPECT_EQ(form.WorkConfig().SpotlightInfo()->BackColor, 0x123456);
  EXPECT_EQ(page.btnSpotlightBackColor->Color(), 0x123456u);
  form.btnApplyClick();
  EXPECT_EQ(Saved()->SpotlightInfo()->GetShapeClassName(), boardctrl::PViewRegionClassList().GetItems(3)->ClassName());
}

TEST_F(ConfigPages, CoverPictures) {
  namespace fs = std::filesystem;
  const fs::path settings = configFile().parent_path();
  const std::string elsewhere = MakePicture("sky.png", 0xFF0000FF);
  struct Case {
    const char* name;
    std::function<std::string()> choose;  // the file the dialog answers
    std::string stored;                   // BkGraphicFileName in Config.ini after Apply
    std::function<void()> check;
  } cases[] = {
      {"another folder: copied beside Config.ini",
       [&] { return elsewhere; }, "sky.png",
       [&] { EXPECT_EQ(fs::file_size(settings / "sky.png"), fs::file_size(elsewhere)); }},
      {"another folder, a picture of that name there already: replaced",
       [&] {
         std::ofstream(settings / "sky.png") << "old";
         return elsewhere;
       },
       "sky.png", [&] { EXPECT_EQ(fs::file_size(settings / "sky.png"), fs::file_size(elsewhere)); }},
      {"already in the folder: taken as it is",
       [&] {
         fs::copy_file(elsewhere, settings / "here.png");
         return (settings / "here.png").string();
       },
       "here.png", [&] { EXPECT_TRUE(fs::exists(settings / "here.png")); }},
      {"a text file named like the settings: refused, the settings kept",
       [&] {
         const fs::path text = program() / "Settings.ini";
         std::ofstream(text) << "not a picture";
         return text.string();
       },
       "",
       [&] {
         std::ifstream in(settings / "Settings.ini");
         std::string first;
         std::getline(in, first);
         EXPECT_NE(first, "not a picture");
       }},
      {"a failed copy: logged, nothing stored",
       [&] {
         fs::create_directories(settings / "sky.png");
         return elsewhere;
       },
       "", [&] { EXPECT_TRUE(fs::is_directory(settings / "sky.png")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(TConfigForm::kPageReveal);
    auto& page = Page<TRevealPage>();
    EXPECT_FALSE(page.btnBkGraphicClear->Enabled());
    EXPECT_FALSE(page.rgBkGraphicPos->Enabled());
    dialogs_.OpenFileAnswers = {c.choose()};
    page.btnBkGraphicAdd->Click();
    EXPECT_EQ(page.btnBkGraphicClear->Enabled(), !c.stored.empty());
    EXPECT_EQ(page.rgBkGraphicPos->Enabled(), !c.stored.empty());
    form_->btnApplyClick();
    EXPECT_EQ(Saved()->RevealInfo()->BkGraphicFileName, c.stored);
    c.check();
    Close();
    fs::remove_all(settings / "sky.png");
    fs::remove(settings / "here.png");
  }
  EXPECT_TRUE(logged("cannot copy the picture"));
}

TEST_F(ConfigPages, CoverPictureClearedAndItsLayout) {
  TConfigForm& form = Open(TConfigForm::kPageReveal, [](TConfigInfo& c) { c.RevealInfo()->BkGraphicFileName = "a.png"; });
  auto& page = Page<TRevealPage>();
  EXPECT_TRUE(page.btnBkGraphicClear->Enabled());
  EXPECT_TRUE(page.rgBkGraphicPos->Enabled());
  page.rgBkGraphicPos->Buttons(boardctrl::bgpTile)->Click();
  EXPECT_EQ(form.WorkConfig().RevealInfo()->BkGraphicPos, boardctrl::bgpTile);
  page.btnBkGraphicClear->Click();
  EXPECT_EQ(form.WorkConfig().RevealInfo()->BkGraphicFileName, "");
  EXPECT_FALSE(page.btnBkGraphicClear->Enabled());
  EXPECT_FALSE(page.rgBkGraphicPos->Enabled());
  // A cancelled picture dialog changes nothing.
  form.SetModified(false);
  page.btnBkGraphicAdd->Click();
  EXPECT_FALSE(form.Modified());
  ASSERT_EQ(dialogs_.OpenFileDialogs.size(), 1u);
}

TEST_F(ConfigPages, SnapshotFolderFollowsTheOutput) {
  TConfigForm& form = Open(TConfigForm::kPageSnapshot, [](TConfigInfo& c) {
    c.SnapshotInfo()->OutputMode = somPasteToClipboard;
    c.SnapshotInfo()->SaveAsPath = "/kept/";
    c.SnapshotInfo()->PlaySound = true;
  });
  auto& page = Page<TSnapshotPage>();
  EXPECT_TRUE(page.cbSnapshotPlaySound->Checked());
  struct Case {
    TSnapshotOutputMode output;
    bool enabled;
  } cases[] = {{somPasteToClipboard, false}, {somSaveToFile, true}, {somPasteToBoardExe, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    page.rgSnapshotOutput->Buttons(c.output)->Click();
    EXPECT_EQ(form.WorkConfig().SnapshotInfo()->OutputMode, c.output);
    EXPECT_EQ(page.lblSnapshotSaveAs->Enabled(), c.enabled);
    EXPECT_EQ(page.edtSnapshotSaveAs->Enabled(), c.enabled);
    EXPECT_EQ(page.edtSnapshotSaveAs->Color(), c.enabled ? vcl::clWindow : vcl::clBtnFace);
    EXPECT_EQ(page.btnSnapshotSaveAs->Enabled(), c.enabled);
    EXPECT_EQ(page.edtSnapshotSaveAs->Text(), "/kept/");
  }
  page.rgSnapshotMode->Buttons(smeHeartShape)->Click();
  page.cbSnapshotPlaySound->Click();
  // The folder browser starts nowhere (the stored folder does not exist) and its answer is
  // stored as it comes; typing is stored as typed.
  dialogs_.FolderAnswers = {std::nullopt, " /picked folder"};
  page.btnSnapshotSaveAs->Click();
  EXPECT_EQ(form.WorkConfig().SnapshotInfo()->SaveAsPath, "/kept/");
  page.btnSnapshotSaveAs->Click();
  ASSERT_EQ(dialogs_.FolderBrowsers.size(), 2u);
  EXPECT_EQ(dialogs_.FolderBrowsers[0].Title, "选择文件夹");
  EXPECT_EQ(dialogs_.FolderBrowsers[0].InitialFolder, "");
  EXPECT_EQ(form.WorkConfig().SnapshotInfo()->SaveAsPath, " /picked folder/");
  Type(*page.edtSnapshotSaveAs, u" x");
  form.btnApplyClick();
  const auto saved = Saved();
  EXPECT_EQ(saved->SnapshotInfo()->SaveAsPath, " /picked folder/ x");
  EXPECT_EQ(saved->SnapshotInfo()->SnapshotMode, smeHeartShape);
  EXPECT_FALSE(saved->SnapshotInfo()->PlaySound);
  EXPECT_EQ(saved->SnapshotInfo()->OutputMode, somPasteToBoardExe);
}

}  // namespace
}  // namespace annotation::testing

namespace annotation::testing {
namespace {

class TranslatedPages : public ConfigPages {
 protected:
  ~TranslatedPages() override {
    Close();
    zorv::GlobalTranslator().SetReadOnly(true);
    zorv::GlobalTranslator().SetFileName("");
  }
};

TEST_F(TranslatedPages, ItemListsAreTranslatedAndHarvested) {
  const std::string file = (program() / "test.lng").string();
  std::ofstream(file, std::ios::binary) << "[Common]\nTSquarePViewRegion=Square\nbgpTile=Tile\nsmeEllipse=Ellipse\n"
                                           "somSaveToFile=To a file\nsmmeRightClick=Right click\ncboLock=Lock\n";
  zorv::GlobalTranslator().SetFileName(file);
  zorv::GlobalTranslator().SetReadOnly(false);
  TConfigForm& form = Open(TConfigForm::kPageSpotlight);
  vcl::TRadioGroup& shapes = *Page<TSpotlightPage>().rgSpotlightShape;
  EXPECT_EQ((*shapes.Items())[1], "Square");
  EXPECT_EQ((*shapes.Items())[0], "TRectanglePViewRegion");
  EXPECT_EQ((*Page<TRevealPage>().rgBkGraphicPos->Items())[boardctrl::bgpTile], "Tile");
  EXPECT_EQ((*Page<TSnapshotPage>().rgSnapshotMode->Items())[smeEllipse], "Ellipse");
  EXPECT_EQ((*Page<TSnapshotPage>().rgSnapshotOutput->Items())[somSaveToFile], "To a file");
  vcl::TRadioGroup& modes = *Page<TAdvancedPage>().rgMouseMode;
  EXPECT_EQ((*modes.Items())[smmeRightClick], "Right click");
  for (const auto& page : form.ConfigPages())
    if (auto* list = dynamic_cast<TBtnListPage*>(page.get()); list && list->cbxOp) {
      ASSERT_EQ(list->cbxOp->Items()->Count(), 16);
      EXPECT_EQ((*list->cbxOp->Items())[cboLock], "Lock");
    }
  // The handlers survived the rebuild.
  shapes.Buttons(1)->Click();
  EXPECT_EQ(form.WorkConfig().SpotlightInfo()->GetShapeClassName(), "TSquarePViewRegion");
  modes.Buttons(smmeRightClick)->Click();
  EXPECT_EQ(form.WorkConfig().MouseInfo()->Mode, smmeRightClick);
  // Harvested under their names: all lists but the cover picture's layouts.
  std::string text;
  for (const char* name : {"TPentaclePViewRegion", "smePolygon", "somPasteToClipboard", "smmeDoublClick", "cboMarquee"}) {
    EXPECT_TRUE(zorv::GlobalTranslator().ReadText("Common", name, text)) << name;
  }
  EXPECT_FALSE(zorv::GlobalTranslator().ReadText("Common", "bgpFit", text));
}

}  // namespace
}  // namespace annotation::testing
