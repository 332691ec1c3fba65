#include "annotation/app/settings/config_list_pages.h"

#include <filesystem>
#include <system_error>

#include "annotation/app/settings/config_page_controls.h"
#include "base/translator.h"
#include "platform/vcl/dialogs.h"

namespace annotation {

namespace {

constexpr int kMargin = 8, kListWidth = 410, kListHeight = 200, kButtonLeft = 426, kButtonWidth = 86;
constexpr int kFieldLeft = 100, kFieldWidth = 370;

vcl::TButton* button(TConfigForm& form, vcl::TWinControl* parent, const std::string& name, const char* caption,
                     int row) {
  auto* b = PlacedControl<vcl::TButton>(&form, parent, kButtonLeft, kMargin + row * 30, kButtonWidth, 25);
  b->SetName(name);
  b->SetCaption(caption);
  return b;
}

vcl::TEdit* field(TConfigForm& form, vcl::TWinControl* parent, const std::string& name, const char* caption, int top,
                  vcl::TLabel** label, int width = kFieldWidth) {
  *label = PlacedLabel(&form, parent, caption, 12, top, kFieldLeft - 16);
  auto* edit = PlacedControl<vcl::TEdit>(&form, parent, kFieldLeft, top, width, 21);
  edit->SetName(name);
  return edit;
}

}  // namespace

std::unique_ptr<TBtnListPage> TBtnListPage::Functions(TConfigForm& form, vcl::TTabSheet* sheet,
                                                      TBaseCustomBtnInfoList& list, const std::string& suffix) {
  return std::make_unique<TBtnListPage>(form, TBtnListEditor::TKind::Functions, sheet, list, suffix);
}

std::unique_ptr<TBtnListPage> TBtnListPage::WebSites(TConfigForm& form) {
  return std::make_unique<TBtnListPage>(form, TBtnListEditor::TKind::WebSites, form.tsWebSites,
                                        *form.WorkConfig().WebSiteList(), "Website");
}

TBtnListPage::TBtnListPage(TConfigForm& form, TBtnListEditor::TKind kind, vcl::TTabSheet* sheet,
                           TBaseCustomBtnInfoList& list, const std::string& suffix)
    : form_(form),
      sheet_(sheet),
      editor_(
          kind, list,
          [this](int op) { return cbxOp && op >= 0 && op < cbxOp->Items()->Count() ? (*cbxOp->Items())[op] : ""; },
          [this] { return form_.ResWebsiteName; }, [this] { return form_.ResWebsite; }) {
  const bool web = kind == TBtnListEditor::TKind::WebSites;
  lvList = PlacedControl<vcl::TListView>(&form_, sheet, kMargin, kMargin, kListWidth, kListHeight);
  lvList->SetName(web ? "lvWebsites" : "lv" + suffix);
  lvList->SetViewStyle(vcl::vsReport);
  lvList->SetOwnerData(true);
  lvList->SetReadOnly(true);
  lvList->SetRowSelect(true);
  lvList->SetGridLines(true);
  vcl::TListColumn* first = lvList->Columns().Add();
  first->SetCaption(web ? "名称" : "操作");
  first->SetWidth(100);
  vcl::TListColumn* second = lvList->Columns().Add();
  second->SetCaption(web ? "网址" : "提示");
  second->SetWidth(kListWidth - 104);
  lvList->OnData = [this](platform::TObject*, vcl::TListItem* item) {
    item->SetCaption(editor_.Cell(item->Index(), 0));
    item->SubItems()->Add(editor_.Cell(item->Index(), 1));
  };
  lvList->OnCustomDrawItem = [this](vcl::TListView* view, vcl::TListItem* item, vcl::TCustomDrawState, bool&) {
    view->Canvas()->Brush.Color = TBtnListEditor::RowColor(item->Index());
    view->Canvas()->Font.SetStyle(editor_.IsDefaultRow(item->Index()) ? vcl::TFontStyles{vcl::fsBold}
                                                                       : vcl::TFontStyles{});
  };
  lvList->OnChange = [this](platform::TObject*) { lvListChange(); };

  // The VCL names of the buttons: btnAddF1, btnDeleteF1, btnF1MoveUp, ...
  btnAdd = button(form_, sheet, "btnAdd" + suffix, "新增(&I)", 0);
  btnAdd->OnClick = [this](platform::TObject*) { btnAddClick(); };
  btnDelete = button(form_, sheet, "btnDelete" + suffix, "删除(&D)", 1);
  btnDelete->OnClick = [this](platform::TObject*) { btnDeleteClick(); };
  btnMoveUp = button(form_, sheet, "btn" + suffix + "MoveUp", "上移(&U)", 2);
  btnMoveUp->OnClick = [this](platform::TObject*) { btnMoveUpClick(); };
  btnMoveDown = button(form_, sheet, "btn" + suffix + "MoveDown", "下移(&N)", 3);
  btnMoveDown->OnClick = [this](platform::TObject*) { btnMoveDownClick(); };
  btnSetDefault = button(form_, sheet, "btn" + suffix + "SetDefault", "设为默认(&H)", 4);
  btnSetDefault->OnClick = [this](platform::TObject*) { btnSetDefaultClick(); };

  gbEntry = PlacedControl<vcl::TGroupBox>(&form_, sheet, kMargin, kListHeight + 16, 504, web ? 90 : 150);
  gbEntry->SetName("gbEntry" + suffix);
  gbEntry->SetCaption("设置");
  if (web) {
    edtHint = field(form_, gbEntry, "edtWebsiteName", "名称：", 22, &lblHint);
    edtPath = field(form_, gbEntry, "edtWebsite", "网址：", 52, &lblPath);
  } else {
    lblOp = PlacedLabel(&form_, gbEntry, "操作：", 12, 22, kFieldLeft - 16);
    cbxOp = PlacedControl<vcl::TComboBox>(&form_, gbEntry, kFieldLeft, 22, 200, 21);
    cbxOp->SetName("cbxCustomBtnOp" + suffix);
    cbxOp->SetStyle(vcl::csDropDownList);
    cbxOp->SetDropDownCount(20);  // every operation at once
    FillWithNames(*cbxOp->Items(), platform::EnumInfoOf<TCustomBtnOpEnum>());
    cbxOp->OnChange = [this](platform::TObject*) { cbxOpChange(); };
    edtHint = field(form_, gbEntry, "edtCustomBtnHint" + suffix, "提示：", 52, &lblHint);
    edtParam = field(form_, gbEntry, "edtCustomBtnParam" + suffix, "参数：", 82, &lblParam);
    edtParam->OnChange = [this](platform::TObject*) { edtParamChange(); };
    edtPath = field(form_, gbEntry, "edtCustomBtnPath" + suffix, "自定义操作：", 112, &lblPath, kFieldWidth - 34);
    btnPath = PlacedControl<vcl::TButton>(&form_, gbEntry, kFieldLeft + kFieldWidth - 27, 109, 27, 27);
    btnPath->SetName("btnCustomBtnPath" + suffix);
    btnPath->SetCaption("...");
    btnPath->OnClick = [this](platform::TObject*) { btnPathClick(); };
  }
  edtHint->OnChange = [this](platform::TObject*) { edtHintChange(); };
  edtPath->OnChange = [this](platform::TObject*) { edtPathChange(); };
}

void TBtnListPage::TranslateItems(zorv::TZorvTranslator& translator) {
  if (cbxOp)
    translator.TranslateComboItems(*cbxOp, platform::EnumInfoOf<TCustomBtnOpEnum>(),
                                   zorv::TZorvTranslator::kCommonSection);
}

void TBtnListPage::HarvestItems(zorv::TZorvTranslator& translator) {
  if (cbxOp)
    translator.HarvestComboItems(*cbxOp, platform::EnumInfoOf<TCustomBtnOpEnum>(),
                                 zorv::TZorvTranslator::kCommonSection);
}

void TBtnListPage::LoadControls() {
  lvList->SetItemCount(editor_.Count());
  editor_.Select(lvList->ItemIndex());
  LoadEntry();
  lvList->Invalidate();
}

void TBtnListPage::UpdateControls() {
  const TBtnListEditor::TEnabled e = editor_.Enabled();
  btnDelete->SetEnabled(e.Delete);
  btnMoveUp->SetEnabled(e.MoveUp);
  btnMoveDown->SetEnabled(e.MoveDown);
  btnSetDefault->SetEnabled(e.SetDefault);
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(lblOp), static_cast<vcl::TControl*>(cbxOp),
                           static_cast<vcl::TControl*>(lblHint), static_cast<vcl::TControl*>(edtHint)})
    if (c) c->SetEnabled(e.Fields);
  const bool custom = editor_.Kind() == TBtnListEditor::TKind::WebSites ? e.Fields : e.CustomFields;
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(lblPath), static_cast<vcl::TControl*>(edtPath),
                           static_cast<vcl::TControl*>(btnPath), static_cast<vcl::TControl*>(lblParam),
                           static_cast<vcl::TControl*>(edtParam)})
    if (c) c->SetEnabled(custom);
}

