#pragma once
// Page background schemes: named presets for a page's colour, grid and background picture,
// with the pen colour that reads well on them. Schemes are classes, never instances: a page's
// properties keep the scheme that last styled them as a class reference (a TPageSchemeClass,
// saved as its class name), and the two class-level operations are reached through it.
//
// ApplyTo of every scheme calls its parent's first, so a scheme's row only says what it
// changes. Picture schemes load "<folder>/<ClassName><extension>".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml_persistent.h"
#include "platform/gdiplus/types.h"

namespace boardctrl {

class TRuvoPageProp;

// A scheme class as the registry and the page properties know it.
struct TPageSchemeClass {
  using TApplyTo = void (*)(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                            const std::string& extension);
  const platform::TClassInfo* Info = nullptr;
  TApplyTo ApplyToFn = nullptr;
  platform::gdiplus::ARGB (*DefaultPenColorFn)() = nullptr;

  const std::string& ClassName() const { return Info->ClassName(); }
  // Styles the page properties; the folder and extension name a picture scheme's file.
  void ApplyTo(TRuvoPageProp& prop, const std::string& folder = {}, const std::string& extension = {}) const {
    ApplyToFn(*this, prop, folder, extension);
  }
  platform::gdiplus::ARGB DefaultPenColor() const { return DefaultPenColorFn(); }
};

// The class entry of a scheme class T (made once).
template <class T>
const TPageSchemeClass& PageSchemeClassOf() {
  static const TPageSchemeClass entry{&T::ClassInfo(), &T::ApplyTo, &T::DefaultPenColor};
  return entry;
}

class TPageScheme : public zorv::TXmlPersistent {
  ZORV_CLASS(TPageScheme, zorv::TXmlPersistent)
 public:
  // Makes `self` the page's scheme, clears the picture (the tiling brush is rebuilt) and
  // centres pictures.
  static void ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                      const std::string& extension);
  static platform::gdiplus::ARGB DefaultPenColor() { return 0xFF000000; }

 protected:
  TPageScheme() = default;  // schemes are classes only
};

// Declares a scheme class with its own ApplyTo and, when it has one, its own pen colour.
#define BOARD_PAGE_SCHEME(Class, Parent)                                                             \
  class Class : public Parent {                                                                      \
    ZORV_CLASS(Class, Parent)                                                                        \
   public:                                                                                           \
    static void ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder, \
                        const std::string& extension);                                               \
                                                                                                     \
   protected:                                                                                        \
    Class() = default;                                                                               \
  };
#define BOARD_PAGE_SCHEME_WITH_PEN(Class, Parent, penColor)                                          \
  class Class : public Parent {                                                                      \
    ZORV_CLASS(Class, Parent)                                                                        \
   public:                                                                                           \
    static void ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder, \
                        const std::string& extension);                                               \
    static platform::gdiplus::ARGB DefaultPenColor() { return penColor; }                            \
                                                                                                     \
   protected:                                                                                        \
    Class() = default;                                                                               \
  };
// A scheme that adds nothing to its parent but its name (the sports pictures).
#define BOARD_PAGE_SCHEME_NAMED(Class, Parent) \
  class Class : public Parent {                \
    ZORV_CLASS(Class, Parent)                  \
   protected:                                  \
    Class() = default;                         \
  };

BOARD_PAGE_SCHEME(TDefaultPageScheme, TPageScheme)                       // white, no grid
BOARD_PAGE_SCHEME(TGridWhiteBoardPageScheme, TDefaultPageScheme)         // 36-px grey line grid
BOARD_PAGE_SCHEME(TSmallGridWhiteBoardPageScheme, TGridWhiteBoardPageScheme)  // the same, width 1
BOARD_PAGE_SCHEME_WITH_PEN(TBlackBoardPageScheme, TPageScheme, 0xFFFFFFFF)
BOARD_PAGE_SCHEME(TGridBlackBoardPageScheme, TBlackBoardPageScheme)
BOARD_PAGE_SCHEME(TBaseStandardPageScheme, TPageScheme)                  // ruled 48-px rows
BOARD_PAGE_SCHEME(TStandardYellowPageScheme, TBaseStandardPageScheme)
BOARD_PAGE_SCHEME(TStandardWhitePageScheme, TBaseStandardPageScheme)
BOARD_PAGE_SCHEME_WITH_PEN(TStandardGreenPageScheme, TBaseStandardPageScheme, 0xFFFFFF00)
BOARD_PAGE_SCHEME_WITH_PEN(TGreenBoardPageScheme, TPageScheme, 0xFFFFFF00)
BOARD_PAGE_SCHEME(TGridGreenBoardPageScheme, TGreenBoardPageScheme)
BOARD_PAGE_SCHEME(TMusicSheetPageScheme, TPageScheme)
BOARD_PAGE_SCHEME(TTianWordGridPageScheme, TPageScheme)
BOARD_PAGE_SCHEME(TCursivePageScheme, TPageScheme)
BOARD_PAGE_SCHEME(TFourSheetPageScheme, TPageScheme)
BOARD_PAGE_SCHEME(TBasePicturePageScheme, TPageScheme)                   // white, picture from a file
BOARD_PAGE_SCHEME_NAMED(TBaseballPageScheme, TBasePicturePageScheme)
BOARD_PAGE_SCHEME_NAMED(TBasketballPageScheme, TBasePicturePageScheme)
BOARD_PAGE_SCHEME_NAMED(TFootballPageScheme, TBasePicturePageScheme)
BOARD_PAGE_SCHEME_NAMED(THockeyPageScheme, TBasePicturePageScheme)
BOARD_PAGE_SCHEME_NAMED(TSoccerPageScheme, TBasePicturePageScheme)
BOARD_PAGE_SCHEME_NAMED(TCustomPageScheme, TPageScheme)                  // only the base step

#undef BOARD_PAGE_SCHEME
#undef BOARD_PAGE_SCHEME_WITH_PEN
#undef BOARD_PAGE_SCHEME_NAMED

// The registry of scheme classes. Index 0 (TDefaultPageScheme) is the fallback of a stored
// scheme name no registered class has.
class TPageSchemeClassList {
 public:
  // Appends the class unless it is listed already.
  void Register(const TPageSchemeClass& cls);
  int Count() const { return static_cast<int>(items_.size()); }
  // The class at the index; null outside the list.
  const TPageSchemeClass* GetItems(int index) const;
  // The index of the first class whose name equals the name ignoring case, -1 when none.
  int IndexOfName(std::string_view name) const;

 private:
  std::vector<const TPageSchemeClass*> items_;
};

// The one registry, made on first use with the twenty schemes in their fixed order:
// TDefaultPageScheme, TBlackBoardPageScheme, TGridWhiteBoardPageScheme, the yellow, white and
// green standard pages, the grid black board, the green board and its grid, the small grid,
// the music, tian-zi and cursive sheets, the five sports pictures and the four-line sheet, and
// TCustomPageScheme last. The intermediate classes are not registered.
TPageSchemeClassList& PageSchemeClassList();
// The module's start: makes the registry (the page properties reach it on their own).
void RegisterPageSchemes();

}  // namespace boardctrl
