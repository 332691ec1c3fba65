#include "boardctrl/model/design_data.h"

#include <exception>

#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/meta_class_list.h"
#include "platform/assert.h"
#include "platform/debug_output.h"

namespace boardctrl {

// --- TRuvoMetaXmlData

TRuvoMetaXmlData::TRuvoMetaXmlData() : picture_(std::make_unique<zorv::TZorvImageEx>()) {}
TRuvoMetaXmlData::~TRuvoMetaXmlData() = default;

void TRuvoMetaXmlData::ReadClassNames(platform::XmlNode node) {
  if (node) {
    ZORV_ASSERT(node.HasAttribute("MetaClassName"), "Assertion failure");
    MetaClass = GetMetaClassList().FindClass(node.ReadAttributeString("MetaClassName"));
    ZORV_ASSERT(node.HasAttribute("DesignClassName"), "Assertion failure");
    DesignClass = GetMetaClassList().FindClass(node.ReadAttributeString("DesignClassName"));
  }
  XmlNode = node;
}

bool TRuvoMetaXmlData::CreatesMeta() const {
  return MetaClass != nullptr && MetaClass != &TInsertNoneMeta::MetaClassInfo() && MetaClass->CanCreate();
}

// --- TRuvoDesignData

TRuvoDesignData::TRuvoDesignData(int penId)
    : formats_(std::make_unique<TRuvoFormats>()),
      creationPoints_(std::make_unique<TShapePointList>()),
      insertTemplate_(std::make_unique<TRuvoMetaXmlData>()),
      penId_(penId) {
  CurrentPenData = formats_->PenData1();
}

TRuvoDesignData::~TRuvoDesignData() = default;

TContainer* TRuvoDesignData::FindContByGUID(const std::string& guid) {
  return OnFindCont ? OnFindCont(this, guid) : nullptr;
}

TRuvoLinkPoint* TRuvoDesignData::FindLinkPointByGUID(const std::string& guid) {
  return OnFindLinkPoint ? OnFindLinkPoint(this, guid) : nullptr;
}

platform::TObject* TRuvoDesignData::GetCanvas() { return OnGetCanvas ? OnGetCanvas(this) : nullptr; }

bool TRuvoDesignData::ShiftHeld() const { return OnShiftHeld && OnShiftHeld(); }

int TRuvoDesignData::GetPenSlot() const {
  if (CurrentPenData == formats_->PenData1()) return 1;
  if (CurrentPenData == formats_->PenData2()) return 2;
  if (CurrentPenData == formats_->ShapePenData()) return 3;
  return 0;
}

// --- TRuvoDesignDataList

TRuvoDesignDataList::TRuvoDesignDataList(TPenStates& pens) : pens_(pens) {
  for (int id = 0; id < kFirstPens; ++id) AddItem(id);
}

TRuvoDesignDataList::~TRuvoDesignDataList() = default;

TRuvoDesignData& TRuvoDesignDataList::Current() {
  if (TRuvoDesignData* item = FindByPenId(currentPenId_)) return *item;
  return AddItem(currentPenId_);
}

TRuvoDesignData* TRuvoDesignDataList::FindByPenId(int penId) const {
  for (const auto& item : items_)
    if (item->PenId() == penId) return item.get();
  return nullptr;
}

TRuvoDesignData& TRuvoDesignDataList::GetItem(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "design data index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

void TRuvoDesignDataList::SetCurrent(int penId) {
  if (!FindByPenId(penId)) AddItem(penId);
  currentPenId_ = penId;
}

TRuvoDesignData& TRuvoDesignDataList::AddItem(int penId) {
  auto item = std::make_unique<TRuvoDesignData>(penId);
  item->pens_ = &pens_;
  // The item asks the list, so the canvas may set the list's events at any time.
  item->OnFindCont = [this](platform::TObject* sender, const std::string& guid) -> TContainer* {
    return OnFindCont ? OnFindCont(sender, guid) : nullptr;
  };
  item->OnFindLinkPoint = [this](platform::TObject* sender, const std::string& guid) -> TRuvoLinkPoint* {
    return OnFindLinkPoint ? OnFindLinkPoint(sender, guid) : nullptr;
  };
  item->OnGetCanvas = [this](platform::TObject* sender) -> platform::TObject* {
    return OnGetCanvas ? OnGetCanvas(sender) : nullptr;
  };
  item->OnShiftHeld = [this] { return OnShiftHeld && OnShiftHeld(); };
  items_.push_back(std::move(item));
  return *items_.back();
}

}  // namespace boardctrl
