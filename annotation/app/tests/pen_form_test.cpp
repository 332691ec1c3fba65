#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "annotation/app/icons_form.h"
#include "annotation/app/popups/pen_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

class PenPopup : public Popups {
 protected:
  PenPopup() {
    boardctrl::TRuvoPenData& pen1 = *ConfigInfo().ScreenMarkInfo()->PenData1();
    pen1.SetStyle(boardctrl::bpsNormalPen);
    pen1.GetPen()->SetWidth(2.6f);
    pen1.GetPen()->Brush()->SetSolidColor(0xFFFF0000);  // red
    ConfigInfo().Save();
  }
  TPenForm* Open(int number = 1) {
    TPopupNotices n;
    n.OnPopupDestroy = [this] { ++destroyed_; };
    n.OnPenChosen = [this](int pen) { chosen_.push_back(pen); };
    auto* form = zorv::TBaseForm::New<TPenForm>(nullptr, n, number);
    form->ShowAtPoint({1, false});
    return form;
  }
  static gp::ARGB SamplePixel(TPenForm& form, int x, int y) {
    form.pbPenPreview->Repaint();
    const gp::Bitmap* surface = form.pbPenPreview->Surface();
    return surface->lockBits(gp::Bitmap::LockRead).at(x, y);
  }
  int destroyed_ = 0;
  std::vector<int> chosen_;
};

