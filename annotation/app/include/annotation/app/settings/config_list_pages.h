#pragma once
// The settings dialog's list pages: the web sites ("网址") and the function lists of the hard
// toolbar's keys on the sub-pages of "自定义" (F1, F2, F3 and F4 when the toolbar has 20 keys,
// and the hidden FYB list). Each is one TBtnListPage: a list view of the entries (odd rows
// grey, the default entry bold), the buttons add, delete, up, down and set default, and under
// it the selected entry's fields. What the buttons and fields do is TBtnListEditor's.

#include <memory>
#include <string>

#include "annotation/app/logic/btn_list_editor.h"
#include "annotation/app/settings/config_form.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/std_ctrls.h"

namespace annotation {

class TBtnListPage : public TConfigPage {
 public:
  // A function list on `sheet`, its controls named with `suffix` ("F1" ... "FYB").
  static std::unique_ptr<TBtnListPage> Functions(TConfigForm& form, vcl::TTabSheet* sheet,
                                                 TBaseCustomBtnInfoList& list, const std::string& suffix);
  static std::unique_ptr<TBtnListPage> WebSites(TConfigForm& form);

  TBtnListPage(TConfigForm& form, TBtnListEditor::TKind kind, vcl::TTabSheet* sheet, TBaseCustomBtnInfoList& list,
               const std::string& suffix);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void HarvestItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return sheet_; }
  void Repaint() override { lvList->Invalidate(); }

  TBtnListEditor& Editor() { return editor_; }

  vcl::TListView* lvList;
  vcl::TButton* btnAdd;
  vcl::TButton* btnDelete;
  vcl::TButton* btnMoveUp;
  vcl::TButton* btnMoveDown;
  vcl::TButton* btnSetDefault;
  vcl::TGroupBox* gbEntry;
  // Function lists only (null on the web-site page).
  vcl::TLabel* lblOp = nullptr;
  vcl::TComboBox* cbxOp = nullptr;
  vcl::TLabel* lblParam = nullptr;
  vcl::TEdit* edtParam = nullptr;
  vcl::TButton* btnPath = nullptr;
  // The hint (or the site's name) and the path (or the address).
  vcl::TLabel* lblHint;
  vcl::TEdit* edtHint;
  vcl::TLabel* lblPath;
  vcl::TEdit* edtPath;

  void btnAddClick();
  void btnDeleteClick();
  void btnMoveUpClick();
  void btnMoveDownClick();
  void btnSetDefaultClick();
  void cbxOpChange();
  void edtHintChange();
  void edtParamChange();
  void edtPathChange();
  // The file-open dialog for the path, starting at the path's folder when there is one.
  void btnPathClick();
  void lvListChange();
  // The selected entry into the fields (emptied without one).
  void LoadEntry();

 private:
  // After a button changed the list: rows, selection, fields, focus, buttons.
  void ListChanged(vcl::TWinControl* focus);
  void EntryChanged();
  void ShowFields(const TCustomBtnInfo* entry);

  TConfigForm& form_;
  vcl::TTabSheet* sheet_;
  TBtnListEditor editor_;
  bool showing_ = false;  // fields being filled from the entry: their change handlers wait
};

}  // namespace annotation
