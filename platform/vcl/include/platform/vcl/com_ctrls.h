#pragma once
// The list view: columns (caption, width, alignment) and items (caption, sub-items, image,
// checked state, a data pointer) shown in report style.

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

 private:
  std::string caption_;
  std::unique_ptr<TStringList> subItems_;
  int imageIndex_ = -1;
  bool checked_ = false;
  void* data_ = nullptr;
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
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int v);

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  TListColumns columns_;
  TListItems items_;
  TViewStyle viewStyle_ = vsIcon;
  int itemIndex_ = -1;
};

}  // namespace vcl
