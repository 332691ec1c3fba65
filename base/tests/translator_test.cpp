#include "base/translator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/lang_str.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/component.h"
#include "platform/vcl/helper_dialogs.h"
#include "platform/vcl/font.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;
using platform::testing::TestFolder;

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string programName() { return fs::read_symlink("/proc/self/exe").filename().string(); }

// A form-like tree: published texts, a font, owned components, an action, a class property
// that points at another component.
class TTestControl : public vcl::TComponent {
  ZORV_CLASS(TTestControl, vcl::TComponent)
 public:
  using vcl::TComponent::TComponent;
  std::string Caption = "caption";
  std::string Hint = "hint";
  std::string Text = "typed text";
  std::string ImeName = "ime";
  vcl::TComponent* Action = nullptr;
  vcl::TComponent* FocusControl = nullptr;
};

class TTestForm : public TTestControl {
  ZORV_CLASS(TTestForm, TTestControl)
 public:
  using TTestControl::TTestControl;
  vcl::TFont Font;
};

class TWebBrowser : public TTestControl {
  ZORV_CLASS(TWebBrowser, TTestControl)
 public:
  using TTestControl::TTestControl;
};

ZORV_PUBLISHED(TTestControl,
               prop("Caption", &Self::Caption),
               prop("Hint", &Self::Hint),
               prop("Text", &Self::Text),
               prop("ImeName", &Self::ImeName),
               prop("Action", &Self::Action),
               prop("FocusControl", &Self::FocusControl))
ZORV_PUBLISHED(TTestForm, prop("Font", &Self::Font))
ZORV_PUBLISHED(TWebBrowser)

class TTestLangStr : public TZorvLangStr {
  ZORV_CLASS(TTestLangStr, TZorvLangStr)
 public:
  std::string Greeting = "你好";
  std::string Farewell = " 再见 ";
};
ZORV_PUBLISHED(TTestLangStr, prop("Greeting", &Self::Greeting), prop("Farewell", &Self::Farewell))

class Translation : public ::testing::Test {
 protected:
  TestFolder folder_{"lng"};
};

TEST_F(Translation, WithoutAnyFileEveryTextStaysBuiltIn) {
  ScopedEnv env;
  env.set("CT_EXE_DIR", (folder_ / "bin").string());
  LoadLanguageFile();
  TZorvTranslator& t = GlobalTranslator();
  EXPECT_EQ(t.GetFileName(), (folder_ / "bin/Language" / (programName() + ".lng")).string());
  EXPECT_TRUE(t.GetReadOnly());
  EXPECT_EQ(t.GetLanguageName(), "Default");
  EXPECT_EQ(t.GetLanguageShortName(), "ENG");
  EXPECT_FALSE(t.GetRightToLeft());
  std::string text;
  EXPECT_FALSE(t.ReadText("TMainForm", "Caption", text));
  EXPECT_EQ(text, "Caption");
  auto captions = TZorvLangStr::New<TShowDialogStr>();
  EXPECT_EQ(captions->OKCaption, "确定");
  EXPECT_EQ(captions->YesCaption, "是");
  EXPECT_FALSE(fs::exists(t.GetFileName())) << "read-only: nothing written";
}

