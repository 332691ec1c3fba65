#pragma once
// The screen-marking overlay: a top-most, borderless window over the whole screen (or over the
// marked-area window) whose background is the key colour clSkyBlue, so the screen shows
// through wherever nothing is drawn. Strokes are drawn with the mouse on its paint box and
// appended to the page's stroke list (the stroke file's, not owned).
//
// Pictures: the drawing picture holds the committed strokes (and the stroke in progress); the
// frame picture is the drawing picture plus the rectangle eraser's red band, and is what the
// paint box shows; the label "屏幕标注" is drawn on the paint box at both top corners. The
// band is drawn on the frame picture only, so it never reaches the drawing picture. Committed
// strokes are not drawn again on paint: only the stroke in progress is, and only where a move
// changed it. A move invalidates the part its new segment reaches; the paint of a part puts
// back the drawing as it was before the stroke there (the spare picture keeps it, a tile at a
// time as the stroke first reaches it) and draws the stroke's segments that reach the part,
// clipped to it. The stroke in progress so shows exactly as the whole stroke drawn once, which
// is how its page paints it again, and a move costs the same late in a long stroke as early.
//
// Every press and release on the overlay (or forwarded by the mouse catcher) is announced to
// the sibling program's main window with WM_SCREENMARK_MOUSE, waiting for it at most
// kSiblingTimeoutMs: a sibling that did not answer in time counts as gone (skipped) for
// kSiblingRetryMs, then it is asked again. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "base/base_form.h"
#include "base/font_ex.h"
#include "base/pen_ex.h"
#include "exit_marking_menu.h"
#include "hub_log.h"
#include "live_stroke.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/ext_ctrls.h"
#include "screen_mark_info.h"
#include "stroke_overlay.h"

namespace hubdeck {

// Sent (wParam 0, lParam 0) to the sibling program's main window at every press and release.
constexpr platform::win::UINT WM_SCREENMARK_MOUSE = 3057;

class TScreenMarkForm : public zorv::TBaseForm, public TStrokeOverlay {
  ZORV_CLASS(TScreenMarkForm, zorv::TBaseForm)
 public:
  static constexpr const char* kWindowClassName = "TScreenMarkForm{6F96F1EE-98D8-48E2-94AC-1E49842F662F}";
  // The parts of the screen a region of screen mode 1 and 2 leaves uncovered (see
  // ApplyRegion): the bottom strip, and the bottom-right block on small and large screens.
  static constexpr int kBottomStripHeight = 55;
  static constexpr int kSmallScreenWidth = 1280;
  // How long a press or release waits for the sibling program, and how long a sibling that
  // did not answer in time is then left out.
  static constexpr platform::Millis kSiblingTimeoutMs = 200;
  static constexpr platform::Millis kSiblingRetryMs = 5'000;

  // Make it with zorv::TBaseForm::New<TScreenMarkForm>(owner, screenMode, ...). `screenMode`
  // 1 or 2 picks the region applied when `localTreatment` is set; `markedAreaWindow`, when it
  // is a window, is the rectangle covered (else the whole screen).
  TScreenMarkForm(vcl::TComponent* owner, int screenMode, platform::win::HWND markedAreaWindow, bool localTreatment,
                  TLog log);
  ~TScreenMarkForm() override;

  // "tctNone" hides the overlay; "tctNormalPen", "tctNormalBoldPen" and "tctEraser" select the
  // pen, the bold pen or the eraser (its type: freehand or rectangle) with their width and
  // colour. Names are matched as switches ("/TCTERASER" selects the eraser); others do nothing.
  void SetTool(const std::string& name);
  // Width and colour of tool 1 (pen), 2 (bold pen) or 3 (eraser, with its type); -1 keeps a
  // value, and so does any other negative width (no pen has one); a width beyond what the
  // overlay can draw (its diagonal) is taken as that. `flag` has no effect; it is
  // kept because callers pass it. Other tools change nothing.
  void SetToolParams(int tool, int flag, int size, int color, TPenTypeScreenMark penType);
  // Frees every stroke of the list, empties the pictures (key colour) and shows them.
  void ClearMarks();

  // A stroke or rectangle is being dragged.
  bool Drawing() const { return drawing_; }
  TPenTypeScreenMark CurrentTool() const { return currentTool_; }
  // The width and colour strokes get, as the selected tool set them.
  int DrawWidth();
  int DrawColor();