void TBtnListPage::ShowFields(const TCustomBtnInfo* entry) {
  showing_ = true;
  if (cbxOp) cbxOp->SetItemIndex(entry ? entry->Op : 0);
  edtHint->SetText(entry ? entry->Hint : std::string());
  edtPath->SetText(entry ? entry->Path : std::string());
  if (edtParam) edtParam->SetText(entry ? entry->Param : std::string());
  showing_ = false;
}

void TBtnListPage::LoadEntry() {
  ShowFields(editor_.Entry());
  form_.UpdateControls();
}

void TBtnListPage::lvListChange() {
  editor_.Select(lvList->ItemIndex());
  LoadEntry();
}

void TBtnListPage::ListChanged(vcl::TWinControl* focus) {
  form_.SetModified(true);
  lvList->SetItemCount(editor_.Count());
  lvList->SetItemIndex(editor_.Selected());
  LoadEntry();
  lvList->Invalidate();
  if (focus->CanFocus()) focus->SetFocus();
}

void TBtnListPage::btnAddClick() {
  editor_.Add();
  ListChanged(cbxOp ? static_cast<vcl::TWinControl*>(cbxOp) : edtPath);
}

void TBtnListPage::btnDeleteClick() {
  if (editor_.Delete()) ListChanged(lvList);
}

