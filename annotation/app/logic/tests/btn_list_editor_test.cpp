#include "annotation/app/logic/btn_list_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"

namespace annotation::testing {
namespace {

using TEnabled = TBtnListEditor::TEnabled;

std::string opName(int op) { return "op" + std::to_string(op); }

// Entries "a" to "d" with the default on "c".
void fourEntries(TBaseCustomBtnInfoList& list) {
  list.Clear();
  for (const char* hint : {"a", "b", "c", "d"}) list.Add(std::make_unique<TCustomBtnInfo>(cboCustom, hint));
  list.SetDefaultIndex(2);
}

std::string hints(const TBtnListEditor& editor) {
  std::string out;
  for (int row = 0; row < editor.Count(); ++row) out += editor.Cell(row, 1);
  return out;
}

TEST(BtnListEditor, OperationsOnAFourEntryList) {
  struct Case {
    const char* name;
    std::function<void(TBtnListEditor&)> act;
    bool changed;
    std::string entries;
    int defaultIndex, selected;
    TEnabled enabled;
  } cases[] = {
      {"delete the default: the first becomes the default",
       [](TBtnListEditor& e) { e.Select(2); }, true, "abd", 0, 2,
       {.Delete = true, .MoveUp = true, .SetDefault = true, .Fields = true, .CustomFields = true}},
      {"delete above the default: the same entry stays default",
       [](TBtnListEditor& e) { e.Select(0); }, true, "bcd", 1, 0,
       {.Delete = true, .MoveDown = true, .SetDefault = true, .Fields = true, .CustomFields = true}},
      {"delete the last row: no selection after",
       [](TBtnListEditor& e) { e.Select(3); }, true, "abc", 2, -1, {}},
      {"delete without a selection does nothing",
       [](TBtnListEditor& e) { e.Select(-1); }, false, "abcd", 2, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TR36F1InfoList list;
    fourEntries(list);
    TBtnListEditor editor(TBtnListEditor::TKind::Functions, list, opName);
    c.act(editor);
    EXPECT_EQ(editor.Delete(), c.changed);
    EXPECT_EQ(hints(editor), c.entries);
    EXPECT_EQ(list.GetDefaultIndex(), c.defaultIndex);
    EXPECT_EQ(editor.Selected(), c.selected);
    EXPECT_EQ(editor.Enabled(), c.enabled);
  }
}

TEST(BtnListEditor, MovesAndTheDefault) {
  struct Case {
    const char* name;
    int select;
    std::function<bool(TBtnListEditor&)> act;
    bool changed;
    std::string entries;
    int defaultIndex, selected;
    TEnabled enabled;
  } cases[] = {
      {"the default moved up stays default; the selection follows", 2, &TBtnListEditor::MoveUp, true, "acbd", 1, 1,
       {.Delete = true, .MoveUp = true, .MoveDown = true, .Fields = true, .CustomFields = true}},
      {"moving another entry past the default", 3, &TBtnListEditor::MoveUp, true, "abdc", 3, 2,
       {.Delete = true, .MoveUp = true, .MoveDown = true, .SetDefault = true, .Fields = true, .CustomFields = true}},
      {"the default moved down", 2, &TBtnListEditor::MoveDown, true, "abdc", 3, 3,
       {.Delete = true, .MoveUp = true, .Fields = true, .CustomFields = true}},
      {"the first cannot move up", 0, &TBtnListEditor::MoveUp, false, "abcd", 2, 0,
       {.Delete = true, .MoveDown = true, .SetDefault = true, .Fields = true, .CustomFields = true}},
      {"the last cannot move down", 3, &TBtnListEditor::MoveDown, false, "abcd", 2, 3,
       {.Delete = true, .MoveUp = true, .SetDefault = true, .Fields = true, .CustomFields = true}},
      {"set default", 3, &TBtnListEditor::SetDefault, true, "abcd", 3, 3,
       {.Delete = true, .MoveUp = true, .Fields = true, .CustomFields = true}},
      {"nothing selected: nothing moves", -1, &TBtnListEditor::MoveDown, false, "abcd", 2, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TR36F2InfoList list;
    fourEntries(list);
    TBtnListEditor editor(TBtnListEditor::TKind::Functions, list, opName);
    editor.Select(c.select);
    EXPECT_EQ(c.act(editor), c.changed);
    EXPECT_EQ(hints(editor), c.entries);
    EXPECT_EQ(list.GetDefaultIndex(), c.defaultIndex);
    EXPECT_EQ(editor.Selected(), c.selected);
    EXPECT_EQ(editor.Enabled(), c.enabled);
  }
}

TEST(BtnListEditor, TheLastEntryCannotBeDeleted) {
  TR36F4InfoList list;
  list.Clear();
  list.Add(std::make_unique<TCustomBtnInfo>(cboLock, "only"));
  TBtnListEditor editor(TBtnListEditor::TKind::Functions, list, opName);
  editor.Select(0);
  EXPECT_EQ(editor.Enabled(), (TEnabled{.Fields = true}));
  EXPECT_FALSE(editor.Delete());
  EXPECT_EQ(list.Count(), 1);
  // Nothing at all: adding works as usual.
  list.Clear();
  editor.Select(0);
  EXPECT_EQ(editor.Selected(), -1);
  EXPECT_TRUE(editor.Add());
  EXPECT_EQ(editor.Selected(), 0);
  EXPECT_EQ(editor.Cell(0, 0), "op0");
  EXPECT_EQ(editor.Cell(0, 1), "op0");
}

TEST(BtnListEditor, TheEditsRules) {
  platform::testing::TestFolder folder("btn_list_editor");
  const std::string program = (folder.path() / "Tools" / "draw.sh").string();
  std::filesystem::create_directories(folder.path() / "Tools");
  std::ofstream(program) << "#!/bin/sh\n";
  const std::string missing = (folder.path() / "gone.exe").string();

  TR36F1InfoList list;
  fourEntries(list);
  list[1]->Op = cboLock;
  TBtnListEditor editor(TBtnListEditor::TKind::Functions, list, opName);
  TCustomBtnInfo& entry = *list[0];
  struct Step {
    const char* name;
    std::function<bool()> act;
    bool changed;
    TCustomBtnOpEnum op;
    const char *hint, *path, *param;
  } steps[] = {
      {"nothing selected: no edit lands", [&] { return editor.SetHint("x"); }, false, cboCustom, "a", "", ""},
      {"a hint", [&] { editor.Select(0); return editor.SetHint(" typed  "); }, true, cboCustom, " typed  ", "", ""},
      {"the same hint again", [&] { return editor.SetHint(" typed  "); }, false, cboCustom, " typed  ", "", ""},
      {"a parameter", [&] { return editor.SetParam("-x"); }, true, cboCustom, " typed  ", "", "-x"},
      {"the path of an existing file names the hint", [&] { return editor.SetPath(program); }, true, cboCustom,
       "draw.sh", program.c_str(), "-x"},
      {"a path that names no file is the hint", [&] { return editor.SetPath(missing); }, true, cboCustom,
       missing.c_str(), missing.c_str(), "-x"},
      {"an operation change with a path: the operation's name stays the hint",
       [&] { return editor.SetOp(cboSpotlight); }, true, cboSpotlight, "op8", "", ""},
      {"the same operation again", [&] { return editor.SetOp(cboSpotlight); }, false, cboSpotlight, "op8", "", ""},
      {"an operation change without a path", [&] { return editor.SetOp(cboCustom); }, true, cboCustom, "op0", "",
       ""},
      {"no such operation", [&] { return editor.SetOp(16); }, false, cboCustom, "op0", "", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.act(), s.changed);
    EXPECT_EQ(entry.Op, s.op);
    EXPECT_EQ(entry.Hint, s.hint);
    EXPECT_EQ(entry.Path, s.path);
    EXPECT_EQ(entry.Param, s.param);
  }
  // Path and parameter only for custom entries.
  editor.Select(1);
  EXPECT_FALSE(editor.Enabled().CustomFields);
  EXPECT_TRUE(editor.Enabled().Fields);
  editor.Select(0);
  EXPECT_TRUE(editor.Enabled().CustomFields);
  EXPECT_EQ(editor.Cell(1, 0), "op15");
  EXPECT_EQ(editor.Cell(4, 0), "");
}

TEST(BtnListEditor, WebSites) {
  TWebSiteInfoList list;
  fourEntries(list);
  list[0]->Path = "example.org";
  TBtnListEditor editor(
      TBtnListEditor::TKind::WebSites, list, opName, [] { return std::string("名称"); },
      [] { return std::string("网址"); });
  EXPECT_EQ(editor.Cell(0, 0), "a");
  EXPECT_EQ(editor.Cell(0, 1), "example.org");
  EXPECT_TRUE(editor.Add());
  EXPECT_EQ(editor.Selected(), 4);
  EXPECT_EQ(list[4]->Op, cboCustom);
  EXPECT_EQ(list[4]->Hint, "名称");
  EXPECT_EQ(list[4]->Path, "网址");
  // An address never renames the entry, and both fields are open.
  EXPECT_TRUE(editor.SetPath("/etc/hostname"));
  EXPECT_EQ(list[4]->Hint, "名称");
  EXPECT_EQ(editor.Enabled(), (TEnabled{.Delete = true, .MoveUp = true, .SetDefault = true, .Fields = true}));
  EXPECT_EQ(TBtnListEditor::RowColor(0), vcl::clWindow);
  EXPECT_EQ(TBtnListEditor::RowColor(3), 0xF3F3F3u);
  EXPECT_TRUE(editor.IsDefaultRow(2));
  EXPECT_FALSE(editor.IsDefaultRow(-1));
}

}  // namespace
}  // namespace annotation::testing
