// The windows a display needs that the system would draw: message boxes (popup menus:
// menu_window.cpp). Headless there are none (a box is answered by the dialog service); on a
// display a person must be able to use them.

#include <algorithm>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/helper_dialogs.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/presenter.h"
#include "platform/win/screen.h"

namespace vcl {
namespace {

namespace win = platform::win;
namespace gdip = platform::gdiplus;

// The icon of a box's kind, drawn as the system's are: a red circle with a cross, a yellow
// triangle with "!", a blue circle with "?" or "i".
void drawBoxIcon(gdip::Graphics& g, const TFont& font, unsigned flags, int x, int y, int size) {
  const unsigned kind = flags & MB_ICONMASK;
  if (!kind) return;
  TFont mark;
  mark.Assign(&font);
  mark.SetHeight(-size * 2 / 3);
  mark.SetStyle(TFontStyles{fsBold});
  const TRect box{x, y, x + size, y + size};
  const gdip::RectF area{float(x), float(y), float(size - 1), float(size - 1)};
  switch (kind) {
    case MB_ICONERROR:
      g.fillEllipse(gdip::Brush::solid(0xFFD03030u), area);
      DrawControlText(g, mark, "\u00D7", box, taCenter, clWhite);
      break;
    case MB_ICONWARNING: {
      const gdip::PointF triangle[] = {{x + size / 2.0f, float(y)}, {float(x + size - 1), float(y + size - 1)},
                                       {float(x), float(y + size - 1)}};
      g.fillPolygon(gdip::Brush::solid(0xFFF0C020u), triangle);
      DrawControlText(g, mark, "!", {x, y + size / 4, x + size, y + size}, taCenter, clBlack);
      break;
    }
    default:
      g.fillEllipse(gdip::Brush::solid(0xFF2060C0u), area);
      DrawControlText(g, mark, kind == MB_ICONQUESTION ? "?" : "i", box, taCenter, clWhite);
      break;
  }
}

// A message box: its text above a row of buttons, centred on its monitor.
class TMessageForm : public TForm {
 public:
  explicit TMessageForm(const TMessageBoxRequest& request) : text_(request.Text) {
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetCaption(request.Caption);
    const std::vector<int> results = MessageBoxButtons(request.Flags);
    flags_ = request.Flags;
    const int defaultResult = MessageBoxDefaultResult(request.Flags);
    constexpr int kButtonWidth = 75, kButtonHeight = 23, kGap = 8, kMargin = 16;
    iconSpace_ = (flags_ & MB_ICONMASK) ? kIconSize + 12 : 0;
    // The text's lines, wrapped at the box's width when longer.
    TCanvas* canvas = Canvas();
    canvas->Font.Assign(Font());
    int textWidth = 0, lines = 0;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text_.find('\n', start);
      textWidth = std::max(textWidth, canvas->TextWidth(text_.substr(start, end - start)));
      ++lines;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    const int lineHeight = std::max(13, canvas->TextHeight("Ag"));
    const int buttonsWidth = static_cast<int>(results.size()) * (kButtonWidth + kGap) - kGap;
    const int clientWidth = std::clamp(textWidth + iconSpace_ + 2 * kMargin, buttonsWidth + 2 * kMargin, 480);
    const int room = clientWidth - iconSpace_ - 2 * kMargin;
    if (textWidth > room) lines += textWidth / room;
    textHeight_ = std::max(lines * lineHeight, iconSpace_ ? kIconSize : 0);
    SetClientWidth(clientWidth);
    SetClientHeight(kMargin + textHeight_ + kMargin + kButtonHeight + kMargin);
    int left = (clientWidth - buttonsWidth) / 2;
    for (int result : results) {
      auto* button = new TButton(this);
      button->SetParent(this);
      button->SetCaption(DialogButtonCaptions().Of(result));
      button->SetBounds(left, ClientHeight() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
      button->SetModalResult(result);
      button->SetDefault(result == defaultResult);
      button->SetCancel(result == IDCANCEL || (results.size() == 1));
      // The default button has the focus (and its mark) as the box shows.
      if (result == defaultResult) SetActiveControl(button);
      left += kButtonWidth + kGap;
    }
    // The arrows move the focus between the buttons, as Tab and Shift+Tab do.
    SetKeyPreview(true);
    OnKeyDown = [this](platform::TObject*, std::uint16_t& key, TShiftState) {
      if (key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN) return;
      SelectNext(ActiveControl(), key == VK_RIGHT || key == VK_DOWN);
      key = 0;
    };
    const win::Rect m = DialogMonitor(request.Parent);
    SetBounds(m.left + (m.width() - Width()) / 2, m.top + (m.height() - Height()) / 2, Width(), Height());
  }

 protected:
  void Paint(gdip::Graphics& g) override {
    TForm::Paint(g);
    const TRect in = NonClientInsets();
    drawBoxIcon(g, *Font(), flags_, in.Left + 16, in.Top + 16, kIconSize);
    DrawControlText(g, *Font(), text_,
                    {in.Left + 16 + iconSpace_, in.Top + 16, Width() - in.Right - 16, in.Top + 16 + textHeight_},
                    taLeftJustify, clWindowText, TTextLayout::WordBreak);
  }

 private:
  static constexpr int kIconSize = 32;
  std::string text_;
  unsigned flags_ = 0;
  int iconSpace_ = 0;
  int textHeight_ = 0;
};

// Boxes answered by the person; the other dialogs are the helper programs'.
class TDisplayDialogService final : public TDialogService {
 public:
  int MessageBox(const TMessageBoxRequest& request) override {
    TMessageForm box(request);
    const int result = box.ShowModal();
    const std::vector<int> buttons = MessageBoxButtons(request.Flags);
    if (std::find(buttons.begin(), buttons.end(), result) != buttons.end()) return result;
    // Closed without a button (the window's close, the application's end): as Esc would.
    if (buttons.size() == 1) return buttons.front();
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return IDCANCEL;
    return MessageBoxDefaultResult(request.Flags);
  }
  std::optional<std::string> BrowseForFolder(const TFolderBrowseRequest& request) override {
    return helpers_.BrowseForFolder(request);
  }
  bool ChooseColor(TColorRequest& request) override { return helpers_.ChooseColor(request); }
  std::optional<std::string> OpenFile(const TOpenFileRequest& request) override { return helpers_.OpenFile(request); }
  bool ChooseFont(TFontRequest& request) override { return helpers_.ChooseFont(request); }

 private:
  THelperDialogs helpers_;
};

}  // namespace

namespace detail {

TDialogService* DisplayDialogService() {
  static TDisplayDialogService service;
  return CurrentFormDisplay() ? &service : nullptr;
}

}  // namespace detail
}  // namespace vcl
