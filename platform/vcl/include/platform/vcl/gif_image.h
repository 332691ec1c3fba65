#pragma once
// TGIFImage: a GIF picture (libgif) with all its frames, their colour maps and graphic
// control blocks (delay, disposal, transparent colour). It draws its first frame; with Animate
// on, a TImage showing it plays the frames through a TGIFRenderer. Assigning
// a bitmap reduces its colours to one frame of at most 256: an adaptive palette (median cut)
// whatever ColorReduction says (its fixed palettes are not offered), dithered when DitherMode
// is dmFloydSteinberg.

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics.h"

namespace vcl {

struct TGIFColor {
  std::uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};

struct TGIFFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlaced = false;
  std::vector<TGIFColor> ColorMap;    // the local colour map; empty: the global one applies
  std::vector<std::uint8_t> Pixels;   // Width * Height colour indexes, rows top down
  // The graphic control block before the frame.
  bool HasGraphicControl = false;
  int Disposal = 0;
  int Delay = 0;  // hundredths of a second
  bool Transparent = false;
  int TransparentIndex = 0;
};

enum TColorReduction { rmNone, rmWindows20, rmWindows256, rmNetscape, rmMyPalette, rmQuantize, rmQuantizeWindows };
enum TDitherMode { dmNearest, dmFloydSteinberg };

// The library-wide defaults a new TGIFImage starts with.
extern TColorReduction GIFImageDefaultColorReduction;
extern TDitherMode GIFImageDefaultDitherMode;

class TGIFImage : public TGraphic {
  ZORV_CLASS(TGIFImage, TGraphic)

 public:
  TGIFImage();
  ~TGIFImage() override;

  // The logical screen size; while none is set, the extent of the frames.
  int Width() const override;
  int Height() const override;
  void SetSize(int width, int height);

  std::vector<TGIFFrame>& Images() { return frames_; }
  const std::vector<TGIFFrame>& Images() const { return frames_; }
  std::vector<TGIFColor>& GlobalColorMap() { return globalColorMap_; }
  const std::vector<TGIFColor>& GlobalColorMap() const { return globalColorMap_; }
  int BackgroundColorIndex() const { return background_; }
  // Times the animation repeats (0 forever), from the NETSCAPE2.0 block; -1 without one.
  int LoopCount() const { return loopCount_; }
  void SetLoopCount(int count) { loopCount_ = count; }
  // Call after editing frames or colour maps in place.
  void Modified();
  // Controls showing the image play its animation (image_control.h); off by default.
  bool Animate() const { return animate_; }
  void SetAnimate(bool animate);

  // The transparent colour (0x00BBGGRR) of a frame's graphic control block, or clNone.
  TColor FrameTransparentColor(int frame) const;
  // Turns transparency on for a frame with the colour map entry of this colour (the nearest
  // one when no entry has it exactly); a graphic control block is added when missing.
  void SetFrameTransparentColor(int frame, TColor color);

  TColorReduction ColorReduction = GIFImageDefaultColorReduction;
  TDitherMode DitherMode = GIFImageDefaultDitherMode;

  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  // Another GIF is copied; any other graphic becomes one frame with a graphic control block
  // (no transparency), its colours reduced to at most 256 (exactly, when it has no more).
  // Fully transparent pixels share one colour map entry of their own, the last, so turning
  // transparency on for it hides exactly them.
  void Assign(const platform::TPersistent* source) override;
  const platform::gdiplus::Bitmap& Raster() const override;

 private:
  const std::vector<TGIFColor>& colorsOf(const TGIFFrame& frame) const;
  int width_ = 0, height_ = 0;
  std::vector<TGIFColor> globalColorMap_;
  int background_ = 0;
  int loopCount_ = -1;
  bool animate_ = false;
  std::vector<TGIFFrame> frames_;
  mutable std::unique_ptr<platform::gdiplus::Bitmap> raster_;
};

// Plays a GIF's frames as browsers do: each frame drawn at its offset over what the frames
// before it left, its transparent index leaving the pixels under it; before the next frame the
// previous one's disposal applies (0 and 1 keep it, 2 clears its rectangle to transparent, 3
// puts back what was under it). The picture starts transparent, and again at each new round.
// Rounds: one without a loop block (LoopCount -1), forever for 0, else 1 + LoopCount (the
// block counts the repeats). The image must outlive the renderer and stay unchanged.
class TGIFRenderer {
 public:
  explicit TGIFRenderer(const TGIFImage& image);

  // The composed picture of the current frame, the size of the image.
  const platform::gdiplus::Bitmap& Bitmap() const { return canvas_; }
  int FrameIndex() const { return frame_; }
  // How long the current frame stays, in milliseconds: its delay, where a delay below 2
  // hundredths (which browsers do not honour) counts as 100 ms.
  int FrameDelayMs() const;
  // Moves to the next frame and composes it; false, staying on the last frame, once the last
  // round has ended (and for an image of one frame).
  bool NextFrame();
  // Back to the first frame of the first round.
  void Reset();

 private:
  void clearCanvas();
  void drawFrame(int index);
  void disposeFrame(int index);
  const TGIFImage& image_;
  platform::gdiplus::Bitmap canvas_;
  platform::gdiplus::Bitmap previous_;  // the picture under the current frame (disposal 3)
  int frame_ = 0;
  int round_ = 1;
};

}  // namespace vcl
