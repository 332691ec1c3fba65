#pragma once
// The base of the small popups a long press on the hard toolbar opens (tool box, pen, eraser,
// snapshot mode): a borderless, stay-on-top tool window that never takes the focus, placed
// beside the pressed button's screen edge or at the pressed point and kept inside the work
// area, with a rounded outline, closing itself 4 s after the pointer left it. Closing frees
// it; its destruction tells the main form (OnPopupDestroy), unless the main form dropped it.
//
// Make them with zorv::TBaseForm::New<F>(nullptr, notices, ...). Everything runs on the main
// thread.

#include "annotation/app/tool_forms.h"
#include "base/base_form.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/win/screen.h"

namespace annotation {

struct TPopupPos {
  int Left = 0, Top = 0;
  bool operator==(const TPopupPos&) const = default;
};

// Where a popup of width x height goes for the place: at the point or centred on the screen
// edge of AnchorSide (0 left, 1 right, 2 top, 3 bottom); other sides keep `current`. Then kept
// inside the work area on all four sides (the top-left corner wins when it does not fit).
TPopupPos PlacePopup(const TPopupPlace& place, int width, int height, TPopupPos current,
                     const platform::win::Rect& screen, const platform::win::Rect& workArea);

// One side of a popup's frame: a panel of the frame's colour, kPopupFrameWidth wide, aligned to
// `align` in `parent` (alTop, alBottom, alLeft or alRight).
inline constexpr int kPopupFrameWidth = 5;
inline constexpr vcl::TColor kPopupFrameColor = 0x00A0703C;  // 0x00BBGGRR
vcl::TPanel* AddPopupFramePiece(vcl::TWinControl* parent, vcl::TAlign align, vcl::TColor color);

class TLongPressForm : public zorv::TBaseForm, public TToolPopup {
  ZORV_CLASS(TLongPressForm, zorv::TBaseForm)
 public:
  static constexpr int kSelfCloseMs = 1000;
  static constexpr int kSelfCloseTicks = 4;
  static constexpr float kCornerRadius = 3;  // 6 x 6 corner ellipses

  TLongPressForm(vcl::TComponent* owner, TPopupNotices notices);
  // Fires OnPopupDestroy (when still connected).
  ~TLongPressForm() override;

  // Stores the place, lays the popup out (LayoutPopup) and shows it.
  void ShowAtPoint(const TPopupPlace& place) override;
  bool Busy() const override { return false; }
  // The main form lets go: no more notices; hidden, it frees itself when its timer closes it.
  void Drop() override;
  // Resets the outside ticks and switches self-closing on or off.
  void SetSelfCloseEnabled(bool enabled);

  const TPopupPlace& Place() const { return place_; }
  int OutsideTicks() const { return outsideTicks_; }

  vcl::TTimer* tmSelfClose;

 protected:
  // WS_POPUP instead of WS_CHILD, WS_GROUP and WS_TABSTOP; topmost, tool window, no activation.
  void CreateParams(vcl::TCreateParams& params) override;
  // The base placement (PlacePopup) and the rounded outline; descendants size themselves first.
  virtual void LayoutPopup();
  void InitForm() override;
  // A choice was made: hide, stop self-closing, tell the main form (`report`), close.
  template <class Report>
  void Choose(Report report) {
    Hide();
    SetSelfCloseEnabled(false);
    report();
    Close();
  }

  TPopupNotices notices_;

 private:
  void tmSelfCloseTimer();

  TPopupPlace place_;
  int outsideTicks_ = 0;
};

}  // namespace annotation
