#pragma once
// The tool bar and tool button of Annotation's toolbox, pen, snapshot and eraser popups: the
// platform's tool bar, which turns vertical when docked to a side, and a tool button whose
// caption wraps onto several lines.

#include "platform/vcl/tool_bar.h"

namespace annotation {

class TBoardToolBar : public vcl::TRzToolbar {
  ZORV_CLASS(TBoardToolBar, vcl::TRzToolbar)
 public:
  explicit TBoardToolBar(vcl::TComponent* owner = nullptr) : TRzToolbar(owner) {}

  // The control at the index when it is a tool button; null for other controls and indexes
  // outside the bar.
  vcl::TRzToolButton* GetButton(int index) const;
  // Every control on the bar, of any kind.
  int GetButtonCount() const { return ControlCount(); }
  // Takes the control off the bar and frees it; a control that is not on the bar is left alone.
  void RemoveControl(vcl::TControl* control);
  // Makes every tool button a toggle of its own group (group = position on the bar + 1).
  void Renumber();
  // Every tool button shows its action's Checked state as Down (up without an action).
  void SyncDownFromActions();
  // Every tool button linked to an action takes the action's Enabled state; buttons without
  // one keep theirs.
  void UpdateEnabled();

  // Docked to the top or bottom the bar lies horizontal, to the left or right vertical; other
  // alignments keep the orientation.
  void SetAlign(vcl::TAlign align) override;
};

class TBoardToolButton : public vcl::TRzToolButton {
  ZORV_CLASS(TBoardToolButton, vcl::TRzToolButton)
 public:
  explicit TBoardToolButton(vcl::TComponent* owner = nullptr) : TRzToolButton(owner) {}

 protected:
  // The caption centred both ways and broken at words onto lines (tabs expanded); drawn in the
  // highlight-text colour while down (except in the gradient style) and in the button-shadow
  // colour while disabled.
  void DrawCaption(platform::gdiplus::Graphics& g, const vcl::TRect& rect) override;
};

}  // namespace annotation
