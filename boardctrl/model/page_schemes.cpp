#include "boardctrl/model/page_schemes.h"

#include <algorithm>
#include <filesystem>

#include "boardctrl/model/page_prop.h"
#include "platform/class_info.h"

namespace boardctrl {

namespace {

// The grid of the ruled and squared schemes: GridColor and GridLineWidth through their setters
// (the grid pen is rebuilt), the rest written directly.
void setGrid(TRuvoPageProp& prop, TGridStyleEnum style, std::int32_t width, std::int32_t height, std::int32_t lineWidth,
             platform::gdiplus::ARGB color) {
  prop.GridStyle = style;
  prop.GridWidth = width;
  prop.GridHeight = height;
  prop.SetGridLineWidth(lineWidth);
  prop.SetGridColor(color);
}

// The sheets for writing: a grey 36-px grid of the style on white, without a picture.
void applySheet(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                const std::string& extension, TGridStyleEnum style) {
  TPageScheme::ApplyTo(self, prop, folder, extension);
  setGrid(prop, style, 36, 36, 2, 0xFFC0C0C0);
  prop.PageColor = 0xFFFFFFFF;
  prop.SetPicture(nullptr);
}

}  // namespace

ZORV_PUBLISHED(TPageScheme)
ZORV_PUBLISHED(TDefaultPageScheme)
ZORV_PUBLISHED(TGridWhiteBoardPageScheme)
ZORV_PUBLISHED(TSmallGridWhiteBoardPageScheme)
ZORV_PUBLISHED(TBlackBoardPageScheme)
ZORV_PUBLISHED(TGridBlackBoardPageScheme)
ZORV_PUBLISHED(TBaseStandardPageScheme)
ZORV_PUBLISHED(TStandardYellowPageScheme)
ZORV_PUBLISHED(TStandardWhitePageScheme)
ZORV_PUBLISHED(TStandardGreenPageScheme)
ZORV_PUBLISHED(TGreenBoardPageScheme)
ZORV_PUBLISHED(TGridGreenBoardPageScheme)
ZORV_PUBLISHED(TMusicSheetPageScheme)
ZORV_PUBLISHED(TTianWordGridPageScheme)
ZORV_PUBLISHED(TCursivePageScheme)
ZORV_PUBLISHED(TFourSheetPageScheme)
ZORV_PUBLISHED(TBasePicturePageScheme)
ZORV_PUBLISHED(TBaseballPageScheme)
ZORV_PUBLISHED(TBasketballPageScheme)
ZORV_PUBLISHED(TFootballPageScheme)
ZORV_PUBLISHED(THockeyPageScheme)
ZORV_PUBLISHED(TSoccerPageScheme)
ZORV_PUBLISHED(TCustomPageScheme)

void TPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string&, const std::string&) {
  prop.SetScheme(self);
  prop.SetPicture(nullptr);
  prop.PicDrawStyle = pdsCenter;
}

void TDefaultPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                 const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.GridStyle = gseNone;
  prop.PageColor = 0xFFFFFFFF;
}

void TGridWhiteBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                        const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  setGrid(prop, gseLine, 36, 36, 2, 0xFFC0C0C0);
}

void TSmallGridWhiteBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop,
                                             const std::string& folder, const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.SetGridLineWidth(1);
}

void TBlackBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                    const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.GridStyle = gseNone;
  prop.PageColor = 0xFF000000;
}

void TGridBlackBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                        const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  setGrid(prop, gseLine, 36, 36, 2, 0xFFC0C0C0);
}

void TBaseStandardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                      const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.GridStyle = gseHorizontal;
  prop.GridWidth = 36;
  prop.GridHeight = 48;
  prop.SetGridLineWidth(2);
}

void TStandardYellowPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                        const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.SetGridColor(0xFF8A2BE2);
  prop.PageColor = 0xFFFFFF00;
}

void TStandardWhitePageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                       const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.SetGridColor(0xFFC0C0C0);
  prop.PageColor = 0xFFFFFFFF;
}

void TStandardGreenPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                       const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.SetGridColor(0xFFC0C0C0);
  prop.PageColor = 0xFF008000;
}

void TGreenBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                    const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.GridStyle = gseNone;
  prop.PageColor = 0xFF015B3F;
}

void TGridGreenBoardPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                        const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  setGrid(prop, gseLine, 36, 36, 2, 0xFFC0C0C0);
}

void TMusicSheetPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                    const std::string& extension) {
  applySheet(self, prop, folder, extension, gseMusicSheet);
}

void TTianWordGridPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                      const std::string& extension) {
  applySheet(self, prop, folder, extension, gseTianWordGrid);
}

void TCursivePageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                 const std::string& extension) {
  applySheet(self, prop, folder, extension, gseCursive);
}

void TFourSheetPageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                   const std::string& extension) {
  applySheet(self, prop, folder, extension, gseFourSheet);
}

void TBasePicturePageScheme::ApplyTo(const TPageSchemeClass& self, TRuvoPageProp& prop, const std::string& folder,
                                     const std::string& extension) {
  inherited::ApplyTo(self, prop, folder, extension);
  prop.GridStyle = gseNone;
  prop.PageColor = 0xFFFFFFFF;
  // Each picture scheme finds its own picture by its class name; a missing file leaves the
  // picture as the loader leaves it (empty).
  const std::filesystem::path file = std::filesystem::path(folder) / (self.ClassName() + extension);
  prop.Picture()->LoadFromFile(file.string());
  prop.PictureChanged();
}

void TPageSchemeClassList::Register(const TPageSchemeClass& cls) {
  if (std::find(items_.begin(), items_.end(), &cls) == items_.end()) items_.push_back(&cls);
}

const TPageSchemeClass* TPageSchemeClassList::GetItems(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int TPageSchemeClassList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameText(items_[static_cast<std::size_t>(i)]->ClassName(), name)) return i;
  return -1;
}

TPageSchemeClassList& PageSchemeClassList() {
  static TPageSchemeClassList list;
  static const bool filled = [] {
    list.Register(PageSchemeClassOf<TDefaultPageScheme>());
    list.Register(PageSchemeClassOf<TBlackBoardPageScheme>());
    list.Register(PageSchemeClassOf<TGridWhiteBoardPageScheme>());
    list.Register(PageSchemeClassOf<TStandardYellowPageScheme>());
    list.Register(PageSchemeClassOf<TStandardWhitePageScheme>());
    list.Register(PageSchemeClassOf<TStandardGreenPageScheme>());
    list.Register(PageSchemeClassOf<TGridBlackBoardPageScheme>());
    list.Register(PageSchemeClassOf<TGreenBoardPageScheme>());
    list.Register(PageSchemeClassOf<TGridGreenBoardPageScheme>());
    list.Register(PageSchemeClassOf<TSmallGridWhiteBoardPageScheme>());
    list.Register(PageSchemeClassOf<TMusicSheetPageScheme>());
    list.Register(PageSchemeClassOf<TTianWordGridPageScheme>());
    list.Register(PageSchemeClassOf<TCursivePageScheme>());
    list.Register(PageSchemeClassOf<TBaseballPageScheme>());
    list.Register(PageSchemeClassOf<TBasketballPageScheme>());
    list.Register(PageSchemeClassOf<TFootballPageScheme>());
    list.Register(PageSchemeClassOf<THockeyPageScheme>());
    list.Register(PageSchemeClassOf<TSoccerPageScheme>());
    list.Register(PageSchemeClassOf<TFourSheetPageScheme>());
    list.Register(PageSchemeClassOf<TCustomPageScheme>());
    return true;
  }();
  (void)filled;
  return list;
}

void RegisterPageSchemes() { PageSchemeClassList(); }

}  // namespace boardctrl
