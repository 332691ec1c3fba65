#pragma once
// The outlines of the spotlight's lit area: ten shapes as GDI+ regions, and a registry of the
// shape classes so settings and pages store a shape by its class name. Each shape is built at
// a fixed size near the centre of the primary screen and then fitted into the rectangle where
// it is shown (FitToRect), so only its proportions matter.
//
// Class-level operations (the outline, whether resizing keeps the proportions, making one)
// are reached without an instance through the shape's TPViewRegionClass, which the registry
// hands out.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"
#include "platform/persistent.h"
#include "platform/win/windows.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TBasePViewRegion;

// A shape class as the registry knows it.
struct TPViewRegionClass {
  const platform::TClassInfo* Info = nullptr;
  // Whether resizing the shape keeps its width-to-height ratio.
  bool (*KeepsAspect)() = nullptr;
  std::unique_ptr<TBasePViewRegion> (*Make)() = nullptr;

  const std::string& ClassName() const { return Info->ClassName(); }
  std::unique_ptr<TBasePViewRegion> Create() const { return Make(); }
};

class TBasePViewRegion : public platform::TObject, public platform::gdiplus::Region {
  ZORV_CLASS(TBasePViewRegion, platform::TObject)
 public:
  // The outline at the shape's building size and place; none in the base.
  static std::unique_ptr<platform::gdiplus::Path> CreatePath() { return nullptr; }
  static bool KeepsAspect() { return false; }

  // The shape's class entry.
  virtual const TPViewRegionClass& RegionClass() const = 0;

  // Scales the region so its bounds (measured on the graphics) take the rectangle's size, then
  // moves them onto the rectangle. A region whose bounds have no width or no height fails with
  // platform::AssertionFailed ("Assertion failure").
  void FitToRect(const platform::gdiplus::RectF& rect, const platform::gdiplus::Graphics& graphics);
  // The region's bounds as measured on a graphics of the window (world units: the region's own
  // coordinates).
  platform::gdiplus::RectF GetBoundsOnWindow(platform::win::HWND window) const;

 protected:
  // Built from the outline; without one, the region is GDI+'s default (infinite) region.
  explicit TBasePViewRegion(std::unique_ptr<platform::gdiplus::Path> outline);
};

// The class entry of a shape class T (made once).
template <class T>
const TPViewRegionClass& PViewRegionClassOf() {
  static const TPViewRegionClass entry{&T::ClassInfo(), &T::KeepsAspect,
                                       []() -> std::unique_ptr<TBasePViewRegion> { return std::make_unique<T>(); }};
  return entry;
}

// Declares a shape class: its outline and whether it keeps its proportions.
#define BOARDCTRL_PVIEW_REGION(Class, keepsAspect)                                                \
  class Class : public TBasePViewRegion {                                                          \
    ZORV_CLASS(Class, TBasePViewRegion)                                                           \
   public:                                                                                         \
    Class();                                                                                       \
    static std::unique_ptr<platform::gdiplus::Path> CreatePath();                                  \
    static bool KeepsAspect() { return keepsAspect; }                                              \
    const TPViewRegionClass& RegionClass() const override { return PViewRegionClassOf<Class>(); } \
  };

BOARDCTRL_PVIEW_REGION(TRectanglePViewRegion, false)        // the box, built 200 x 100
BOARDCTRL_PVIEW_REGION(TSquarePViewRegion, true)            // the box, built 150 x 150
BOARDCTRL_PVIEW_REGION(TRoundRectPViewRegion, false)        // corners of 10 % x 10 %, 350 x 200
BOARDCTRL_PVIEW_REGION(TRoundSquareRectPViewRegion, true)   // the same, built 250 x 225
BOARDCTRL_PVIEW_REGION(TEllipsePViewRegion, false)          // built 200 x 100
BOARDCTRL_PVIEW_REGION(TCirclePViewRegion, true)            // built 150 x 150
BOARDCTRL_PVIEW_REGION(TPentaclePViewRegion, false)         // ten-point star, 150 x 150
BOARDCTRL_PVIEW_REGION(TTrianglePViewRegion, false)         // apex at the top middle, 150 x 150
BOARDCTRL_PVIEW_REGION(TPentagonPViewRegion, false)         // 150 x 150
BOARDCTRL_PVIEW_REGION(TButterflyPViewRegion, true)         // four petals in a 150 x 150 square

#undef BOARDCTRL_PVIEW_REGION

// The registry of shape classes, filled with the ten shapes in the order above.
class TPViewRegionClassList {
 public:
  // Adds a class unless it is there already.
  void Add(const TPViewRegionClass& cls);
  int Count() const { return static_cast<int>(items_.size()); }
  // The class at the index; null outside the list.
  const TPViewRegionClass* GetItems(int index) const;
  // The first class whose name equals the name ignoring case; null for any other text.
  const TPViewRegionClass* FindClass(std::string_view name) const;

 private:
  std::vector<const TPViewRegionClass*> items_;
};

// The process's registry, made and filled on first use.
TPViewRegionClassList& PViewRegionClassList();

}  // namespace boardctrl
