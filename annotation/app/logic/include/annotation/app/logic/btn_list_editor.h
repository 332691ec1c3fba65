#pragma once
// What the settings dialog does to one list of button entries (a hard-toolbar key's function
// list or the web sites), apart from its controls: the selected row, adding, deleting, moving,
// the default entry, the edits' rules, which buttons and fields are enabled, and what each row
// shows. The page (config_list_pages.h) turns clicks and typing into these calls and shows the
// result; every call that changes the list answers true, and the page then marks the dialog
// modified.
//
// The selection is a row index (-1 for none). It stays on its index when rows go, and is
// dropped when that index no longer exists, as a list view's is.

#include <functional>
#include <string>

#include "annotation/common/custom_btn_info.h"
#include "platform/vcl/color.h"

namespace annotation {

class TBtnListEditor {
 public:
  // Function lists show an operation and a hint per entry; web sites a name and an address.
  enum class TKind { Functions, WebSites };
  static constexpr vcl::TColor kOddRowColor = 0xF3F3F3;

  // `opName` gives the display name of an operation (the operation combo's item at that index);
  // `newName` and `newAddress` are a new web-site entry's texts.
  TBtnListEditor(TKind kind, TBaseCustomBtnInfoList& list, std::function<std::string(int op)> opName,
                 std::function<std::string()> newName = nullptr, std::function<std::string()> newAddress = nullptr);

  TKind Kind() const { return kind_; }
  TBaseCustomBtnInfoList& List() const { return list_; }
  int Count() const { return list_.Count(); }
  int Selected() const { return selected_; }
  // Any index outside the list selects nothing.
  void Select(int index);
  // The selected entry, null without a selection.
  TCustomBtnInfo* Entry() const;

  // A new entry at the end, selected. Functions: a custom operation named after it; web sites:
  // the placeholder name and address.
  bool Add();
  // Each acts on the selected row only; false (nothing changed) without one or when the move
  // has nowhere to go. The selection follows a moved entry.
  bool Delete();
  bool MoveUp();
  bool MoveDown();
  bool SetDefault();

  // The edits, each only with a selected row and only when the text differs from the stored one.
  bool SetHint(const std::string& text);
  bool SetParam(const std::string& text);
  // Function lists: the hint becomes the file's name when the path names an existing file,
  // else the path itself. Web sites: only the address changes.
  bool SetPath(const std::string& text);
  // Another operation: its display name becomes the hint, path and parameter are emptied.
  bool SetOp(int op);

  struct TEnabled {
    bool Delete = false, MoveUp = false, MoveDown = false, SetDefault = false;
    bool Fields = false;        // operation and hint (function lists), name and address (web sites)
    bool CustomFields = false;  // path, its "..." button and parameter (function lists)
    bool operator==(const TEnabled&) const = default;
  };
  TEnabled Enabled() const;

  // Row look: column 0 and 1 texts (blank outside the list), background and bold default.
  std::string Cell(int row, int column) const;
  static vcl::TColor RowColor(int row);
  bool IsDefaultRow(int row) const;

 private:
  TKind kind_;
  TBaseCustomBtnInfoList& list_;
  std::function<std::string(int)> opName_;
  std::function<std::string()> newName_, newAddress_;
  int selected_ = -1;
};

}  // namespace annotation
