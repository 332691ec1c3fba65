#pragma once
// The page cover of the reveal tool: an opaque cover (a colour, optionally with a picture)
// over the bound surface (cover_surface.h), pulled back edge by edge. The cover's edges lie
// RevealL, RevealT, RevealR and RevealB pixels inside the surface's edges; a handle picture sits in the middle
// of each edge. Dragging a handle strip moves its edge (corners move two), dragging inside
// moves the whole cover, a right-click on it switches it off.
//
// Parts under a point: 1 left, 2 left-top, 3 top, 4 right-top, 5 right, 6 right-bottom,
// 7 bottom, 8 left-bottom, 9 inside (moves all four edges), 0 elsewhere or unbound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/brush_ex.h"
#include "base/image_ex.h"
#include "base/xml_persistent.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/cursor_shapes.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/image.h"
#include "boardctrl/model/cover_surface.h"
#include "boardctrl/model/meta_class.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TBaseReveal : public zorv::TXmlPersistent {
  ZORV_CLASS(TBaseReveal, zorv::TXmlPersistent)
 public:
  using ARGB = platform::gdiplus::ARGB;

  ~TBaseReveal() override;

  TBkGraphicPosEnum BkGraphicPos = bgpFill;
  std::uint8_t GetRevealAlpha() const { return static_cast<std::uint8_t>(coverColor_ >> 24); }
  // The cover's alpha; its colour is kept.
  void SetRevealAlpha(std::uint8_t alpha);
  // The cover's colour as a COLORREF (red in the low byte); its alpha is kept.
  std::uint32_t GetRevealColor() const;
  void SetRevealColor(std::uint32_t colorRef);
  std::int32_t RevealL = 0, RevealT = 0, RevealR = 0, RevealB = 0;
  bool GetRevealOn() const { return revealOn_; }
  // Stores the value and repaints; the cover starts idle, never in a drag.
  void SetRevealOn(bool value);

  TCoverSurface* Surface() const { return surface_; }
  // Binds the surface (not owned; none unbinds); no repaint.
  void SetSurface(TCoverSurface* surface) { surface_ = surface; }

  int HitTest(int x, int y) const;
  // A surface is bound and the point lies strictly inside the cover.
  bool Contains(int x, int y) const;
  // The hover cursor of a part (the saved cursor for part 0).
  int CursorOfPart(int part) const;
  void MouseDown(TMouseButton button, int x, int y);
  // A move drags while a press took a part, whatever the buttons; otherwise the cursor follows.
  void MouseMove(int x, int y);
  void MouseUp(TMouseButton button, int x, int y);
  bool Dragging() const { return dragging_; }
  // The cover, its picture and the edge handles onto the surface's graphics; it does not look
  // at RevealOn (callers draw the cover only while it is on). Nothing while unbound.
  void Draw(platform::gdiplus::Graphics& graphics);

  // The picture; its changes mark the tiling brush changed.
  zorv::TZorvImageEx* Picture() const { return pictureBrush_->TextureImage(); }
  // The handle pictures: 0 left, 1 top, 2 right, 3 bottom.
  const platform::gdiplus::Bitmap& HandleImage(int index) const { return handles_[index]; }

 protected:
  // The handle pictures of the board's resources, an opaque black cover, no picture.
  TBaseReveal();
  zorv::TZorvBrushEx& PictureBrush() { return *pictureBrush_; }

 private:
  // The cover rectangle on the control (64-bit edges kept near the control; empty when they
  // meet or cross).
  struct CoverRect {
    std::int64_t x, y, width, height;
    bool empty() const { return width <= 0 || height <= 0; }
  };
  CoverRect Cover() const;
  // The pixels of the control a drawing of the cover changes: the cover and, for covers smaller
  // than their handles, the handles around it.
  platform::win::Rect DrawnBounds(const CoverRect& cover) const;
  void DragEdges(int dx, int dy);
  // Ends a drag; what was drawn roughly during it is drawn again exactly.
  void StopDragging();
  // Where a filling, fitted or stretched picture lies (whole pixels); none for the other layouts
  // or a picture that cannot fill the cover.
  struct PicturePlace {
    std::int64_t x, y, width, height;
  };
  std::optional<PicturePlace> ScaledPlace(const CoverRect& cover) const;
  // The colour and a filling, fitted or stretched picture over it, placed pixel for pixel, the
  // colour left out under the picture's opaque core; false (nothing drawn) for other pictures.
  bool DrawPictureOverColour(platform::gdiplus::Graphics& graphics, const CoverRect& cover);
  void DrawPicture(platform::gdiplus::Graphics& graphics, const CoverRect& cover);
  // The picture scaled into `place` (whole pixels) onto the graphics.
  void DrawScaledPicture(platform::gdiplus::Graphics& graphics, const PicturePlace& place);
  struct ScaledPicture;
  // Whether the picture at that size is scaled and kept (not drawn as it is): it is not far
  // larger than the control.
  bool CanKeepScaled(std::int64_t width, std::int64_t height) const;
  std::vector<ScaledPicture>::iterator FindScaled(std::int64_t width, std::int64_t height);
  // The picture scaled to the size, kept.
  const ScaledPicture& KeptScaledPicture(platform::gdiplus::Graphics& graphics, std::int64_t width,
                                         std::int64_t height);
  // The kept picture to draw at `place`: of its size, or during a drag one kept a pixel or two
  // off it, centred there (`place` then moves to it); none when no such picture is kept.
  const ScaledPicture* KeptNear(PicturePlace& place);
  bool ComposeKept(platform::gdiplus::Graphics& graphics, const ScaledPicture& kept, const PicturePlace& at);
  // During a drag a size not kept is drawn roughly, unless the last few draws had it (within a
  // pixel): a size the drag keeps (a filling picture's while the cover keeps its height) is
  // worth scaling smoothly once; one that changes with every move is not.
  void NoteDrawnSize(const PicturePlace& place);
  bool DrawsRoughly() const { return dragging_ && steadyDraws_ < kSteadyDraws; }
  // The picture's pixels at most twice the control's size, made once: scaled by its nearest
  // pixels straight onto the window it takes a few milliseconds where the smooth scaling takes
  // hundreds.
  const ScaledPicture& RoughPicture();
  // False (nothing drawn) where the graphics cannot take it pixel for pixel.
  bool DrawRoughPicture(platform::gdiplus::Graphics& graphics, const PicturePlace& place);

  ARGB coverColor_ = 0xFF000000;
  platform::gdiplus::Brush coverBrush_;
  std::unique_ptr<zorv::TZorvBrushEx> pictureBrush_;
  // The picture as last scaled to a few sizes, the latest first (none until then and after the
  // picture changes): a drag that keeps the picture's size only places it again, instead of
  // scaling it again at every move. While an edge is dragged a size not kept is drawn roughly
  // (a stretched picture changes size at every move); the drag's end draws it smoothly.
  struct ScaledPicture {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // premultiplied, with kScaledMargin around (none roughly)
    bool Opaque = false;                // roughly scaled: every alpha 255
    // How far in from the picture's edges every alpha is 255 (the smoothing lets the outermost
    // pixels see through); -1 when not within kMaxCoreInset.
    int CoreInset = -1;
  };
  static constexpr std::size_t kScaledPicturesKept = 3;
  static constexpr int kScaledMargin = 2;
  static constexpr int kNearPixels = 2;
  static constexpr int kSteadyDraws = 3;
  static constexpr int kMaxCoreInset = 3;
  static int OpaqueCoreInset(const ScaledPicture& scaled);
  std::vector<ScaledPicture> scaledPictures_;
  ScaledPicture roughPicture_;  // none until a drag needs it and after the picture changes
  bool roughShown_ = false;     // a picture drawn roughly during the drag
  PicturePlace steadySize_{};   // the size the drag's last draws had
  int steadyDraws_ = 0;
  platform::gdiplus::Bitmap handles_[4];
  bool revealOn_ = false;
  TCoverSurface* surface_ = nullptr;
  int savedCursor_ = kCursorDefault;
  int part_ = 0;
  bool dragging_ = false;
  int downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
};

