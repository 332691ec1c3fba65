#pragma once
// A board document is a list of pages. A page (TRuvoPage) owns its containers in drawing
// order, a GUID, a free text and its page properties (background, grid, cover, spotlight), and
// keeps the view's offset and zoom, which are not stored.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/zoomer.h"

namespace boardctrl {

class TBoardHost;
class TRuvoPageList;

// TRuvoPage::Draw's layer flags (the first that is set chooses).
inline constexpr std::uint32_t kPageDrawUnselected = 0x0004;
inline constexpr std::uint32_t kPageDrawSelected = 0x0080;
inline constexpr std::uint32_t kPageDrawPerspective = 0x0100;
// With any of them: the containers a pen eraser erases (TContainer::IsPenStroke) are left out,
// so the page shows what lies under its strokes.
inline constexpr std::uint32_t kPageDrawUnderPenStrokes = 0x00010000;

class TRuvoPage : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoPage, zorv::TXmlPersistent)
 public:
  // A new GUID, no containers, default properties, the view at 0/0 and rate 100.
  TRuvoPage();
  ~TRuvoPage() override;
  void LoadFromXmlNode(platform::XmlNode node) override;

  TContainerList* Conts() const { return conts_.get(); }
  std::string GUID;
  TRuvoPageProp* Prop() const { return prop_.get(); }
  std::string TextData;  // kept with the page; the model gives it no meaning
  float ViewOffsetX = 0, ViewOffsetY = 0;
  TZoomer& Zoomer() { return zoomer_; }
  const TZoomer& Zoomer() const { return zoomer_; }
  // The board of the document whose page list holds the page, none off one.
  TBoardHost* Host() const;

  // Under the page lock, by the first of these flags: kPageDrawUnselected draws the containers
  // not selected, kPageDrawSelected the selected ones, kPageDrawPerspective those of the
  // see-through layer (with flags 1); without any of them every container, where one that
  // fails to draw is skipped. In the other branches a failure reaches the caller. Those before
  // `first` are left out (a paint over the page as it was drawn before the later ones came).
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags, std::uint8_t drawMode, int first = 0);
  // The union of the containers' hit-region bounds; (0, 0, 0, 0) for an empty page.
  platform::gdiplus::RectF GetContentBounds() const;
  platform::gdiplus::SizeF GetContentSize() const;

 private:
  std::recursive_mutex lock_;  // held while the containers are drawn
  std::unique_ptr<TRuvoPageProp> prop_;
  std::unique_ptr<TContainerList> conts_;
  TZoomer zoomer_;
  TRuvoPageList* list_ = nullptr;  // the page list that owns it
  friend class TRuvoPageList;
};

class TRuvoPageList : public zorv::TXmlObjectListOf<TRuvoPage> {
  ZORV_CLASS(TRuvoPageList, zorv::TXmlObjectListOf<TRuvoPage>)
 public:
  TRuvoPageList() = default;
  // The board showing the document of these pages (set by the document), none without one.
  TBoardHost* Host = nullptr;
  // A new page, appended.
  TRuvoPage* AddPage();
  // Fails the list's range assertion outside the list.
  TRuvoPage* GetPage(int index) const { return GetItems(index); }
  // Deletes every laser stroke, last page and last container first; the other containers keep
  // their order.
  void RemoveLaserStrokes();
  bool HasLaserStrokes() const;

 protected:
  // A page is read for the list's board: what its content makes as it is read (a media
  // frame) is made there.
  std::unique_ptr<zorv::TXmlPersistent> CreateItemFor(platform::XmlNode element) override;
  void ItemAdopted(zorv::TXmlPersistent& item) override;
  void ItemLetGo(zorv::TXmlPersistent& item) override;
};

}  // namespace boardctrl
