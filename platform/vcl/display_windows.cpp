// The windows a display needs that the system would draw: popup menus and message boxes.
// Headless there are none (a popup only records where it opened, a box is answered by the
// dialog service); on a display a person must be able to use them.

#include <algorithm>
#include <vector>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/helper_dialogs.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/presenter.h"
#include "platform/win/screen.h"

namespace vcl {
namespace {

namespace win = platform::win;
namespace gdip = platform::gdiplus;

constexpr int kItemHeight = 22, kLineHeight = 7, kMenuPadding = 2;

// A popup menu's window: its visible items, one row each, the row under the pointer lit.
class TPopupMenuWindow : public TForm {
 public:
  explicit TPopupMenuWindow(TPopupMenu* menu) : TForm(menu), menu_(menu) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetExStyle(ExStyle() | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    SetColor(clMenu);
    OnMouseMove = [this](platform::TObject*, TShiftState, int x, int y) { hover(rowAt(x, y)); };
    OnMouseDown = [this](platform::TObject*, TMouseButton, TShiftState, int x, int y) {
      if (!ClientRect().Contains({x, y})) Dismiss();
    };
    OnMouseUp = [this](platform::TObject*, TMouseButton, TShiftState, int x, int y) {
      const int row = rowAt(x, y);
      if (row < 0) return;
      TMenuItem* item = items_[static_cast<std::size_t>(row)];
      if (item->IsLine() || !item->Enabled()) return;
      Dismiss();
      item->Click();  // last: the item may end the menu's owner
    };
    OnKeyDown = [this](platform::TObject*, std::uint16_t& key, TShiftState) {
      if (key == VK_ESCAPE) Dismiss();
    };
  }

  void Open(int x, int y) {
    items_.clear();
    for (int i = 0; i < menu_->Items()->Count(); ++i)
      if (TMenuItem* item = menu_->Items()->Items(i); item->Visible()) items_.push_back(item);
    int width = 120, height = 2 * kMenuPadding;
    TCanvas* canvas = Canvas();
    canvas->Font.Assign(Font());
    for (TMenuItem* item : items_) {
      height += item->IsLine() ? kLineHeight : kItemHeight;
      if (!item->IsLine()) width = std::max(width, canvas->TextWidth(item->Caption()) + 40);
    }
    // Kept on the monitor the point is on, as the system places menus.
    const win::Rect m = win::GetNearestMonitor({x, y, x + 1, y + 1});
    if (x + width > m.right) x = std::max(m.left, x - width);
    if (y + height > m.bottom) y = std::max(m.top, y - height);
    hover_ = -1;
    SetBounds(x, y, width, height);
    Show();
    Invalidate();
    if (auto display = CurrentFormDisplay()) display->GrabPointer(Handle());
  }

  void Dismiss() {
    if (!Visible()) return;
    if (auto display = CurrentFormDisplay()) display->UngrabPointer();
    Hide();
  }

 protected:
  void Paint(gdip::Graphics& g) override {
    TForm::Paint(g);
    int top = kMenuPadding;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      TMenuItem* item = items_[i];
      if (item->IsLine()) {
        FillControlRect(g, {4, top + kLineHeight / 2, Width() - 4, top + kLineHeight / 2 + 1}, clBtnShadow);
        top += kLineHeight;
        continue;
      }
      const bool lit = static_cast<int>(i) == hover_ && item->Enabled();
      if (lit) FillControlRect(g, {kMenuPadding, top, Width() - kMenuPadding, top + kItemHeight}, clHighlight);
      DrawControlText(g, *Font(), (item->Checked() ? "\u2713 " : "") + item->Caption(),
                      {20, top, Width() - 4, top + kItemHeight}, taLeftJustify,
                      !item->Enabled() ? clGrayText : lit ? clHighlightText : clMenuText);
      top += kItemHeight;
    }
    DrawFrame3D(g, {0, 0, Width(), Height()}, true);
  }

 private:
  int rowAt(int x, int y) const {
    if (x < 0 || x >= Width()) return -1;
    int top = kMenuPadding;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int h = items_[i]->IsLine() ? kLineHeight : kItemHeight;
      if (y >= top && y < top + h) return static_cast<int>(i);
      top += h;
    }
    return -1;
  }
  void hover(int row) {
    if (row == hover_) return;
    hover_ = row;
    Invalidate();
  }

  TPopupMenu* menu_;
  std::vector<TMenuItem*> items_;
  int hover_ = -1;
};

const char* buttonCaption(int result) {
  switch (result) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
  }
  return "OK";
}

// A message box: its text above a row of buttons, centred on its monitor.
class TMessageForm : public TForm {
 public:
  explicit TMessageForm(const TMessageBoxRequest& request) : text_(request.Text) {
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetCaption(request.Caption);
    const std::vector<int> results = MessageBoxButtons(request.Flags);
    const int defaultResult = MessageBoxDefaultResult(request.Flags);
    constexpr int kButtonWidth = 75, kButtonHeight = 23, kGap = 8, kMargin = 16;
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
    const int clientWidth = std::clamp(textWidth + 2 * kMargin, buttonsWidth + 2 * kMargin, 480);
    if (textWidth > clientWidth - 2 * kMargin) lines += textWidth / (clientWidth - 2 * kMargin);
    textHeight_ = lines * lineHeight;
    SetClientWidth(clientWidth);
    SetClientHeight(kMargin + textHeight_ + kMargin + kButtonHeight + kMargin);
    int left = (clientWidth - buttonsWidth) / 2;
    for (int result : results) {
      auto* button = new TButton(this);
      button->SetParent(this);
      button->SetCaption(buttonCaption(result));
      button->SetBounds(left, ClientHeight() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
      button->SetModalResult(result);
      button->SetDefault(result == defaultResult);
      button->SetCancel(result == IDCANCEL || (results.size() == 1));
      left += kButtonWidth + kGap;
    }
    const win::Rect m = DialogMonitor(request.Parent);
    SetBounds(m.left + (m.width() - Width()) / 2, m.top + (m.height() - Height()) / 2, Width(), Height());
  }

 protected:
  void Paint(gdip::Graphics& g) override {
    TForm::Paint(g);
    const TRect in = NonClientInsets();
    DrawControlText(g, *Font(), text_, {in.Left + 16, in.Top + 16, Width() - in.Right - 16, in.Top + 16 + textHeight_},
                    taLeftJustify, clWindowText, TTextLayout::WordBreak);
  }

 private:
  std::string text_;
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

TCustomForm* ShowPopupOnDisplay(TPopupMenu& menu, TCustomForm* window, int x, int y) {
  if (!CurrentFormDisplay()) return nullptr;
  auto* popup = dynamic_cast<TPopupMenuWindow*>(window);
  if (!popup) popup = new TPopupMenuWindow(&menu);
  popup->Open(x, y);
  return popup;
}

TDialogService* DisplayDialogService() {
  static TDisplayDialogService service;
  return CurrentFormDisplay() ? &service : nullptr;
}

// An open popup closes when the person presses anywhere but on it.
bool DismissPopupsExcept(HWND window) {
  bool dismissed = false;
  for (TCustomForm* form : Forms())
    if (auto* popup = dynamic_cast<TPopupMenuWindow*>(form);
        popup && popup->Visible() && popup->HandleAllocated() && popup->Handle() != window) {
      popup->Dismiss();
      dismissed = true;
    }
  return dismissed;
}

}  // namespace detail
}  // namespace vcl
