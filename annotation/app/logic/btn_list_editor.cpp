#include "annotation/app/logic/btn_list_editor.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace annotation {

TBtnListEditor::TBtnListEditor(TKind kind, TBaseCustomBtnInfoList& list, std::function<std::string(int op)> opName,
                               std::function<std::string()> newName, std::function<std::string()> newAddress)
    : kind_(kind),
      list_(list),
      opName_(std::move(opName)),
      newName_(std::move(newName)),
      newAddress_(std::move(newAddress)) {}

void TBtnListEditor::Select(int index) { selected_ = index >= 0 && index < Count() ? index : -1; }

TCustomBtnInfo* TBtnListEditor::Entry() const { return selected_ >= 0 && selected_ < Count() ? list_[selected_] : nullptr; }

bool TBtnListEditor::Add() {
  auto entry = std::make_unique<TCustomBtnInfo>();
  entry->Op = cboCustom;
  if (kind_ == TKind::WebSites) {
    entry->Hint = newName_ ? newName_() : std::string();
    entry->Path = newAddress_ ? newAddress_() : std::string();
  } else {
    entry->Hint = opName_(cboCustom);
  }
  Select(list_.Add(std::move(entry)));
  return true;
}

bool TBtnListEditor::Delete() {
  // The last entry stays: a list is never emptied here.
  if (!Enabled().Delete) return false;
  list_.Delete(selected_);
  Select(selected_);
  return true;
}

bool TBtnListEditor::MoveUp() {
  if (!Entry() || selected_ == 0) return false;
  list_.Exchange(selected_, selected_ - 1);
  Select(selected_ - 1);
  return true;
}

bool TBtnListEditor::MoveDown() {
  if (!Entry() || selected_ == Count() - 1) return false;
  list_.Exchange(selected_, selected_ + 1);
  Select(selected_ + 1);
  return true;
}

bool TBtnListEditor::SetDefault() {
  if (!Entry()) return false;
  list_.SetDefaultIndex(selected_);
  return true;
}

namespace {

bool store(TCustomBtnInfo* entry, std::string TCustomBtnInfo::*field, const std::string& text) {
  if (!entry || entry->*field == text) return false;
  entry->*field = text;
  return true;
}

}  // namespace

bool TBtnListEditor::SetHint(const std::string& text) { return store(Entry(), &TCustomBtnInfo::Hint, text); }

bool TBtnListEditor::SetParam(const std::string& text) { return store(Entry(), &TCustomBtnInfo::Param, text); }

bool TBtnListEditor::SetPath(const std::string& text) {
  if (!store(Entry(), &TCustomBtnInfo::Path, text)) return false;
  if (kind_ == TKind::Functions) {
    std::error_code error;
    const std::filesystem::path path(text);
    Entry()->Hint = !text.empty() && std::filesystem::is_regular_file(path, error) ? path.filename().string() : text;
  }
  return true;
}

bool TBtnListEditor::SetOp(int op) {
  TCustomBtnInfo* entry = Entry();
  if (!entry || op < cboCustom || op > cboLock || entry->Op == op) return false;
  entry->Op = static_cast<TCustomBtnOpEnum>(op);
  // The operation's name stays the hint: the emptied path does not rewrite it.
  entry->Hint = opName_(op);
  entry->Path.clear();
  entry->Param.clear();
  return true;
}

TBtnListEditor::TEnabled TBtnListEditor::Enabled() const {
  TEnabled e;
  const TCustomBtnInfo* entry = Entry();
  if (!entry) return e;
  e.Delete = Count() > 1;
  e.MoveUp = selected_ > 0;
  e.MoveDown = selected_ < Count() - 1;
  e.SetDefault = selected_ != list_.GetDefaultIndex();
  e.Fields = true;
  e.CustomFields = kind_ == TKind::Functions && entry->Op == cboCustom;
  return e;
}

std::string TBtnListEditor::Cell(int row, int column) const {
  if (row < 0 || row >= Count()) return {};
  const TCustomBtnInfo& entry = *list_[row];
  if (kind_ == TKind::WebSites) return column == 0 ? entry.Hint : entry.Path;
  return column == 0 ? opName_(entry.Op) : entry.Hint;
}

vcl::TColor TBtnListEditor::RowColor(int row) { return row % 2 == 1 ? kOddRowColor : vcl::clWindow; }

bool TBtnListEditor::IsDefaultRow(int row) const { return row >= 0 && row == list_.GetDefaultIndex(); }

}  // namespace annotation
