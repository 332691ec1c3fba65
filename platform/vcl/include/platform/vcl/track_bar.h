#pragma once
// The track bar (ComCtrls' TTrackBar): a thumb on a horizontal channel between Min and Max,
// moved by the left button (a press or a drag puts it under the pointer) and by the arrow
// keys; OnChange fires whenever Position changes, whoever changed it.

#include "platform/vcl/controls.h"

namespace vcl {

class TTrackBar : public TWinControl {
  ZORV_CLASS(TTrackBar, TWinControl)
 public:
  TRect FocusRect() const override { return InsetFocusRect(); }
  explicit TTrackBar(TComponent* owner = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  // Position is kept within the range.
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int v);
  // The step of the arrow keys.
  int LineSize() const { return lineSize_; }
  void SetLineSize(int v) { lineSize_ = v; }
  // How far Page Up and Page Down move it.
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v) { pageSize_ = v; }

  // The position under a client x.
  int PositionAt(int x) const;

  TNotifyEvent OnChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  static constexpr int kInset = 10;  // the channel's ends from the control's edges
  int min_ = 0, max_ = 10, position_ = 0, lineSize_ = 1, pageSize_ = 2;
};

}  // namespace vcl