// A cover whose picture is read from a file.
class TFileBkReveal : public TBaseReveal {
  ZORV_CLASS(TFileBkReveal, TBaseReveal)
 public:
  TFileBkReveal() = default;
  const std::string& GetBkGraphicFile() const { return bkGraphicFile_; }
  // A name equal to the current one (ignoring case) of a file unchanged since it was read
  // (same size and time) changes nothing; otherwise the picture is emptied and read from the
  // file when it exists (a file that cannot be read leaves it empty). So a picture replaced
  // under its name is read again.
  void SetBkGraphicFile(const std::string& fileName);

 private:
  // What identifies the file's content as it was read: size and last write time.
  struct FileStamp {
    bool Exists = false;
    std::uintmax_t Size = 0;
    std::int64_t Time = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::string& fileName);

  std::string bkGraphicFile_;
  FileStamp stamp_;
};

// A cover whose picture is a copy of an image object (the page's cover).
class TPicBkReveal : public TBaseReveal {
  ZORV_CLASS(TPicBkReveal, TBaseReveal)
 public:
  TPicBkReveal() = default;
  zorv::TZorvImageEx* BkGraphic() const { return Picture(); }
  void SetBkGraphic(const zorv::TZorvImageEx* image) { PictureBrush().SetTextureImage(image); }
};

}  // namespace boardctrl
