#pragma once
// The list box (StdCtrls' TListBox): one row per item of Items (an object per item), painted
// top down from TopIndex. Standard rows are ItemHeight high and show their text; owner-drawn
// rows are drawn by OnDrawItem, and with lbOwnerDrawVariable each row is as high as
// OnMeasureItem says. Rows are measured as they are first needed (painted, looked up, scrolled
// to), so a long list of costly rows opens as fast as a short one. When the rows reach below
// the box, a scroll bar at its right scrolls them (pressed or dragged; the wheel scrolls 3 rows
// a notch) down to the last row at the bottom. Before OnDrawItem the Canvas holds the row's
// colours: the selection colours for the selected row, else Color and Font. The selected row
// (ItemIndex) changes by code only: the control's owner decides what a pointer over a row means.

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/strings.h"

namespace vcl {

ZORV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)
ZORV_ENUM(TOwnerDrawStateItem, odSelected, odFocused)
using TOwnerDrawState = platform::TSet<TOwnerDrawStateItem>;

using TDrawItemEvent = std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

class TListBox : public TWinControl {
  ZORV_CLASS(TListBox, TWinControl)
 public:
  TRect FocusRect() const override { return InsetFocusRect(); }
  static constexpr int kScrollBarWidth = 16;

  explicit TListBox(TComponent* owner = nullptr);
  ~TListBox() override;

  TStrings* Items() const { return items_.get(); }
  void Clear() { items_->Clear(); }
  // -1 for none; any index outside the rows selects none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle v);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  // The first row shown; kept between 0 and the row that shows the last row at the bottom.
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int index);

  // A row's rectangle in client coordinates (rows above TopIndex lie above the box).
  TRect ItemRect(int index) const;
  // The row under a client point; below the last row -1 when `existing`, else the row count.
  int ItemAtPos(TPoint pos, bool existing) const;
  // The height of all rows together, or `atMost` when they reach that far (rows further down are
  // not measured for it).
  int RowsHeight(int atMost) const;
  // The width of the rows: the client width less the scroll bar while it is shown.
  int RowWidth() const;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  void Resize() override;

 private:
  void rowsChanged();
  int rowHeight(int index) const;
  int lastTopIndex() const;
  void scrollBarAt(int y);

  std::unique_ptr<TStringList> items_;
  // lbOwnerDrawVariable: one per row, 0 until the row is measured.
  mutable std::vector<int> heights_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
  bool barShown_ = false;
  bool draggingBar_ = false;
};

}  // namespace vcl
