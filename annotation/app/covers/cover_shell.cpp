#include "annotation/app/covers/cover_shell.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/common_fn.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/vcl/tool_bar.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;

vcl::TColor CoverKeyColor(std::int32_t backColor) {
  return backColor == kCoverKey ? kCoverKeyOfFuchsia : kCoverKey;
}

void ApplyCoverLook(vcl::TCustomForm& form, std::uint8_t alpha, std::int32_t backColor) {
  if (alpha == 255) {
    form.SetAlphaBlend(false);
    form.SetAlphaBlendValue(255);
  } else {
    form.SetAlphaBlend(true);
    form.SetAlphaBlendValue(std::max<std::uint8_t>(alpha, 1));
  }
  const vcl::TColor key = CoverKeyColor(backColor);
  form.SetTransparentColor(true);
  form.SetTransparentColorValue(key);
  form.SetColor(key);
  form.Canvas()->Brush.Style = vcl::bsClear;
  form.Invalidate();
}

std::uint8_t CoverAlphaOfPercent(int percent) { return static_cast<std::uint8_t>((100 - percent) * 255 / 100); }

int CoverPercentOfAlpha(std::uint8_t alpha) {
  return 100 - static_cast<int>(std::nearbyint(static_cast<double>(alpha) / 255 * 100));
}

void SetUpCoverWindow(vcl::TCustomForm& form, std::function<void()>& closedNotice) {
  form.SetExStyle(vcl::WS_EX_TOOLWINDOW);
  form.SetBorderStyle(vcl::bsNone);
  form.SetDoubleBuffered(true);
  form.OnClose = [&closedNotice](platform::TObject*, vcl::TCloseAction& action) {
    action = vcl::caFree;
    if (auto notice = std::exchange(closedNotice, nullptr)) notice();
  };
  PlaceCoverWindow(form);
}

void PlaceCoverWindow(vcl::TCustomForm& form) {
  const win::Rect work = win::GetWorkArea();
  form.SetBounds(work.left, work.top, work.right - work.left, win::GetScreenHeight() - 50);
}

bool IsCoverClick(int pressX, int pressY, int releaseX, int releaseY) {
  return std::abs(releaseX - pressX) <= 2 && std::abs(releaseY - pressY) <= 2;
}

void ExitCoverWindow(vcl::TCustomForm& form) {
  const win::HWND sibling = zorv::TCommonfn::FindSiblingWindow(1);
  form.Close();
  if (sibling) win::PostMessage(sibling, WM_COVER_TOOL_EXIT, 0, 0);
}

std::optional<vcl::TColor> ChooseCoverColor(vcl::TCustomForm& form, vcl::TColor current) {
  zorv::TZorvSysfn::SetTopMost(form.Handle(), false);
  zorv::TZorvColorDialog dialog;
  dialog.Color = current;
  const bool chosen = dialog.Execute();
  zorv::TZorvSysfn::SetTopMost(form.Handle(), true);
  return chosen ? std::optional(dialog.Color) : std::nullopt;
}

vcl::TTimer* TCoverTaskbarMark::Attach(vcl::TCustomForm& form) {
  auto* timer = new vcl::TTimer(&form);
  timer->SetName("tmAppBar");
  timer->SetEnabled(false);
  timer->SetInterval(kRecordMs);
  timer->OnTimer = [this, timer](platform::TObject*) {
    timer->SetEnabled(false);
    Record();
  };
  timer->SetEnabled(true);
  form.OnCloseQuery = [this](platform::TObject*, bool&) { Restore(); };
  return timer;
}

void TCoverTaskbarMark::Record() {
  if (recorded_) return;
  mark_ = zorv::TZorvSysfn::GetTaskbarAutoHide();
  recorded_ = true;
}

void TCoverTaskbarMark::Restore() const {
  if (recorded_ && mark_) zorv::TZorvSysfn::SetTaskbarAutoHide(true);
}

TCoverMenu::TCoverMenu(vcl::TComponent* owner, Handlers handlers) : owner_(owner), handlers_(std::move(handlers)) {
  alMain = new vcl::TActionList(owner);
  ppMenu = new vcl::TPopupMenu(owner);
  // The checks follow the settings each time the menu opens.
  ppMenu->OnPopup = [this](platform::TObject*) {
    if (handlers_.OnUpdate) handlers_.OnUpdate();
  };
  acColorBlack = NewAction("黑色(&L)", [this] { handlers_.OnColor(kBlack); });
  acColorBlue = NewAction("蓝色(&B)", [this] { handlers_.OnColor(kBlue); });
  acColorGray = NewAction("灰色(&G)", [this] { handlers_.OnColor(kGray); });
  acColorCustom = NewAction("自定义颜色(&C)...", [this] { handlers_.OnCustomColor(); });
  for (int i = 0; i <= 10; ++i) {
    const int percent = i * 10;
    const std::string caption = percent == 0     ? "不透明"
                                : percent == 100 ? "全透明"
                                                 : std::to_string(percent) + "% 透明";
    acAlpha[i] = NewAction(caption, [this, percent] { handlers_.OnAlpha(percent); }, percent);
  }
  acSelectRect = NewAction("选择矩形区域(&R)", [this] { handlers_.OnSelectRect(); });
  acReset = NewAction("还原(&E)", [this] { handlers_.OnReset(); });
  actExit = NewAction("退出(&X)", [this] { handlers_.OnExit(); });
  actExit->SetShortCut(kAltF4);
}

