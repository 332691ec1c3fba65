#include "platform/vcl/dialogs.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/assert.h"
#include "platform/debug_output.h"
#include "platform/vcl/display.h"
#include "platform/vcl/picture.h"
#include "platform/win/screen.h"

namespace vcl {
namespace {

// Answers as a user who presses Enter (or Escape where Enter does nothing) would.
class THeadlessDialogService final : public TDialogService {
 public:
  int MessageBox(const TMessageBoxRequest& request) override {
    int result = MessageBoxDefaultResult(request.Flags);
    platform::debugOutput("Message box \"" + request.Caption + "\": " + request.Text + " -> " +
                          std::to_string(result) + "\n");
    return result;
  }
  std::optional<std::string> BrowseForFolder(const TFolderBrowseRequest&) override { return std::nullopt; }
  bool ChooseColor(TColorRequest&) override { return false; }
};

THeadlessDialogService& headless() {
  static THeadlessDialogService service;
  return service;
}

std::atomic<TDialogService*> current{nullptr};

std::string customColorName(int index) { return std::string("Color") + static_cast<char>('A' + index); }

}  // namespace

std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

const std::string& TDialogButtonCaptions::Of(int result) const {
  switch (result) {
    case IDCANCEL: return Cancel;
    case IDABORT: return Abort;
    case IDRETRY: return Retry;
    case IDIGNORE: return Ignore;
    case IDYES: return Yes;
    case IDNO: return No;
    case IDTRYAGAIN: return TryAgain;
    case IDCONTINUE: return Continue;
  }
  return Ok;
}

namespace {
std::function<void()>& captionsSource() {
  static auto* source = new std::function<void()>();
  return *source;
}
}  // namespace

TDialogButtonCaptions& DialogButtonCaptions() {
  static auto* captions = new TDialogButtonCaptions();
  // The program's texts are asked once; the source itself fills them in through this call.
  if (std::function<void()> source = std::exchange(captionsSource(), nullptr)) source();
  return *captions;
}

void SetDialogButtonCaptionsSource(std::function<void()> source) { captionsSource() = std::move(source); }

int MessageBoxDefaultResult(unsigned flags) {
  std::vector<int> buttons = MessageBoxButtons(flags);
  std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

TDialogService& DialogService() {
  TDialogService* service = current.load();
  if (service) return *service;
  if (TDialogService* display = detail::DisplayDialogService()) return *display;
  return headless();
}

TDialogService* SetDialogService(TDialogService* service) { return current.exchange(service); }

platform::win::Rect DialogMonitor(platform::win::HWND parent) {
  if (auto monitor = platform::win::GetMonitorRectOfWindow(parent)) return *monitor;
  return platform::win::GetScreenRect();
}

// ---------------------------------------------------------------------------------------------

int TScriptedDialogService::MessageBox(const TMessageBoxRequest& request) {
  int result;
  if (OnMessageBox) {
    result = OnMessageBox(request);
  } else if (!MessageBoxAnswers.empty()) {
    result = MessageBoxAnswers.front();
    MessageBoxAnswers.pop_front();
  } else {
    result = MessageBoxDefaultResult(request.Flags);
  }
  std::vector<int> buttons = MessageBoxButtons(request.Flags);
  ZORV_ASSERT(std::find(buttons.begin(), buttons.end(), result) != buttons.end(),
              "a scripted answer names a button the box does not have");
  MessageBoxes.push_back({request, DialogMonitor(request.Parent), result});
  return result;
}

std::optional<std::string> TScriptedDialogService::BrowseForFolder(const TFolderBrowseRequest& request) {
  FolderBrowsers.push_back(request);
  if (FolderAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(FolderAnswers.front());
  FolderAnswers.pop_front();
  return answer;
}

bool TScriptedDialogService::ChooseColor(TColorRequest& request) {
  ColorDialogs.push_back(request);
  if (NextCustomColors) {
    request.CustomColors = *NextCustomColors;
    request.CustomColors.resize(kCustomColorCount, clWhite);
    NextCustomColors.reset();
  }
  if (ColorAnswers.empty()) return false;
  std::optional<TColor> answer = ColorAnswers.front();
  ColorAnswers.pop_front();
  if (!answer) return false;
  request.Color = *answer;
  return true;
}

std::optional<std::string> TScriptedDialogService::OpenFile(const TOpenFileRequest& request) {
  OpenFileDialogs.push_back(request);
  if (OnOpenFile) OnOpenFile(request);
  if (OpenFileAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = OpenFileAnswers.front();
  OpenFileAnswers.pop_front();
  return answer;
}

bool TScriptedDialogService::ChooseFont(TFontRequest& request) {
  FontDialogs.push_back(request);
  if (FontAnswers.empty()) return false;
  std::optional<TFontRequest> answer = std::move(FontAnswers.front());
  FontAnswers.pop_front();
  if (!answer) return false;
  const platform::win::HWND owner = request.Owner;
  request = *answer;
  request.Owner = owner;
  return true;
}

std::optional<std::string> TDialogService::OpenFile(const TOpenFileRequest&) { return std::nullopt; }

bool TDialogService::ChooseFont(TFontRequest&) { return false; }

// ---------------------------------------------------------------------------------------------

ZORV_PUBLISHED(TOpenDialog)
ZORV_PUBLISHED(TOpenPictureDialog)

bool TOpenDialog::Execute() {
  TOpenFileRequest request;
  request.Owner = ParentWindow;
  request.Title = Title;
  request.Filter = Filter;
  request.InitialDir = InitialDir;
  request.FileName = FileName;
  std::optional<std::string> chosen = DialogService().OpenFile(request);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) { Filter = TPicture::GraphicFilter(); }

ZORV_PUBLISHED(TColorDialog,
               prop("Color", &Self::Color),
               prop("Options", &Self::Options))

TColorDialog::TColorDialog(TComponent* owner) : TComponent(owner) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  TColorRequest request;
  request.Owner = ParentWindow;
  request.Color = Color;
  request.FullOpen = Options.Contains(cdFullOpen);
  request.CustomColors.assign(kCustomColorCount, clWhite);
  for (int i = 0; i < kCustomColorCount; ++i) {
    std::string value = customColors_.Values(customColorName(i));
    std::uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rgb, 16);
    if (!value.empty() && ec == std::errc() && end == value.data() + value.size())
      request.CustomColors[static_cast<std::size_t>(i)] = static_cast<TColor>(rgb);
  }
  bool confirmed = DialogService().ChooseColor(request);
  if (confirmed) Color = request.Color;
  // The dialog hands back the custom colours whether or not a colour was chosen.
  request.CustomColors.resize(kCustomColorCount, clWhite);
  customColors_.BeginUpdate();
  customColors_.Clear();
  for (int i = 0; i < kCustomColorCount; ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%.6X", static_cast<unsigned>(request.CustomColors[static_cast<std::size_t>(i)]));
    customColors_.Add(customColorName(i) + "=" + hex);
  }
  customColors_.EndUpdate();
  return confirmed;
}

ZORV_PUBLISHED(TFontDialog)

bool TFontDialog::Execute() {
  TFontRequest request;
  request.Owner = ParentWindow;
  request.Name = font_.GetName();
  request.Size = font_.GetSize();
  request.Style = font_.GetStyle();
  request.Color = font_.GetColor();
  if (!DialogService().ChooseFont(request)) return false;
  if (request.Name.empty() || request.Size <= 0) return false;  // nothing usable chosen
  font_.SetName(request.Name);
  font_.SetSize(std::min(request.Size, TFont::kMaxDrawablePoints));
  font_.SetStyle(request.Style);
  font_.SetColor(request.Color);
  return true;
}

}  // namespace vcl