TEST_F(PenPopup, UserStepsAndWhatTheyLeave) {
  const std::string green = MakePicture("green.png", 0xFF00C000);
  write(program() / "broken.png", "not a picture");
  struct Case {
    const char* name;
    std::function<void(TPenForm&)> steps;
    std::function<void(TPenForm&)> check;
  } cases[] = {
      {"shown: 2.6 shows 3", [](TPenForm&) {},
       [](TPenForm& f) {
         EXPECT_EQ(f.trbPenWidth->Position(), 3);
         EXPECT_EQ(f.lblPenWidthValue->Caption(), "3");
         EXPECT_FLOAT_EQ(f.EditedPen().GetPen()->GetWidth(), 2.6f);
       }},
      {"bar at 3 is no change", [](TPenForm& f) { f.trbPenWidth->SetPosition(3); },
       [](TPenForm& f) { EXPECT_FLOAT_EQ(f.EditedPen().GetPen()->GetWidth(), 2.6f); }},
      {"bar at 4 gives 4.0", [](TPenForm& f) { f.trbPenWidth->SetPosition(4); },
       [](TPenForm& f) {
         EXPECT_FLOAT_EQ(f.EditedPen().GetPen()->GetWidth(), 4.0f);
         EXPECT_EQ(f.lblPenWidthValue->Caption(), "4");
       }},
      {"another style shows its own width",
       [](TPenForm& f) { f.acPenStyles[boardctrl::bpsHighlightPen]->Execute(); },
       [](TPenForm& f) {
         EXPECT_EQ(f.EditedPen().GetStyle(), boardctrl::bpsHighlightPen);
         EXPECT_EQ(f.trbPenWidth->Position(),
                   std::lround(f.EditedPen().PenOf(boardctrl::bpsHighlightPen)->GetWidth()));
       }},
      {"the current style again keeps width and sprays",
       [](TPenForm& f) {
         f.acPenStyles[boardctrl::bpsAirBrushPen]->Execute();
         f.trbPenWidth->SetPosition(9);
         f.pbPenPreview->Repaint();
         ASSERT_TRUE(f.Sprays().Built);
         f.acPenStyles[boardctrl::bpsAirBrushPen]->Execute();
       },
       [](TPenForm& f) {
         EXPECT_TRUE(f.Sprays().Built);
         EXPECT_EQ(f.trbPenWidth->Position(), 9);
         EXPECT_FLOAT_EQ(f.EditedPen().GetPen()->GetWidth(), 9.0f);
       }},
      {"a colour button", [](TPenForm& f) { f.acColors[1]->Execute(); },
       [](TPenForm& f) { EXPECT_EQ(f.EditedPen().GetPen()->Brush()->GetSolidColor(), 0xFF008000u); }},
      {"white from the colour dialog stores 254, 254, 254",
       [this](TPenForm& f) {
         dialogs_.ColorAnswers = {0xFFFFFF};
         f.acMoreColors->Execute();
       },
       [](TPenForm& f) { EXPECT_EQ(f.EditedPen().GetPen()->Brush()->GetSolidColor(), 0xFFFEFEFEu); }},
      {"another colour from the dialog", 
       [this](TPenForm& f) {
         dialogs_.ColorAnswers = {0x123456};
         f.acMoreColors->Execute();
       },
       [this](TPenForm& f) {
         EXPECT_EQ(f.EditedPen().GetPen()->Brush()->GetSolidColor(), 0xFF563412u);
         // The dialog opened on the pen's colour, alpha dropped.
         ASSERT_FALSE(dialogs_.ColorDialogs.empty());
         EXPECT_EQ(dialogs_.ColorDialogs.back().Color, 0x0000FFu);
       }},
      {"the colour dialog cancelled", [](TPenForm& f) { f.acMoreColors->Execute(); },
       [](TPenForm& f) { EXPECT_EQ(f.EditedPen().GetPen()->Brush()->GetSolidColor(), 0xFFFF0000u); }},
      {"the texture style hides the colours",
       [this](TPenForm& f) {
         f.acPenStyles[boardctrl::bpsTexturePen]->Execute();
         Tick(1800, 500, TPenForm::kUpdateMs);
       },
       [](TPenForm& f) {
         for (int tag = 0; tag < 5; ++tag) EXPECT_FALSE(f.acColors[tag]->Visible()) << tag;
         EXPECT_FALSE(f.acMoreColors->Visible());
         EXPECT_TRUE(f.acMoreTexture->Visible());
         EXPECT_TRUE(f.acPenStyles[boardctrl::bpsTexturePen]->Checked());
         // On the bar: the colour buttons gone, the texture button first.
         const int last = f.tbColors->GetButtonCount() - 1;
         for (int i = 0; i < last; ++i) EXPECT_FALSE(f.tbColors->GetButton(i)->Visible()) << i;
         EXPECT_TRUE(f.tbColors->GetButton(last)->Visible());
         EXPECT_EQ(f.tbColors->GetButton(last)->Left(), 0);
       }},
      {"other styles show the colours, the pen's own checked, never white",
       [this](TPenForm& f) { Tick(1800, 500, TPenForm::kUpdateMs); },
       [](TPenForm& f) {
         for (int tag = 0; tag < 4; ++tag) EXPECT_TRUE(f.acColors[tag]->Visible()) << tag;
         EXPECT_FALSE(f.acColors[TPenForm::kWhiteTag]->Visible());
         EXPECT_FALSE(f.acMoreTexture->Visible());
         EXPECT_TRUE(f.acColors[0]->Checked());
         EXPECT_FALSE(f.tbColors->GetButton(f.tbColors->GetButtonCount() - 1)->Visible());
         EXPECT_EQ(f.tbColors->GetButton(4)->Left(), 4 * f.tbColors->ButtonWidth()) << "more colours, fifth";
         EXPECT_FALSE(f.acColors[1]->Checked());
         EXPECT_TRUE(f.acPenStyles[boardctrl::bpsNormalPen]->Checked());
       }},
      {"a texture shows in the sample",
       [this, green](TPenForm& f) {
         f.acPenStyles[boardctrl::bpsTexturePen]->Execute();
         f.trbPenWidth->SetPosition(20);
         dialogs_.OpenFileAnswers = {green};
         f.acMoreTexture->Execute();
       },
       [this](TPenForm& f) {
         EXPECT_EQ(SamplePixel(f, 200, 40), 0xFF00C000u);
         ASSERT_FALSE(dialogs_.OpenFileDialogs.empty());
         EXPECT_NE(dialogs_.OpenFileDialogs.back().Filter.find("*.png"), std::string::npos);
       }},
      {"an unreadable texture gives the fallback picture",
       [this](TPenForm& f) {
         f.acPenStyles[boardctrl::bpsTexturePen]->Execute();
         f.trbPenWidth->SetPosition(30);
         dialogs_.OpenFileAnswers = {(program() / "broken.png").string()};
         f.acMoreTexture->Execute();
       },
       [](TPenForm& f) {
         const zorv::TZorvImageEx* texture = f.EditedPen().TexturePenEx()->Brush()->TextureImage();
         ASSERT_NE(texture, nullptr);
         EXPECT_FALSE(texture->IsEmpty());
         // The picture file kind's icon, tiled: (200, 52) falls on its coloured band.
         EXPECT_NE(SamplePixel(f, 200, 52), 0xFFFFFFFFu);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPenForm* form = Open();
    c.steps(*form);
    c.check(*form);
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(form->tmSelfClose->Enabled());
    delete form;
  }
}

TEST_F(PenPopup, BusyAndNoSelfCloseWhileADialogAnswers) {
  TPenForm* form = Open();
  int answered = 0;
  auto whileOpen = [&] {
    ++answered;
    EXPECT_TRUE(form->Busy());
    EXPECT_FALSE(form->tmSelfClose->Enabled());
    // The pointer far away for longer than the self-close takes.
    for (int i = 0; i < 6; ++i) Tick(10, 10);
    EXPECT_TRUE(Alive(form));
  };
  vcl::Application().OnModalBegin = [&](platform::TObject*) { whileOpen(); };
  dialogs_.OnOpenFile = [&](const vcl::TOpenFileRequest&) { whileOpen(); };
  form->acMoreColors->Execute();
  form->acPenStyles[boardctrl::bpsTexturePen]->Execute();
  form->acMoreTexture->Execute();
  vcl::Application().OnModalBegin = nullptr;
  EXPECT_EQ(answered, 2);
  EXPECT_FALSE(form->Busy());
  EXPECT_TRUE(form->tmSelfClose->Enabled());
  EXPECT_EQ(form->OutsideTicks(), 0);
  delete form;
}

TEST_F(PenPopup, AStoredWidthIsPulledIntoTheBarsRangeAndRoundedHalvesToEven) {
  const struct {
    const char* name;
    float stored;
    int shown;
    float savedByOk;
  } rows[] = {
      {"2.5 shows 2, as the settings dialog shows it", 2.5f, 2, 2.5f},
      {"3.5 shows 4", 3.5f, 4, 3.5f},
      {"far beyond the bar", 1e30f, 50, 50.0f},
      {"above the bar", 60.0f, 50, 50.0f},
      {"below the bar", -3.0f, 1, 1.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ConfigInfo().ScreenMarkInfo()->PenData1()->GetPen()->SetWidth(r.stored);
    ASSERT_TRUE(ConfigInfo().Save());
    TPenForm* form = Open(1);
    EXPECT_EQ(form->trbPenWidth->Position(), r.shown);
    EXPECT_EQ(form->lblPenWidthValue->Caption(), std::to_string(r.shown));
    EXPECT_NE(SamplePixel(*form, form->pbPenPreview->Width() / 2, form->pbPenPreview->Height() / 2), 0xFFFFFFFFu)
        << "the sample shows the pen";
    auto [x, y] = OnScreen(*form->btnOK, 5, 5);
    vcl::SendMouseClick(vcl::mbLeft, x, y);
    vcl::Application().ProcessMessages();
    EXPECT_FLOAT_EQ(TConfigInfo().ScreenMarkInfo()->PenData1()->GetPen()->GetWidth(), r.savedByOk);
  }
}

TEST_F(PenPopup, OkStoresThePenAndTellsTheBoardCancelLeavesConfigAlone) {
  int notices = 0;
  const win::HWND board = win::CreateWindow(std::string(kBoardWindowClass), "Board",
                                            [&](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
                                              if (msg == WM_CONFIG_CHANGED && w == 0 && l == 0) ++notices;
                                              return 0;
                                            });
  struct Case {
    const char* name;
    int number;
    bool ok;
    int storedIn;  // 0: nothing stored
  } cases[] = {
      {"pen 1, OK", 1, true, 1},  {"pen 2, OK", 2, true, 2},         {"pen 0 edits the second", 0, true, 2},
      {"pen 5 edits the second", 5, true, 2}, {"pen 1, Cancel", 1, false, 0}, {"pen 2, Cancel", 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigInfo().SetDefaults();
    ConfigInfo().Save();
    {
      // Another program writes the file after this one loaded it.
      TConfigInfo other;
      other.ScreenMarkInfo()->BigEraserSize = 77;
      ASSERT_TRUE(other.Save());
    }
    const std::string before = ConfigBytes();
    notices = 0;
    destroyed_ = 0;
    chosen_.clear();
    TPenForm* form = Open(c.number);
    form->acColors[1]->Execute();
    form->trbPenWidth->SetPosition(7);
    auto [x, y] = OnScreen(c.ok ? *form->btnOK : *form->btnCancel, 5, 5);
    vcl::SendMouseClick(vcl::mbLeft, x, y);
    vcl::Application().ProcessMessages();
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(destroyed_, 1);
    if (!c.storedIn) {
      EXPECT_EQ(ConfigBytes(), before);
      EXPECT_EQ(notices, 0);
      EXPECT_TRUE(chosen_.empty());
      continue;
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(chosen_, std::vector<int>{c.number});
    TConfigInfo onDisk;
    const TScreenMarkInfo& marks = *onDisk.ScreenMarkInfo();
    const boardctrl::TRuvoPenData& stored = *(c.storedIn == 1 ? marks.PenData1() : marks.PenData2());
    const boardctrl::TRuvoPenData& other = *(c.storedIn == 1 ? marks.PenData2() : marks.PenData1());
    EXPECT_EQ(stored.GetPen()->Brush()->GetSolidColor(), 0xFF008000u);
    EXPECT_FLOAT_EQ(stored.GetPen()->GetWidth(), 7.0f);
    EXPECT_NE(other.GetPen()->Brush()->GetSolidColor(), 0xFF008000u);
    EXPECT_EQ(marks.BigEraserSize, 77);
  }
  win::DestroyWindow(board);
}

TEST_F(PenPopup, AnOkThatCannotBeSavedIsToldToThePerson) {
  ConfigInfo().SetDefaults();
  ASSERT_TRUE(ConfigInfo().Save());
  const std::string before = ConfigBytes();
  std::filesystem::permissions(configFile(), std::filesystem::perms::owner_read);
  TPenForm* form = Open(1);
  form->trbPenWidth->SetPosition(7);
  auto [x, y] = OnScreen(*form->btnOK, 5, 5);
  vcl::SendMouseClick(vcl::mbLeft, x, y);
  vcl::Application().ProcessMessages();
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u);
  const std::string& text = dialogs_.MessageBoxes[0].Request.Text;
  EXPECT_EQ(text.rfind(kSettingsNotSavedText + std::string("\n"), 0), 0u) << text;
  EXPECT_NE(text.find(configFile().string()), std::string::npos) << "names the file: " << text;
  EXPECT_TRUE(logged("cannot save") || logged("read-only"));
  EXPECT_EQ(ConfigBytes(), before);
  std::filesystem::permissions(configFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PenPopup, WidthAndButtonsFollowThePopupIconSize) {
  struct Case {
    const char* name;
    bool large;
    int width, button;
  } cases[] = {{"small icons", false, 458, 35}, {"large icons", true, 590, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIconsForm icons;
    icons.UseIconSet(c.large);
    TPenForm* form = Open();
    EXPECT_EQ(form->Width(), c.width);
    EXPECT_EQ(form->tbPenStyles->ButtonWidth(), c.button);
    EXPECT_EQ(form->tbColors->ButtonHeight(), c.button);
    EXPECT_EQ(form->tbPenStyles->GetButton(0)->GroupIndex(), 1) << "renumbered";
    EXPECT_EQ(form->pbPenPreview->Width(), TPenForm::kPreviewWidth);
    EXPECT_EQ(form->pbPenPreview->Height(), TPenForm::kPreviewHeight);
    // Every control inside the popup.
    for (vcl::TControl* control : form->ControlList()) EXPECT_LE(control->BoundsRect().Right, c.width);
    delete form;
  }
}

}  // namespace
}  // namespace annotation::testing
