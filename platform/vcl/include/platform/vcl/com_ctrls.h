#pragma once
// The list view: columns (caption, width, alignment) and items (caption, sub-items, image,
// checked state, a data pointer) shown in report style.
//
// With OwnerData the view keeps no items: it has a row count (SetItemCount, the VCL's
// Items.Count) and asks OnData for each row it paints, on an item of its own that lives for
// that call. OnCustomDrawItem runs before each row is drawn, with the view's Canvas holding the
// row's background (Brush.Color) and font; what the handler leaves there draws the row (the
// selected row keeps the selection colours). A left or right click selects the row under the
// pointer (none below the last row); OnChange follows every change of the selected row,
// whoever made it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/strings.h"

namespace vcl {

class TListColumn {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  int Width() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }
  int Index() const { return index_; }

 private:
  friend class TListColumns;
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  int index_ = 0;
};

class TListColumns {
 public:
  TListColumn* Add();
  int Count() const { return static_cast<int>(columns_.size()); }
  // Null outside the list.
  TListColumn* Items(int index) const;
  void Delete(int index);
  void Clear() { columns_.clear(); }

 private:
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItem {
 public:
  TListItem() : subItems_(std::make_unique<TStringList>()) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  TStrings* SubItems() const { return subItems_.get(); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v) { imageIndex_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  void* Data() const { return data_; }
  void SetData(void* v) { data_ = v; }
  // The item's row.
  int Index() const { return index_; }

 private:
  friend class TListItems;
  friend class TListView;
  std::string caption_;
  std::unique_ptr<TStringList> subItems_;
  int imageIndex_ = -1;
  bool checked_ = false;
  void* data_ = nullptr;
  int index_ = 0;
};

class TListItems {
 public:
  TListItem* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  void Delete(int index);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TListItem>> items_;
};

ZORV_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
ZORV_ENUM(TCustomDrawStateItem, cdsSelected, cdsFocused)
using TCustomDrawState = platform::TSet<TCustomDrawStateItem>;

class TListView;
using TLVOwnerDataEvent = std::function<void(platform::TObject* sender, TListItem* item)>;
using TLVCustomDrawItemEvent =
    std::function<void(TListView* sender, TListItem* item, TCustomDrawState state, bool& defaultDraw)>;

class TListView : public TWinControl {
  ZORV_CLASS(TListView, TWinControl)
 public:
  explicit TListView(TComponent* owner = nullptr);

  TListColumns& Columns() { return columns_; }
  const TListColumns& Columns() const { return columns_; }
  TListItems& Items() { return items_; }
  const TListItems& Items() const { return items_; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v) { viewStyle_ = v; }
  // The selected row, -1 for none; a value past the last row selects the last.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int v);

  bool OwnerData() const { return ownerData_; }
  void SetOwnerData(bool v);
  // The rows: the owner-data count, or the items.
  int ItemCount() const { return ownerData_ ? itemCount_ : items_.Count(); }
  // The owner-data row count; a selection past it goes.
  void SetItemCount(int count);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool v);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v) { rowSelect_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }

  int RowHeight() const;
  // A row's rectangle in client coordinates (below the header in report style).
  TRect ItemRect(int index) const;
  // The row under a client point, or -1.
  int ItemAt(int x, int y) const;

  TLVOwnerDataEvent OnData;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TNotifyEvent OnChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // Up, Down, Home, End, Page Up and Page Down move the selection (OnChange fires).
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  // Around the selected row; inside the box while none is.
  TRect FocusRect() const override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  int HeaderHeight() const;
  void SelectRow(int index);

  TListColumns columns_;
  TListItems items_;
  TViewStyle viewStyle_ = vsIcon;
  int itemIndex_ = -1;
  bool ownerData_ = false;
  int itemCount_ = 0;
  bool gridLines_ = false;
  bool rowSelect_ = false;
  bool readOnly_ = false;
};

}  // namespace vcl
