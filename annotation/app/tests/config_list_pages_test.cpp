#include "annotation/app/settings/config_list_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "config_pages_fixture.h"

namespace annotation::testing {
namespace {

// Entries "a" to "d" with the default on "c"; "b" locks the screen.
void fourEntries(TBaseCustomBtnInfoList& list) {
  list.Clear();
  for (const char* hint : {"a", "b", "c", "d"}) list.Add(std::make_unique<TCustomBtnInfo>(cboCustom, hint));
  list[1]->Op = cboLock;
  list.SetDefaultIndex(2);
}

class ListPages : public ConfigPages {
 protected:
  TBtnListPage& F1() {
    for (const auto& p : form_->ConfigPages())
      if (p->Sheet() == form_->tsF1) return static_cast<TBtnListPage&>(*p);
    throw std::logic_error("no F1 page");
  }
  static void ClickRow(vcl::TListView& view, int row) {
    const int y = view.ItemRect(row).Top + 2;
    view.MouseDown(vcl::mbLeft, {}, 50, y);
    view.MouseUp(vcl::mbLeft, {}, 50, y);
  }
  static std::string Hints(const TBaseCustomBtnInfoList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) out += list[i]->Hint;
    return out;
  }
};

TEST_F(ListPages, ButtonsOnAFourEntryList) {
  struct Case {
    const char* name;
    int row;  // clicked first
    std::function<void(TBtnListPage&)> press;
    std::string entries;
    int defaultIndex, selected;
    bool del, up, down, setDefault;
    const char* hintShown;
  } cases[] = {
      {"delete the default", 2, [](TBtnListPage& p) { p.btnDelete->Click(); }, "abd", 0, 2, true, true, false, true,
       "d"},
      {"delete above it", 0, [](TBtnListPage& p) { p.btnDelete->Click(); }, "bcd", 1, 0, true, false, true, true, "b"},
      {"move the default up", 2, [](TBtnListPage& p) { p.btnMoveUp->Click(); }, "acbd", 1, 1, true, true, true, false,
       "c"},
      {"set default", 3, [](TBtnListPage& p) { p.btnSetDefault->Click(); }, "abcd", 3, 3, true, true, false, false,
       "d"},
      {"add", 1, [](TBtnListPage& p) { p.btnAdd->Click(); }, "abcdcboCustom", 2, 4, true, true, false, true,
       "cboCustom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConfigForm& form = Open(TConfigForm::kPageF1, [](TConfigInfo& config) { fourEntries(*config.R36F1List()); });
    TBtnListPage& page = F1();
    EXPECT_EQ(page.lvList->ItemCount(), 4);
    EXPECT_EQ(page.lvList->ItemIndex(), -1);
    EXPECT_FALSE(page.edtHint->Enabled());
    ClickRow(*page.lvList, c.row);
    c.press(page);
    EXPECT_TRUE(form.Modified());
    form.btnApplyClick();
    const auto saved = Saved();
    EXPECT_EQ(Hints(*saved->R36F1List()), c.entries);
    EXPECT_EQ(saved->R36F1List()->GetDefaultIndex(), c.defaultIndex);
    EXPECT_EQ(page.lvList->ItemCount(), saved->R36F1List()->Count());
    EXPECT_EQ(page.lvList->ItemIndex(), c.selected);
    EXPECT_EQ(page.btnDelete->Enabled(), c.del);
    EXPECT_EQ(page.btnMoveUp->Enabled(), c.up);
    EXPECT_EQ(page.btnMoveDown->Enabled(), c.down);
    EXPECT_EQ(page.btnSetDefault->Enabled(), c.setDefault);
    EXPECT_EQ(page.edtHint->Text(), c.hintShown);
    Close();
  }
}

TEST_F(ListPages, DeleteIsOffAtOneEntry) {
  Open(TConfigForm::kPageF2, [](TConfigInfo& config) {
    config.R36F2List()->Clear();
    config.R36F2List()->Add(std::make_unique<TCustomBtnInfo>(cboLock, "only"));
  });
  TBtnListPage* page = nullptr;
  for (const auto& p : form_->ConfigPages())
    if (p->Sheet() == form_->tsF2) page = static_cast<TBtnListPage*>(p.get());
  ASSERT_NE(page, nullptr);
  ClickRow(*page->lvList, 0);
  EXPECT_FALSE(page->btnDelete->Enabled());
  EXPECT_FALSE(page->btnSetDefault->Enabled());
  EXPECT_TRUE(page->cbxOp->Enabled());
  EXPECT_EQ(page->cbxOp->ItemIndex(), cboLock);
  // Not a custom entry: no path, no parameter.
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(page->edtPath), static_cast<vcl::TControl*>(page->btnPath),
                           static_cast<vcl::TControl*>(page->edtParam), static_cast<vcl::TControl*>(page->lblParam)})
    EXPECT_FALSE(c->Enabled()) << c->Name();
}

