#pragma once
// The list box (StdCtrls' TListBox): one row per item of Items (an object per item), painted
// top down from the first row without scrolling. Standard rows are ItemHeight high and show
// their text; owner-drawn rows are drawn by OnDrawItem, and with lbOwnerDrawVariable each row
// is as high as OnMeasureItem says, asked whenever the items change. Before OnDrawItem the
// Canvas holds the row's colours: the selection colours for the selected row, else Color and
// Font. The selected row (ItemIndex) changes by code only: the control's owner decides what a
// pointer over a row means.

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

  // A row's rectangle in client coordinates.
  TRect ItemRect(int index) const;
  // The row under a client point; below the last row -1 when `existing`, else the row count.
  int ItemAtPos(TPoint pos, bool existing) const;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  void measure();
  int rowHeight(int index) const;

  std::unique_ptr<TStringList> items_;
  std::vector<int> heights_;  // lbOwnerDrawVariable: one per row
  int itemIndex_ = -1;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
};

}  // namespace vcl