  // The surface's mouse handlers; the catcher forwards its mouse to them (client coordinates
  // of the overlay: the catcher has its bounds).
  void pbTopCoverMouseDown(platform::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  void pbTopCoverMouseMove(platform::TObject* sender, vcl::TShiftState shift, int x, int y);
  void pbTopCoverMouseUp(platform::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);

  // TStrokeOverlay
  TOneStrokeInfoList* StrokeList() const override { return strokeList_; }
  // A new list (or none) also drops the stroke in progress: it belonged to the old one.
  void SetStrokeList(TOneStrokeInfoList* list) override;
  platform::gdiplus::Bitmap& DrawingPicture() override;
  platform::gdiplus::ARGB KeyColor() const override;
  void CopyToSurface(const platform::gdiplus::Bitmap& picture) override;

  // Fired by the popup's item "退出屏幕标注".
  vcl::TNotifyEvent OnExitMarking;

  vcl::TPaintBox* pbTopCover;
  vcl::TPopupMenu* pm_MarkScreen;
  vcl::TMenuItem* sptbxtm1;
  vcl::TActionList* ac_List;
  vcl::TAction* act1;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  struct TRectI {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 && height <= 0; }
  };
  static TRectI Normalised(int x1, int y1, int x2, int y2);

  void FormCreate();
  void FormShow();
  void ApplyRegion();
  void EnsurePictures();
  // Graphics kept on the drawing and the spare pictures for a move's paint (made anew after
  // the drawing picture was handed out).
  platform::gdiplus::Graphics& DrawingGraphics();
  platform::gdiplus::Graphics& SpareGraphics();
  void pbTopCoverPaint();
  // Draws the stroke in progress again within `part` of the drawing picture.
  void DrawCurrentStroke(const vcl::TRect& part);
  // Erases the released rectangle on the drawing picture, once.
  void EraseRectangle();
  // The rectangle eraser's red dashed band while it is dragged, within `part` of the target.
  void DrawBand(platform::gdiplus::Bitmap& target, const vcl::TRect& part);
  void SetDrawPen(float width, int color);
  void DrawMarkLabel(const vcl::TRect& part = vcl::kWholeSurface);
  // Where the band of a rectangle shows.
  static vcl::TRect BandBounds(const TRectI& r);
  // The drawing picture as it was before the stroke in progress, kept in the spare picture
  // for each tile of `part` not kept yet.
  void KeepBeforeStroke(const vcl::TRect& part);
  // The surface as it shows (within `part`) becomes the drawing picture.
  void CaptureSurface(const vcl::TRect& part = vcl::kWholeSurface);
  // Copies `part` of the picture `picture` draws on to the surface.
  void CopyPartToSurface(const platform::gdiplus::Graphics& picture, const vcl::TRect& part);
  void NotifySibling();
  void PopupAt(int x, int y);

  TLog log_;
  int screenMode_;
  platform::win::HWND markedAreaWindow_;
  bool localTreatment_;
  vcl::TColor keyColor_ = vcl::clSkyBlue;

  bool drawing_ = false;
  int startX_ = -1, startY_ = -1;  // the rectangle eraser's anchor
  TRectI rect_;                    // the rectangle eraser's rectangle
  TOneStrokeInfoList* strokeList_ = nullptr;
  std::unique_ptr<TOneStrokeInfo> current_;  // the stroke in progress
  TLiveStroke live_;                         // its segments, as far as each reaches
  // Which tiles of the spare picture hold the drawing as it was before the stroke in progress:
  // those marked with the stroke's number.
  static constexpr int kTile = 64;
  std::vector<std::uint32_t> keptTiles_;
  std::uint32_t strokeNumber_ = 0;
  int tileColumns_ = 0;
  TPenTypeScreenMark currentTool_ = ptPen1;
  int penWidth_ = 2;
  int penColor_ = vcl::clBlack;
  int boldWidth_ = 8;
  int boldColor_ = vcl::clRed;
  int eraserWidth_ = 30;
  int eraserColor_ = 0;  // kept as given; the eraser always draws in the key colour
  TPenTypeScreenMark eraserType_ = ptEraser;
  // The sibling window that did not answer in time, and until when it is left out.
  platform::win::HWND silentSibling_ = 0;
  platform::Millis silentUntil_ = 0;

  std::unique_ptr<platform::gdiplus::Bitmap> drawingPicture_, sparePicture_, framePicture_;
  std::unique_ptr<platform::gdiplus::Graphics> drawingGraphics_, spareGraphics_;  // see DrawingGraphics
  zorv::TZorvPenEx drawPen_;
  zorv::TZorvFontEx labelFont_;
  vcl::TRect labelBounds_;  // where the label at the left corner inks (measured once)
};

}  // namespace hubdeck
