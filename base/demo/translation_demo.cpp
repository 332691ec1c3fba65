// The demo of ./do run for translation and dialogs: a program folder beside a central
// Language.ini that switches on the translators' mode, a dialog form translated when it is made
// and shown on the virtual screen (saved as a picture), a confirm box answered by a script, and
// the language file rewritten with the texts met.
//
// Usage: translation_demo <output folder>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "base/base_form.h"
#include "base/common_fn.h"
#include "base/lang_str.h"
#include "base/translator.h"
#include "base/vcl_fn.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace fs = std::filesystem;

class TOptionsDialog : public zorv::TBaseDialogForm {
  ZORV_CLASS(TOptionsDialog, zorv::TBaseDialogForm)
 public:
  explicit TOptionsDialog(vcl::TComponent* owner) : zorv::TBaseDialogForm(owner) {
    SetCaption("选项");
    lblFolder = new vcl::TLabel(this);
    lblFolder->SetName("lblFolder");
    lblFolder->SetParent(pnlBackClient);
    lblFolder->SetCaption("保存快照的文件夹:");
    lblFolder->SetBounds(8, 8, 300, 20);
  }
  vcl::TLabel* lblFolder;
};
ZORV_PUBLISHED(TOptionsDialog)

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: translation_demo <output folder>\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::remove_all(out / "app");
  const fs::path bin = out / "app/bin";
  fs::create_directories(bin);
  ::setenv("CT_EXE_DIR", bin.c_str(), 1);

  // The central configuration names the folder translators work in.
  writeFile(out / "app/Languages/Language.ini", "[Language]\r\nLanguagePath=Translate\r\n");
  const std::string name = fs::read_symlink("/proc/self/exe").filename().string();
  const fs::path lng = out / "app/Languages/Translate" / (name + ".lng");
  writeFile(lng,
            "[Language]\r\nName=English\r\nShortName=ENG\r\n"
            "[Common]\r\nconfirm-exit=Leave the options?\r\n"
            "[TOptionsDialog]\r\nCaption=Options\r\nlblFolder.Caption=Snapshot folder:\r\n"
            "btnCancel.Caption=Cancel\r\nbtnOk.Caption=OK\r\n"
            "[TShowDialogStr]\r\nConfirmCaption=Confirm\r\nYesCaption=Yes\r\n");

  zorv::InitLanguageFile();
  zorv::TZorvTranslator& translator = zorv::GlobalTranslator();
  std::cout << "language file: " << translator.GetFileName() << " (" << translator.GetLanguageName()
            << (translator.GetReadOnly() ? ", read-only" : ", translators' mode") << ")\n";

  std::unique_ptr<TOptionsDialog> dialog(zorv::TBaseForm::New<TOptionsDialog>(nullptr));
  std::cout << "dialog: \"" << dialog->Caption() << "\", label \"" << dialog->lblFolder->Caption()
            << "\", buttons \"" << dialog->btnOk->Caption() << "\" \"" << dialog->btnCancel->Caption() << "\"\n";
  dialog->SetBounds(100, 100, dialog->Width(), dialog->Height());
  dialog->Show();
  const fs::path picture = out / "translated_dialog.png";
  const platform::win::Rect r = platform::win::GetWindowRect(dialog->Handle());
  vcl::CaptureScreen(r.left, r.top, r.width(), r.height()).save(picture, platform::gdiplus::ImageFormat::Png);
  std::cout << "picture of the dialog: " << picture.string() << "\n";

  vcl::TScriptedDialogService script;
  vcl::TScopedDialogService installed(script);
  script.MessageBoxAnswers = {vcl::IDYES};
  std::string question;
  translator.ReadCommon("confirm-exit", question);
  int answer = zorv::TZorvVclfn::ConfirmBox(question, false, 2);
  const auto& box = script.MessageBoxes.at(0);
  std::cout << "confirm box \"" << box.Request.Caption << "\": \"" << box.Request.Text << "\" answered "
            << (answer == vcl::IDYES ? "Yes" : "No") << "\n";

  // The translators' mode writes every caption met back into the file.
  translator.SaveHarvested();
  std::cout << "rewritten language file:\n";
  std::ifstream in(lng, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  for (char c : text)
    if (c != '\r') std::cout << c;
  translator.SetReadOnly(true);
  return 0;
}