void TBtnListPage::btnMoveUpClick() {
  if (editor_.MoveUp()) ListChanged(lvList);
}

void TBtnListPage::btnMoveDownClick() {
  if (editor_.MoveDown()) ListChanged(lvList);
}

void TBtnListPage::btnSetDefaultClick() {
  if (editor_.SetDefault()) ListChanged(lvList);
}

void TBtnListPage::EntryChanged() {
  lvList->Invalidate();
  form_.SetModified(true);
}

void TBtnListPage::edtHintChange() {
  if (!showing_ && editor_.SetHint(edtHint->Text())) EntryChanged();
}

void TBtnListPage::edtParamChange() {
  if (!showing_ && editor_.SetParam(edtParam->Text())) EntryChanged();
}

void TBtnListPage::edtPathChange() {
  if (showing_ || !editor_.SetPath(edtPath->Text())) return;
  ShowFields(editor_.Entry());
  EntryChanged();
}

void TBtnListPage::cbxOpChange() {
  if (showing_ || !editor_.SetOp(cbxOp->ItemIndex())) return;
  ShowFields(editor_.Entry());
  form_.UpdateControls();
  EntryChanged();
}

void TBtnListPage::btnPathClick() {
  form_.WithoutTopMost([&] {
    vcl::TOpenDialog dialog;
    dialog.Filter = "所有文件 (*.*)|*.*";
    const std::filesystem::path path(edtPath->Text());
    std::error_code error;
    if (!edtPath->Text().empty() && std::filesystem::is_directory(path.parent_path(), error))
      dialog.InitialDir = path.parent_path().string();
    if (std::filesystem::is_regular_file(path, error)) dialog.FileName = path.string();
    if (dialog.Execute()) edtPath->SetText(dialog.FileName);
  });
}

}  // namespace annotation