TEST_F(Translation, WhichFileIsChosen) {
  const fs::path bin = folder_ / "app/bin";
  const std::string name = programName() + ".lng";
  ScopedEnv env;
  env.set("CT_EXE_DIR", bin.string());
  writeFile(folder_ / "app/share/classroom-tools/Language" / name, "[Language]\nName=Installed\n");
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Installed") << "installed with the program, or in the build tree";
  EXPECT_TRUE(GlobalTranslator().GetReadOnly());

  writeFile(bin / "Language" / name, "[Language]\nName=InFolder\n");
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "InFolder");

  writeFile(bin / name, "[Language]\nName=Beside\n");
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Beside") << "beside the program wins";
  EXPECT_TRUE(GlobalTranslator().GetReadOnly());

  // Language.ini naming a missing folder keeps the default.
  writeFile(folder_ / "app/Languages/Language.ini", "[Language]\nLanguagePath=Missing\n");
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Beside");

  writeFile(folder_ / "app/Languages/Language.ini", "[Language]\nLanguagePath=Work\n");
  writeFile(folder_ / "app/Languages/Work" / name, "[Language]\nName=Translating\n");
  EXPECT_EQ(GetLanguageDir(), (folder_ / "app/Languages/Work/").string());
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Translating");
  EXPECT_FALSE(GlobalTranslator().GetReadOnly()) << "the translators' mode";
  GlobalTranslator().SetReadOnly(true);
}

// A program started through a start program of another name ("annotation" hands over to
// "annotation-program") finds the texts shipped under the name teachers start.
TEST_F(Translation, AProgramRunUnderAnotherNameFindsTheFileOfTheNameItIsGiven) {
  const fs::path bin = folder_ / "app/bin";
  ScopedEnv env;
  env.set("CT_EXE_DIR", bin.string());
  writeFile(folder_ / "app/share/classroom-tools/Language/annotation.lng", "[Language]\nName=Shipped\n");
  LoadLanguageFile();
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Default") << "the running file's own name has no file";
  LoadLanguageFile("annotation");
  EXPECT_EQ(GlobalTranslator().GetLanguageName(), "Shipped");
  EXPECT_EQ(GlobalTranslator().GetFileName(), (folder_ / "app/share/classroom-tools/Language/annotation.lng").string());
  EXPECT_TRUE(GlobalTranslator().GetReadOnly());
}

