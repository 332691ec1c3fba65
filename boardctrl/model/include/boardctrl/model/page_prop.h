#pragma once
// TRuvoPageProp: what a board page looks like under its content: the page colour, a
// background picture and its placement, one of eight grids, the scheme that last styled the
// page, and the page's two extensions (the reveal cover and the spotlight). DrawBackground
// paints them under the view's offset and zoom; the canvas calls it on every repaint.
//
// Grid spacings come from documents: a spacing below 1 draws no grid (the stored value stays,
// so the page saves back as it was), and a grid period rounding to 0 pixels at a low zoom is
// taken as 1 pixel. Only the grid's lines and dots on the screen are drawn; a grid of more than
// 2^18 of them there (spacings of a pixel or two on the screen) is left out instead of holding
// up every repaint.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/image_ex.h"
#include "base/pen_ex.h"
#include "base/xml_object_list.h"
#include "base/xml_persistent.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_schemes.h"
#include "boardctrl/model/page_spotlight.h"
#include "platform/gdiplus/brush.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TZoomer;

ZORV_ENUM(TPageExtendEnum, peeNone, peeReveal, peeSpotlight)

class TRuvoPageProp : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoPageProp, zorv::TXmlPersistent)
 public:
  using ARGB = platform::gdiplus::ARGB;

  TRuvoPageProp();
  ~TRuvoPageProp() override;

  ARGB GetGridColor() const { return gridColor_; }
  void SetGridColor(ARGB value);
  std::int32_t GridHeight = 32;
  std::int32_t GetGridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(std::int32_t value);
  TGridStyleEnum GridStyle = gseNone;
  std::int32_t GridWidth = 32;
  ARGB PageColor = 0xFFFFFFFF;
  // The scheme's class name; writing looks the name up ignoring case (TDefaultPageScheme when
  // no registered scheme has it) and never applies the scheme.
  std::string GetPageSchemeName() const { return scheme_->ClassName(); }
  void SetPageSchemeName(const std::string& name);
  const TPageSchemeClass& Scheme() const { return *scheme_; }
  void SetScheme(const TPageSchemeClass& scheme) { scheme_ = &scheme; }
  TBgPicDrawStyle PicDrawStyle = pdsLeftTop;
  zorv::TZorvImageEx* Picture() const { return picture_.get(); }
  // Null clears the picture, otherwise it becomes a copy of the image; the tiling brush is
  // rebuilt in both cases.
  void SetPicture(const zorv::TZorvImageEx* value);
  // The tiling brush is rebuilt at the next drawing (after the picture was loaded in place).
  void PictureChanged() { textureDirty_ = true; }
  TPageExtendEnum PageExtend = peeNone;
  TPicBkReveal* Reveal() const { return reveal_.get(); }
  TRuvoPView* PView() const { return pview_.get(); }
  // Where centred and stretched pictures go when the caller asks for it; zero by default and
  // never stored.
  platform::gdiplus::RectF PicDestRect{0, 0, 0, 0};

  // Clears with PageColor, places the picture, draws the grid, all under the view (translated
  // by the offset, scaled by the zoomer's factor); width and height are the screen's. The
  // caller's graphics state is restored.
  void DrawBackground(platform::gdiplus::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                      int width, int height, bool useDestination);

  std::unique_ptr<zorv::TXmlPersistent> Clone() const override;
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  void DrawPicture(platform::gdiplus::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                   int width, int height, bool useDestination);
  void DrawGridLines(platform::gdiplus::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                     int width, int height);
  // Part of the grid's extent along one axis, in the grid's units.
  struct Span {
    double from, to;
  };
  // The grid over the extent, its shapes within the spans (the part on the screen).
  void DrawGrid(platform::gdiplus::Graphics& graphics, float extentWidth, float extentHeight, const Span& xs,
                const Span& ys);
  const zorv::TZorvPenEx& GridPen();

  ARGB gridColor_ = 0xFF000000;
  std::int32_t gridLineWidth_ = 1;
  std::unique_ptr<zorv::TZorvPenEx> gridPen_;
  bool penDirty_ = true;
  bool textureDirty_ = true;
  const TPageSchemeClass* scheme_;
  std::recursive_mutex lock_;  // held while the background is drawn
  std::unique_ptr<zorv::TZorvImageEx> picture_;
  std::unique_ptr<platform::gdiplus::Brush> tileBrush_;
  std::unique_ptr<TPicBkReveal> reveal_;
  std::unique_ptr<TRuvoPView> pview_;
};

// The page properties of several pages (the document's undo keeps them).
class TRuvoPagePropList : public zorv::TXmlObjectListOf<TRuvoPageProp> {
  ZORV_CLASS(TRuvoPagePropList, zorv::TXmlObjectListOf<TRuvoPageProp>)
 public:
  TRuvoPagePropList() = default;
  // Fails the list's range assertion outside the list.
  TRuvoPageProp* GetItem(int index) const { return GetItems(index); }
};

}  // namespace boardctrl