TEST_F(ListPages, TheHintFollowsThePathAndTheOperation) {
  const std::string tool = makeProgram("paint.sh");
  TConfigForm& form = Open(TConfigForm::kPageF1, [](TConfigInfo& config) { fourEntries(*config.R36F1List()); });
  TBtnListPage& page = F1();
  ClickRow(*page.lvList, 0);
  EXPECT_TRUE(page.edtPath->Enabled());
  struct Step {
    const char* name;
    std::function<void()> act;
    int op;
    std::string hint, path, param;
  } steps[] = {
      {"an existing file chosen with \"...\": its name is the hint",
       [&] {
         dialogs_.OpenFileAnswers = {tool};
         page.btnPath->Click();
       },
       cboCustom, "paint.sh", tool, ""},
      {"a typed path of no file is the hint", [&] { Type(*page.edtPath, u"x"); }, cboCustom, tool + "x", tool + "x", ""},
      {"a parameter", [&] { Type(*page.edtParam, u"-p"); }, cboCustom, tool + "x", tool + "x", "-p"},
      {"another operation with a path: its name stays the hint", [&] { page.cbxOp->SelectItem(cboSpotlight); },
       cboSpotlight, "cboSpotlight", "", ""},
      {"a typed hint", [&] { Type(*page.edtHint, u"!"); }, cboSpotlight, "cboSpotlight!", "", ""},
      {"another operation without a path", [&] { page.cbxOp->SelectItem(cboLock); }, cboLock, "cboLock", "", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    const TCustomBtnInfo& entry = *form.WorkConfig().R36F1List()->GetItems(0);
    EXPECT_EQ(entry.Op, s.op);
    EXPECT_EQ(entry.Hint, s.hint);
    EXPECT_EQ(entry.Path, s.path);
    EXPECT_EQ(entry.Param, s.param);
    EXPECT_EQ(page.edtHint->Text(), s.hint);
    EXPECT_EQ(page.edtPath->Text(), s.path);
    EXPECT_EQ(page.edtPath->Enabled(), s.op == cboCustom);
  }
  ASSERT_EQ(dialogs_.OpenFileDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.OpenFileDialogs[0].Filter, "所有文件 (*.*)|*.*");
}

TEST_F(ListPages, TheFileDialogStartsAtThePath) {
  const std::string tool = makeProgram("paint.sh");
  Open(TConfigForm::kPageF1, [&](TConfigInfo& config) {
    fourEntries(*config.R36F1List());
    config.R36F1List()->GetItems(0)->Path = tool;
  });
  TBtnListPage& page = F1();
  ClickRow(*page.lvList, 0);
  page.btnPath->Click();
  ClickRow(*page.lvList, 2);
  page.btnPath->Click();
  ASSERT_EQ(dialogs_.OpenFileDialogs.size(), 2u);
  EXPECT_EQ(dialogs_.OpenFileDialogs[0].InitialDir, program().string());
  EXPECT_EQ(dialogs_.OpenFileDialogs[0].FileName, tool);
  EXPECT_EQ(dialogs_.OpenFileDialogs[1].InitialDir, "");
  EXPECT_EQ(dialogs_.OpenFileDialogs[1].FileName, "");
}

TEST_F(ListPages, ANewWebSite) {
  TConfigForm& form = Open(TConfigForm::kPageWebSites);
  TBtnListPage* page = nullptr;
  for (const auto& p : form.ConfigPages())
    if (p->Sheet() == form.tsWebSites) page = static_cast<TBtnListPage*>(p.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cbxOp, nullptr);
  EXPECT_EQ(page->lvList->Columns().Items(0)->Caption(), "名称");
  page->btnAdd->Click();
  EXPECT_EQ(page->edtHint->Text(), "名称");
  EXPECT_EQ(page->edtPath->Text(), "网址");
  EXPECT_TRUE(page->edtPath->Focused());
  EXPECT_TRUE(page->edtPath->Enabled());
  // The focus selected the placeholder: what the person types replaces it.
  EXPECT_EQ(page->edtPath->SelText(), "网址");
  Type(*page->edtPath, u"www.example.cn");
  form.btnOkClick();
  const auto saved = Saved();
  const TCustomBtnInfo& added = *saved->WebSiteList()->GetItems(saved->WebSiteList()->Count() - 1);
  EXPECT_EQ(added.Hint, "名称");
  EXPECT_EQ(added.Path, "www.example.cn");
  EXPECT_EQ(added.Op, cboCustom);
}

TEST_F(ListPages, F3AndF4OnlyForTwentyKeys) {
  for (int keys : {18, 20}) {
    SCOPED_TRACE(keys);
    write(installed(), "[control]\nBoard.LeftToolNum=" + std::to_string(keys) + "\n");
    Open(TConfigForm::kPageF1);
    EXPECT_TRUE(form_->tsF1->TabVisible());
    EXPECT_TRUE(form_->tsF2->TabVisible());
    EXPECT_EQ(form_->tsF3->TabVisible(), keys == 20);
    EXPECT_EQ(form_->tsF4->TabVisible(), keys == 20);
    EXPECT_FALSE(form_->tsFYB->TabVisible());
    Close();
  }
}

TEST_F(ListPages, OddRowsGreyAndTheDefaultBold) {
  Open(TConfigForm::kPageF1, [](TConfigInfo& config) {
    fourEntries(*config.R36F1List());
    for (int i = 0; i < 4; ++i) config.R36F1List()->GetItems(i)->Hint = "WWWW";
  });
  vcl::TListView& view = *F1().lvList;
  view.Repaint();
  const gp::Bitmap& pixels = *view.Surface();
  auto rgb = [&](int x, int y) { return pixels.pixel(x, y) & 0xFFFFFF; };
  // Ink in the hint column of a row.
  auto ink = [&](int row) {
    const vcl::TRect r = view.ItemRect(row);
    int dark = 0;
    for (int y = r.Top; y < r.Bottom - 1; ++y)
      for (int x = 104; x < 200; ++x)
        if ((rgb(x, y) & 0xFF) < 0x80) ++dark;
    return dark;
  };
  EXPECT_EQ(rgb(300, view.ItemRect(0).Top + 2), vcl::ColorToArgb(vcl::clWindow) & 0xFFFFFFu);
  EXPECT_EQ(rgb(300, view.ItemRect(1).Top + 2), 0xF3F3F3u);
  EXPECT_EQ(rgb(300, view.ItemRect(3).Top + 2), 0xF3F3F3u);
  EXPECT_GT(ink(2), ink(0));
  EXPECT_GT(ink(2), ink(3));
  std::filesystem::create_directories(CT_PICTURES_DIR);
  pixels.save(std::string(CT_PICTURES_DIR) + "/config_list_page.png", gp::ImageFormat::Png);
}

}  // namespace
}  // namespace annotation::testing
