#include "annotation/app/covers/reveal_form.h"

#include <algorithm>
#include <filesystem>

#include "annotation/app/settings/settings_picture.h"
#include "annotation/common/config_info.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "boardctrl/model/page_reveal.h"
#include "platform/gdiplus/graphics.h"

namespace annotation {

namespace win = platform::win;

ZORV_PUBLISHED(TRevealForm)

namespace {

constexpr const char* kBkPosCaptions[5] = {"填充", "适应", "拉伸", "平铺", "居中"};

std::string SettingsFolderFile(const std::string& name) {
  return (std::filesystem::path(TConfigInfo::GetFileName()).parent_path() / name).string();
}

}  // namespace

TRevealForm::TRevealForm(vcl::TComponent* owner, win::HWND ownerWindow, std::function<void()> onCoverDestroy)
    : TCoverForm(owner, ownerWindow, std::move(onCoverDestroy)) {
  SetName("RevealForm");
  SetCaption("遮屏");
  acAddBkGraphic = Menu.NewAction("更改背景图片...", [this] { acAddBkGraphicExecute(); });
  acClearBkGraphic = Menu.NewAction("清除背景图片", [this] { acClearBkGraphicExecute(); });
  vcl::TMenuItem* pictures = Menu.AddSubmenu("背景图片(&P)");
  Menu.AddItem(pictures, acAddBkGraphic);
  Menu.AddItem(pictures, acClearBkGraphic);
  miBkGraphicPos = Menu.AddSubmenu("背景图显示方式");
  for (int pos = 0; pos < 5; ++pos) {
    acBkPos[pos] = Menu.NewAction(kBkPosCaptions[pos], [this, pos] { acBkPosExecute(pos); }, pos);
    Menu.AddItem(miBkGraphicPos, acBkPos[pos]);
  }
  Menu.AddTransparency();
  FinishMenu();
  OpenPicDialog = new vcl::TOpenPictureDialog(this);
}

TRevealForm::~TRevealForm() {
  if (sheet_) sheet_->SetSurface(nullptr);
}

TCoverForm::TCoverLook TRevealForm::CoverLookIn(TConfigInfo& config) const {
  TRevealInfo& info = *config.RevealInfo();
  return {info.Alpha, info.BackColor};
}

void TRevealForm::MakeCover() {
  sheet_ = std::make_unique<boardctrl::TFileBkReveal>();
  sheet_->SetSurface(&CoverSurface());
}

void TRevealForm::ApplyOwnSettings(const TConfigInfo& config) {
  const TRevealInfo& info = *config.RevealInfo();
  sheet_->SetRevealColor(static_cast<std::uint32_t>(info.BackColor));
  sheet_->BkGraphicPos = info.BkGraphicPos;
  sheet_->SetBkGraphicFile(info.BkGraphicFileName.empty() ? "" : SettingsFolderFile(info.BkGraphicFileName));
}

void TRevealForm::UpdateOwnActions(const TConfigInfo& config) {
  const TRevealInfo& info = *config.RevealInfo();
  const bool picture = !info.BkGraphicFileName.empty();
  acClearBkGraphic->SetEnabled(picture);
  miBkGraphicPos->SetEnabled(picture);
  for (int pos = 0; pos < 5; ++pos) {
    acBkPos[pos]->SetEnabled(picture);
    acBkPos[pos]->SetChecked(pos == info.BkGraphicPos);
  }
}

void TRevealForm::PlaceMenu() {
  pnlMenu->SetBounds(ClientWidth() - sheet_->RevealR - pnlMenu->Width() - 70,
                     ClientHeight() - sheet_->RevealB - pnlMenu->Height(), pnlMenu->Width(), pnlMenu->Height());
}

void TRevealForm::acAddBkGraphicExecute() {
  zorv::TZorvSysfn::SetTopMost(Handle(), false);
  struct TopMostAgain {
    TRevealForm* form;
    ~TopMostAgain() { zorv::TZorvSysfn::SetTopMost(form->Handle(), true); }
  } again{this};
  if (!OpenPicDialog->Execute()) return;
  vcl::Application().ProcessMessages();
  zorv::TZorvVclfn::BeginWaitCursor();
  struct CursorBack {
    ~CursorBack() { zorv::TZorvVclfn::EndWaitCursor(); }
  } back;
  // A refused or failed copy keeps the picture shown and stored.
  const std::optional<std::string> name = CopyPictureToSettingsFolder(OpenPicDialog->FileName);
  if (!name) return;
  ChangeSettings([&](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicFileName = *name;
    return true;
  });
  sheet_->SetBkGraphicFile(SettingsFolderFile(*name));
  Invalidate();
}

void TRevealForm::acClearBkGraphicExecute() {
  ChangeSettings([](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicFileName.clear();
    return true;
  });
  sheet_->SetBkGraphicFile("");
  Invalidate();
}

void TRevealForm::acBkPosExecute(int pos) {
  const auto value = static_cast<boardctrl::TBkGraphicPosEnum>(pos);
  ChangeSettings([value](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicPos = value;
    return true;
  });
  sheet_->BkGraphicPos = value;
  Invalidate();
}

void TRevealForm::CoverRectChosen(const vcl::TRect& rect) {
  // The selection is in screen pixels; the margins are the window's.
  const int left = rect.Left - Left(), top = rect.Top - Top();
  const int right = rect.Right - Left(), bottom = rect.Bottom - Top();
  sheet_->RevealL = std::max(0, left);
  sheet_->RevealT = std::max(0, top);
  sheet_->RevealR = std::max(0, ClientWidth() - right);
  sheet_->RevealB = std::max(0, ClientHeight() - bottom);
  PlaceMenu();
}

void TRevealForm::ResetCover() {
  sheet_->RevealL = sheet_->RevealT = sheet_->RevealR = sheet_->RevealB = 0;
  PlaceMenu();
}

void TRevealForm::CoverMouseDown(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  sheet_->MouseDown(static_cast<boardctrl::TMouseButton>(button), x, y);
}

void TRevealForm::CoverMouseMove(vcl::TShiftState, int x, int y) {
  sheet_->MouseMove(x, y);
  if (sheet_->Dragging()) PlaceMenu();
}

void TRevealForm::CoverMouseUp(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  sheet_->MouseUp(static_cast<boardctrl::TMouseButton>(button), x, y);
}

bool TRevealForm::CoverDragging() const { return sheet_->Dragging(); }

void TRevealForm::DrawCover(platform::gdiplus::Graphics& graphics) { sheet_->Draw(graphics); }

}  // namespace annotation