TEST_F(Translation, EscapesAndTheCommonRedirect) {
  writeFile(folder_ / "t.lng",
            "\xEF\xBB\xBF[Language]\nName=English\nShortName=EN\nRightToLeft=1\n"
            "[Common]\n保存=Save\na#61b=equals\n 取消 =Cancel\n"
            "[TForm1]\n"
            "Caption=Common-保存\n"
            "Hint=COMMON-a#61b\n"
            "Padded=#32both#32\n"
            "Lines=one#13#10two\n"
            "Empty=\n"
            "Dangling=Common-nothing\n"
            "#32lead=found\n");
  TZorvTranslator t((folder_ / "t.lng").string());
  EXPECT_EQ(t.GetLanguageName(), "English");
  EXPECT_EQ(t.GetLanguageShortName(), "EN");
  EXPECT_TRUE(t.GetRightToLeft());
  struct Case { const char* section; const char* key; bool found; const char* text; };
  const Case cases[] = {
      {"TForm1", "Caption", true, "Save"},
      {"tform1", "HINT", true, "equals"},
      {"TForm1", "Padded", true, " both "},
      {"TForm1", "Lines", true, "one\r\ntwo"},
      {"TForm1", "Empty", true, ""},
      {"TForm1", "Dangling", false, "nothing"},  // the [Common] miss: the text itself
      {"TForm1", " lead", true, "found"},
      {"TForm1", "Missing", false, "Missing"},
      {"Common", "a=b", true, "equals"},
      {"Common", "Common-保存", false, "Common-保存"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(t.ReadText(c.section, c.key, text), c.found) << c.section << "/" << c.key;
    EXPECT_EQ(text, c.text) << c.section << "/" << c.key;
  }
  EXPECT_EQ(t.TranslateText("保存", "Common"), "Save");
  EXPECT_EQ(t.TranslateText("未知", "Common"), "未知");
  EXPECT_EQ(EscapeLngText(" a=b\n "), "#32a#61b#10#32");
  EXPECT_EQ(EscapeLngText(" "), "#32");
}

TEST_F(Translation, FormsTakeTheirTextsAndFontButNeverTypedTextOrActionTexts) {
  writeFile(folder_ / "f.lng",
            "[TTestForm]\n"
            "Caption=Settings\nText=never\nImeName=never\nFont=\"Microsoft YaHei\";clNavy;-16;2;12;[fsBold,fsStrikeOut]\n"
            "btnOk.Caption=OK\nbtnOk.Hint=Common-ok\n"
            "btnAct.Caption=never\n"
            "pnl.btnInner.Caption=Inner\n"
            "lbl.FocusControl.Hint=through a class property\n"
            "web.Caption=never\n"
            "[Common]\nok=Confirm it\n");
  TZorvTranslator t((folder_ / "f.lng").string());
  TTestForm form;
  auto* ok = new TTestControl(&form);
  ok->SetName("btnOk");
  auto* action = new TTestControl(&form);
  action->SetName("act1");
  auto* withAction = new TTestControl(&form);
  withAction->SetName("btnAct");
  withAction->Action = action;
  auto* panel = new TTestControl(&form);
  panel->SetName("pnl");
  auto* inner = new TTestControl(panel);
  inner->SetName("btnInner");
  auto* label = new TTestControl(&form);
  label->SetName("lbl");
  auto* edit = new TTestControl(&form);
  edit->SetName("edt");
  label->FocusControl = edit;
  edit->FocusControl = label;  // a cycle through class properties ends
  auto* web = new TWebBrowser(&form);
  web->SetName("web");

  t.TranslateForm(form);
  EXPECT_EQ(form.Caption, "Settings");
  EXPECT_EQ(form.Text, "typed text");
  EXPECT_EQ(form.ImeName, "ime");
  EXPECT_EQ(ok->Caption, "OK");
  EXPECT_EQ(ok->Hint, "Confirm it");
  EXPECT_EQ(withAction->Caption, "caption");
  EXPECT_EQ(inner->Caption, "Inner");
  EXPECT_EQ(edit->Hint, "through a class property");
  EXPECT_EQ(web->Caption, "caption");
  EXPECT_EQ(form.Font.GetName(), "Microsoft YaHei");
  EXPECT_EQ(form.Font.GetColor(), vcl::clNavy);
  EXPECT_EQ(form.Font.GetSize(), 12) << "size is set after height";
  EXPECT_EQ(form.Font.GetPitch(), vcl::fpFixed);
  EXPECT_EQ(form.Font.GetStyle(), (vcl::TFontStyles{vcl::fsBold, vcl::fsStrikeOut}));

  t.SetUseModuleName(true);
  EXPECT_EQ(t.GetSectionName(&form), programName() + ".TTestForm");
}

TEST(StrToFont, SixFieldsOrTheFontStaysAlone) {
  struct Case { const char* line; bool ok; const char* name; vcl::TColor color; int size; vcl::TFontStyles style; };
  const Case cases[] = {
      {"Arial;clRed;-11;0;9;Bold Italic", false, "Tahoma", vcl::clWindowText, 8, {}},  // seven fields
      {"Arial;clRed;-11;0;9;[fsBold,fsItalic]", true, "Arial", vcl::clRed, 9, {vcl::fsBold, vcl::fsItalic}},
      {"\"Segoe UI\" 255 -13 1 10 Underline", true, "Segoe UI", 255, 10, {vcl::fsUnderline}},
      {"Arial;clRed;-11;0;9;", true, "Arial", vcl::clRed, 9, {}},
      {"Arial;clRed;-11;0;9", false, "Tahoma", vcl::clWindowText, 8, {}},
      {"Arial;clNoSuch;-11;0;9;", false, "Tahoma", vcl::clWindowText, 8, {}},
      {"Arial;clRed;big;0;9;", false, "Tahoma", vcl::clWindowText, 8, {}},
      {"Arial;clRed;-11;3;9;", false, "Tahoma", vcl::clWindowText, 8, {}},
      {"Arial;clRed;-11;0;9;bold", true, "Arial", vcl::clRed, 9, {}},  // words match with case
      {"", false, "Tahoma", vcl::clWindowText, 8, {}},
  };
  for (const Case& c : cases) {
    vcl::TFont font;
    EXPECT_EQ(StrToFont(c.line, font), c.ok) << c.line;
    EXPECT_EQ(font.GetName(), c.name) << c.line;
    EXPECT_EQ(font.GetColor(), c.color) << c.line;
    EXPECT_EQ(font.GetSize(), c.size) << c.line;
    EXPECT_EQ(font.GetStyle(), c.style) << c.line;
  }
}

TEST_F(Translation, HoldersTranslateThemselvesAndTheTranslatorsModeRewritesTheFile) {
  const fs::path file = folder_ / "work/app.lng";
  writeFile(file,
            "[ResourceString]\nSOld=dropped\n"
            "[zeta]\nb=2\nA=1\nb=3\n"
            "[Common]\n0=0\nyes=Yes\n"
            "[TShowDialogStr]\nOKCaption=OK\nStale=gone\n"
            "[Language]\nName=English\n"
            "[Alpha]\nk=v\n");
  {
    TZorvTranslator& t = GlobalTranslator();
    t.SetFileName(file.string());
    t.SetReadOnly(false);
    auto captions = TZorvLangStr::New<TShowDialogStr>();
    EXPECT_EQ(captions->OKCaption, "OK");
    EXPECT_EQ(captions->CancelCaption, "取消");
    auto texts = TZorvLangStr::New<TTestLangStr>();
    t.SaveHarvested();
    t.SetReadOnly(true);
  }
  const std::string expected =
      "\xEF\xBB\xBF"
      "[Language]\r\nName=English\r\nRightToLeft=0\r\nShortName=ENG\r\n\r\n"
      "[Common]\r\nyes=Yes\r\n\r\n"
      "[Alpha]\r\nk=v\r\n\r\n"
      "[TShowDialogStr]\r\nCancelCaption=取消\r\nConfirmCaption=确认\r\nErrorCaption=错误\r\nNoCaption=否\r\n"
      "OKCaption=OK\r\nPromptCaption=提示\r\nWarningCaption=警告\r\nYesCaption=是\r\n\r\n"
      "[TTestLangStr]\r\nFarewell=#32再见#32\r\nGreeting=你好\r\n\r\n"
      "[zeta]\r\nA=1\r\nb=3\r\n\r\n";
  EXPECT_EQ(readFile(file), expected);

  // The rewritten file reads back to the same texts.
  GlobalTranslator().SetFileName(file.string());
  auto again = TZorvLangStr::New<TTestLangStr>();
  EXPECT_EQ(again->Farewell, " 再见 ");
}

TEST_F(Translation, ARewriteThatCannotBeWrittenIsIgnored) {
  writeFile(folder_ / "blocker", "a file where the folder should be");
  TZorvTranslator t((folder_ / "blocker/app.lng").string());
  t.SetReadOnly(false);
  t.WriteText("Common", "x", "y");
  EXPECT_NO_THROW(t.SaveHarvested());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "blocker"));
}

// The font helper, even as the program's first dialog, labels its buttons with the program's
// texts, as its message boxes do.
TEST(DialogButtonTexts, TheFirstHelperOfTheProgramSpeaksItsLanguage) {
  const std::vector<std::string> args = vcl::FontHelperArgs("yad", {});
  const std::vector<std::string> expected{"yad", "--font", "--button=" + ShowDialogStr().OKCaption + ":0",
                                          "--button=" + ShowDialogStr().CancelCaption + ":1"};
  EXPECT_EQ(args, expected);
}

TEST(RemoveDuplicateKeys, TheLastLineOfAKeyStays) {
  std::vector<std::string> lines{"a=1", "A=2", "b=1", "c", "c=2"};
  RemoveDuplicateKeys(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"A=2", "b=1", "c=2"}));
}

}  // namespace
}  // namespace zorv
