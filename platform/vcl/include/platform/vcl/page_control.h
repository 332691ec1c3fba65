#pragma once
// Page controls (ComCtrls' TPageControl and TTabSheet) and group boxes. A page control shows
// one tab sheet at a time under a strip of tabs; a click on a tab makes its sheet active and
// fires OnChange (setting ActivePage from code does not), as do Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+Page Down and Ctrl+Page Up in its form and Left and Right on its focused tab strip. Sheets whose TabVisible is off have
// no tab and cannot be made active by a click. With MultiLine the tabs wrap onto more rows
// when they do not fit the control's width.

#include <string>
#include <vector>

#include "platform/vcl/controls.h"

namespace vcl {

class TPageControl;

class TTabSheet : public TWinControl {
  ZORV_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* owner = nullptr);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Moves the sheet to the end of `control`'s pages (null: out of any).
  void SetPageControl(TPageControl* control);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  // The sheet's place among its control's pages.
  int PageIndex() const;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
  ZORV_CLASS(TPageControl, TWinControl)
 public:
  static constexpr int kTabHeight = 20;

  explicit TPageControl(TComponent* owner = nullptr);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return active_; }
  // Shows `page` (one of this control's) and hides the others; no OnChange.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);

  // The tabs' rectangles in client coordinates, one per page (empty for a hidden tab).
  std::vector<TRect> TabRects() const;
  // The page whose tab is under a client point, or null.
  TTabSheet* PageAtTab(int x, int y) const;
  // As a person changes page by keys: the next (or previous) page with a tab, round the pages,
  // becomes active and OnChange fires; a focus left on the page it hides goes to the tab strip.
  void SelectNextPage(bool forward);
  // The page control that Ctrl+Tab and Ctrl+Page Down turn in the form: the one holding the
  // focused control, else the form's first shown one; null when none.
  static TPageControl* ForKeys(TWinControl& focused);

  TNotifyEvent OnChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // Left and Right on the tab strip: the previous and next page.
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  // Alt and a tab's marked key turn to that page (as the page keys do).
  bool DialogChar(char16_t key) override;
  // Inside the active page's tab.
  TRect FocusRect() const override;
  TRect AdjustClientRect() const override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void Insert(TTabSheet* page);
  void Remove(TTabSheet* page);
  void TabsChanged();
  int TabRows() const;
  // Makes `next` active as a person's key does: OnChange fires, a focus it hides goes to the strip.
  void turnTo(TTabSheet* next);

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  bool multiLine_ = false;
};

// A framed box with its caption in the top line, holding other controls.
class TGroupBox : public TCustomControl {
  ZORV_CLASS(TGroupBox, TCustomControl)
 public:
  explicit TGroupBox(TComponent* owner = nullptr);
  TRect AdjustClientRect() const override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
};

}  // namespace vcl