vcl::TAction* TCoverMenu::NewAction(const std::string& caption, std::function<void()> execute, int tag) {
  auto* action = new vcl::TAction(owner_);
  action->SetCaption(caption);
  action->SetTag(tag);
  action->SetActionList(alMain);
  action->OnExecute = [execute = std::move(execute)](platform::TObject*) { execute(); };
  return action;
}

vcl::TMenuItem* TCoverMenu::AddSubmenu(const std::string& caption) {
  auto* item = new vcl::TMenuItem(owner_);
  item->SetCaption(caption);
  ppMenu->Items()->Add(item);
  return item;
}

vcl::TMenuItem* TCoverMenu::AddItem(vcl::TMenuItem* parent, vcl::TAction* action) {
  auto* item = new vcl::TMenuItem(owner_);
  item->SetAction(action);
  (parent ? parent : ppMenu->Items())->Add(item);
  return item;
}

void TCoverMenu::AddColors() {
  vcl::TMenuItem* colors = AddSubmenu("背景颜色(&C)");
  for (vcl::TAction* action : {acColorBlack, acColorBlue, acColorGray, acColorCustom}) AddItem(colors, action);
}

void TCoverMenu::AddTransparency() {
  vcl::TMenuItem* alpha = AddSubmenu("透明度(&T)");
  for (int i = 0; i <= 8; ++i) AddItem(alpha, acAlpha[i]);
}

void TCoverMenu::AddTail() {
  for (vcl::TAction* action : {acSelectRect, acReset, actExit}) AddItem(nullptr, action);
}

void TCoverMenu::CheckColorAndAlpha(std::int32_t backColor, std::uint8_t alpha) {
  acColorBlack->SetChecked(backColor == kBlack);
  acColorBlue->SetChecked(backColor == kBlue);
  acColorGray->SetChecked(backColor == kGray);
  const int percent = CoverPercentOfAlpha(alpha);
  for (vcl::TAction* action : acAlpha) action->SetChecked(action->Tag() == percent);
}

vcl::TPanel* TCoverMenu::MakeMenuPanel(vcl::TWinControl* parent) {
  constexpr int kButtonWidth = 56, kButtonHeight = 26, kMargin = 3;
  auto* panel = new vcl::TPanel(owner_);
  panel->SetName("pnlMenu");
  panel->SetCaption("");
  panel->SetParent(parent);
  panel->SetBounds(0, 0, 2 * kButtonWidth + 2 * kMargin, kButtonHeight + 2 * kMargin);
  auto* bar = new vcl::TRzToolbar(owner_);
  bar->SetParent(panel);
  bar->SetAlign(vcl::alClient);
  bar->SetMargin(kMargin);
  bar->SetButtonWidth(kButtonWidth);
  bar->SetButtonHeight(kButtonHeight);
  bar->SetShowButtonCaptions(true);
  menuButton_ = new vcl::TRzToolButton(owner_);
  menuButton_->SetParent(bar);
  menuButton_->SetCaption("菜单");
  menuButton_->SetShowCaption(true);
  menuButton_->OnClick = [this](platform::TObject*) { PopupAtMenuButton(); };
  auto* exitButton = new vcl::TRzToolButton(owner_);
  exitButton->SetParent(bar);
  exitButton->SetAction(actExit);
  exitButton->SetShowCaption(true);
  bar->PositionControls();
  return panel;
}

void TCoverMenu::PopupAtMenuButton() {
  if (!menuButton_) return;
  int x = 0, y = menuButton_->Height();
  menuButton_->ClientToScreen(x, y);
  ppMenu->Popup(x, y);
}

void TCoverMenu::KeyDown(vcl::TCustomForm& form, std::uint16_t key, vcl::TShiftState shift) {
  if (key == vcl::VK_ESCAPE) {
    form.Close();
    return;
  }
  const bool noCtrlAlt = !shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssAlt);
  if (noCtrlAlt && (key == vcl::VK_APPS || (key == vcl::VK_F10 && shift.Contains(vcl::ssShift)))) {
    PopupAtMenuButton();
    return;
  }
  std::uint16_t word = key;
  if (shift.Contains(vcl::ssShift)) word |= 0x2000;
  if (shift.Contains(vcl::ssCtrl)) word |= 0x4000;
  if (shift.Contains(vcl::ssAlt)) word |= 0x8000;
  for (int i = 0; i < alMain->ActionCount(); ++i) {
    auto* action = dynamic_cast<vcl::TCustomAction*>(alMain->Actions(i));
    if (action && action->ShortCut() == word && action->Enabled()) {
      action->Execute();
      return;
    }
  }
}

void TCoverMenu::MouseRelease(vcl::TCustomForm& form, bool dragging, vcl::TMouseButton button, int pressX, int pressY,
                              int x, int y, const std::function<void()>& endDrag) {
  if (!dragging) return;
  if (button == vcl::mbRight) {
    form.Close();
    return;
  }
  endDrag();
  if (IsCoverClick(pressX, pressY, x, y)) {
    form.ClientToScreen(x, y);
    ppMenu->Popup(x, y);
  }
}

}  // namespace annotation
