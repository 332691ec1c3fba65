#include "boardctrl/document/cont_reundo.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/float_text.h"
#include "base/math_fn.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/integer_text.h"

namespace boardctrl {

ZORV_PUBLISHED(TContReUndo)
ZORV_PUBLISHED(TContReUndoOwning)
ZORV_PUBLISHED(TContReUndoAdd, prop("HideHandWriting", &Self::HideHandWriting))
ZORV_PUBLISHED(TContReUndoDelete, prop("Indexes", &Self::Indexes))
ZORV_PUBLISHED(TContReUndoNamed)
ZORV_PUBLISHED(TContReUndoOffset, prop("OffsetX", &Self::OffsetX), prop("OffsetY", &Self::OffsetY))
ZORV_PUBLISHED(TContReUndoRotate, prop("DiffRadian", &Self::DiffRadian))
ZORV_PUBLISHED(TContReUndoZoom, prop("ZoomedRate", &Self::ZoomedRate), prop("ZoomedRate2", &Self::ZoomedRate2))
ZORV_PUBLISHED(TContReUndoSingle)
ZORV_PUBLISHED(TContReUndoResize)
ZORV_PUBLISHED(TContReUndoLayer)
ZORV_PUBLISHED(TContReUndoRooted,
               prop("OwnsRootObject", &Self::OwnsRootObject, &Self::setOwnsRootRead),
               prop("RootContGUID", &Self::GetRootContGUID, &Self::SetRootContGUID),
               prop("SourceGUIDListText", &Self::SourceGUIDListText))
ZORV_PUBLISHED(TContReUndoGroup, prop("SourceIndexes", &Self::SourceIndexes))
ZORV_PUBLISHED(TContReUndoUngroup, prop("RootContIndex", &Self::RootContIndex))
ZORV_PUBLISHED(TContReUndoFlag, prop("SourceGUIDListText", &Self::SourceGUIDListText))
ZORV_PUBLISHED(TContReUndoLock)
ZORV_PUBLISHED(TContReUndoUnlock)
ZORV_PUBLISHED(TContReUndoPerspective)
ZORV_PUBLISHED(TContReUndoUnperspective)
ZORV_PUBLISHED(TContReUndoAlign, prop("NewRectList", &Self::NewRectList), prop("OldRectList", &Self::OldRectList))
ZORV_PUBLISHED(TContReUndoAll, prop("NewContList", &Self::NewContList), prop("OldContList", &Self::OldContList))

namespace gp = platform::gdiplus;

namespace {

bool inRange(int index, int count) { return index >= 0 && index < count; }

std::string floatText(float value) { return zorv::FloatToStr(static_cast<long double>(value)); }

// The tolerant parse; what is no number (the writer's "NAN" and "INF" among them) reads as
// not-a-number, which the record refuses when it acts, so the file still opens.
float readFloat(platform::XmlNode node, std::string_view name) {
  return static_cast<float>(
      zorv::TZorvMathfn::StrToFloatDef(node.ReadAttributeString(name), std::numeric_limits<long double>::quiet_NaN()));
}

void writePoint(platform::XmlNode node, gp::PointF point) {
  node.WriteAttribute("X", floatText(point.X));
  node.WriteAttribute("Y", floatText(point.Y));
}

gp::PointF readPoint(platform::XmlNode node) { return {readFloat(node, "X"), readFloat(node, "Y")}; }

// The GUIDs of a list text: one per line, blank lines skipped.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A string list's text: every line ends with a line break.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

int readIntegerText(platform::XmlNode node, std::string_view name) {
  platform::XmlNode child = node.NodeByName(name);
  const std::optional<std::int64_t> value = child ? platform::valInteger(child.ValueAsString(), 32) : std::nullopt;
  ZORV_ASSERT(value.has_value(), "layer record: a z-order is missing or no integer");
  return static_cast<int>(*value);
}

// The document's part after an edit: "frame", "rebind", "notify".
void frame(TRuvoGraphic& doc) { doc.Selection().UpdateFrame(TFrameRotation::Keep); }

void checkFinite(float value, const char* message) { ZORV_ASSERT(std::isfinite(value), message); }
void checkFinite(gp::PointF point, const char* message) {
  checkFinite(point.X, message);
  checkFinite(point.Y, message);
}

// The containers inside the container that taking the copy's state frees: the children of
// every group whose children differ from the copy's. TContainerList::Assign keeps the others
// by the same rule (SameGUIDs).
void collectReplaced(const TContainer& container, const TContainer& copy, TContSet& replaced) {
  const TContainerList& children = *container.ChildConts();
  const TContainerList& copied = *copy.ChildConts();
  if (!children.SameGUIDs(copied)) {
    for (int i = 0; i < children.Count(); ++i) AddWithChildren(replaced, children.GetCont(i));
    return;
  }
  for (int i = 0; i < children.Count(); ++i) collectReplaced(*children.GetCont(i), *copied.GetCont(i), replaced);
}

// Whether the container is in the list or in one of its groups.
bool holds(const TContainerList& list, const TContainer* container) {
  for (int i = 0; i < list.Count(); ++i) {
    const TContainer* item = list.GetCont(i);
    if (item == container || holds(*item->ChildConts(), container)) return true;
  }
  return false;
}

void checkOnPage(const TRuvoGraphic& doc, const TContainerList& conts) {
  for (int i = 0; i < conts.Count(); ++i)
    ZORV_ASSERT(holds(*doc.CurrentConts(), conts.GetCont(i)), "undo record: a container is not on the current page");
}

}  // namespace

// --- TContReUndo

TContReUndo::TContReUndo(TReUndoChain* chain)
    : TBaseReUndo(chain), conts_(std::make_unique<TContainerList>()), guidList_(std::make_unique<zorv::TStrObjList>()) {
  conts_->SetOwnsObjects(false);
}

TContReUndo::~TContReUndo() = default;

void TContReUndo::LoadFromXmlNode(platform::XmlNode node) {
  TBaseReUndo::LoadFromXmlNode(node);
  const std::string text = node.ReadAttributeString("DoTime");
  const std::optional<std::int64_t> value = text.empty() ? std::optional<std::int64_t>(0) : platform::valInteger(text, 32);
  if (value) DoTime = static_cast<std::uint32_t>(static_cast<std::int32_t>(*value));
}

void TContReUndo::SaveToXmlNode(platform::XmlNode node) {
  TBaseReUndo::SaveToXmlNode(node);
  node.WriteAttribute("DoTime", std::to_string(static_cast<std::int32_t>(DoTime)));
}

void TContReUndo::ForgetConts(const TContSet& freed) { UnnameConts(*conts_, freed); }

void TContReUndo::SaveObjectsGUID(platform::XmlNode node) const {
  platform::XmlNode guids = node.NodeNew("ObjectsGUID");
  for (int i = 0; i < conts_->Count(); ++i)
    guids.AddAttribute("GUID" + std::to_string(i + 1), conts_->GetCont(i)->Prop()->GUID);
}

void TContReUndo::LoadObjectsGUID(platform::XmlNode node) {
  guidList_->Clear();
  platform::XmlNode guids = node.NodeByName("ObjectsGUID");
  if (!guids) return;
  // GUID1 .. GUIDn for n the number of attributes, each the first attribute of that name: one
  // pass over the attributes (a name lookup per k would be quadratic).
  const std::size_t count = guids.AttributeCount();
  std::vector<std::optional<std::string_view>> byPosition(count + 1);
  for (platform::XmlAttribute attribute = guids.FirstAttribute(); attribute; attribute = attribute.Next()) {
    const std::string_view name = attribute.Name();
    if (name.size() < 5 || name.substr(0, 4) != "GUID" || name[4] == '0') continue;
    const std::optional<std::int64_t> k = platform::valInteger(name.substr(4), 32);
    if (!k || *k < 1 || static_cast<std::size_t>(*k) > count || std::to_string(*k) != name.substr(4)) continue;
    std::optional<std::string_view>& slot = byPosition[static_cast<std::size_t>(*k)];
    if (!slot) slot = attribute.Value();
  }
  for (std::size_t k = 1; k <= count; ++k)
    if (byPosition[k]) guidList_->Add(*byPosition[k]);
}

void TContReUndo::ResolveGUIDList(const TContainerList& list) {
  conts_->Clear();
  // A file may name a container twice; the record takes it once, or it would own it twice.
  std::unordered_set<const TContainer*> taken;
  for (int i = 0; i < guidList_->Count(); ++i)
    if (TContainer* found = list.FindByGUID(guidList_->Items(i)->StrValue()); found && taken.insert(found).second)
      NameCont(*conts_, found);
  guidList_->Clear();
}

// --- TContReUndoOwning

void TContReUndoOwning::HoldNamedConts(std::vector<std::unique_ptr<TContainer>> taken) {
  ZORV_ASSERT(taken.size() == static_cast<std::size_t>(conts_->Count()), "undo record: a container for every name");
  held_ = std::move(taken);
  holding_ = true;
}

std::vector<std::unique_ptr<TContainer>> TContReUndoOwning::TakeHeldConts() {
  ZORV_ASSERT(held_.size() == static_cast<std::size_t>(conts_->Count()), "undo record: a container for every name");
  holding_ = false;
  return std::move(held_);
}

void TContReUndoOwning::HoldCont(std::unique_ptr<TContainer> container) {
  ZORV_ASSERT(holding_, "undo record: holds containers only while they are off the page");
  NameCont(*conts_, container.get());
  held_.push_back(std::move(container));
}

void TContReUndoOwning::ForgetConts(const TContSet& freed) {
  if (!holding_) TContReUndo::ForgetConts(freed);
}

void TContReUndoOwning::CollectOwnedConts(TContainerList& list) {
  if (!OwnsObjects()) return;
  for (int i = 0; i < conts_->Count(); ++i) NameCont(list, conts_->GetCont(i));
}

void TContReUndoOwning::ResolveConts(TContainerList& list) {
  if (!OwnsObjects()) ResolveGUIDList(list);
}

void TContReUndoOwning::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndo::LoadFromXmlNode(node);
  conts_->Clear();
  held_.clear();
  const std::string owns = node.ReadAttributeString("OwnsObjects", "0");
  holding_ = owns != "0" && owns != "False" && !owns.empty();
  if (holding_) {
    TContainerList loaded;
    loaded.SetHost(Document().Host());
    if (platform::XmlNode list = node.NodeByName("TContainerList")) loaded.LoadFromXmlNode(list);
    while (loaded.Count() > 0) {
      TContainer* container = loaded.GetCont(0);
      loaded.Extract(container);
      HoldCont(std::unique_ptr<TContainer>(container));
    }
  } else {
    LoadObjectsGUID(node);
  }
}

void TContReUndoOwning::SaveToXmlNode(platform::XmlNode node) {
  TContReUndo::SaveToXmlNode(node);
  node.WriteAttribute("OwnsObjects", OwnsObjects() ? "-1" : "0");
  if (OwnsObjects())
    conts_->SaveToXmlNode(node.NodeNew("TContainerList"));
  else
    SaveObjectsGUID(node);
}

void TContReUndoOwning::CheckOnPage() const {
  const TContainerList& page = *Document().CurrentConts();
  for (int i = 0; i < conts_->Count(); ++i)
    ZORV_ASSERT(page.IndexOf(conts_->GetCont(i)) >= 0, "undo record: a container is not on the current page");
}

// --- TContReUndoAdd

TContReUndoAdd::TContReUndoAdd(TReUndoChain* chain) : TContReUndoOwning(chain) {
  HideHandWriting = Document().Pens().Designs().Current().HideHandWriting;
}

void TContReUndoAdd::Undo() {
  TRuvoGraphic& doc = Document();
  ZORV_ASSERT(!OwnsObjects(), "add record: the containers are already off the page");
  CheckOnPage();
  doc.ClearSelection();
  TContainerList& page = *doc.CurrentConts();
  std::vector<std::unique_ptr<TContainer>> taken(static_cast<std::size_t>(conts_->Count()));
  // Newest first: an eraser takes back its strokes before an earlier one in the record.
  for (int i = conts_->Count() - 1; i >= 0; --i) {
    TContainer* container = conts_->GetCont(i);
    TBaseMeta* meta = container->Meta();
    if (auto* pen = dynamic_cast<TBasePenEraserMeta*>(meta))
      doc.RestoreErased(*pen);
    else if (auto* rect = dynamic_cast<TRectangleEraserMeta*>(meta))
      doc.RestoreErased(*rect);
    else if (auto* polygon = dynamic_cast<TPolygonEraserMeta*>(meta))
      doc.RestoreErased(*polygon);
    page.Extract(container);
    taken[static_cast<std::size_t>(i)].reset(container);
  }
  HoldNamedConts(std::move(taken));
  RestoreSelsBefore();
  doc.DoChange(gcfContent);
}

void TContReUndoAdd::Redo() {
  TRuvoGraphic& doc = Document();
  ZORV_ASSERT(OwnsObjects(), "add record: the containers are already on the page");
  doc.ClearSelection();
  TContainerList& page = *doc.CurrentConts();
  std::vector<std::unique_ptr<TContainer>> held = TakeHeldConts();
  for (int i = 0; i < conts_->Count(); ++i) {
    TContainer* container = held[static_cast<std::size_t>(i)].release();
    page.Add(container);
    TBaseMeta* meta = container->Meta();
    if (auto* pen = dynamic_cast<TBasePenEraserMeta*>(meta))
      doc.EraseByPenStroke(*pen);
    else if (auto* rect = dynamic_cast<TRectangleEraserMeta*>(meta))
      doc.EraseByRect(*rect);
    else if (auto* polygon = dynamic_cast<TPolygonEraserMeta*>(meta))
      doc.EraseByPolygon(*polygon);
  }
  RestoreSelsAfter();
  doc.DoChange(gcfContent);
}

// --- TContReUndoDelete

TContReUndoDelete::TContReUndoDelete(TReUndoChain* chain)
    : TContReUndoOwning(chain), indexes_(std::make_unique<zorv::TIntObjList>()) {
  HoldNamedConts({});
}

TContReUndoDelete::~TContReUndoDelete() = default;

void TContReUndoDelete::AddTaken(std::unique_ptr<TContainer> container, int index) {
  HoldCont(std::move(container));
  indexes_->Add(std::make_unique<zorv::TIntObj>(index));
}

void TContReUndoDelete::Undo() {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(OwnsObjects(), "delete record: the containers are already on the page");
  ZORV_ASSERT(indexes_->Count() == conts_->Count(), "delete record: an index for every container");
  // Put back from the last to the first, each index must fit the page as it grows.
  for (int i = conts_->Count() - 1, count = page.Count(); i >= 0; --i, ++count)
    ZORV_ASSERT(indexes_->Items(i)->IntValue() >= 0 && indexes_->Items(i)->IntValue() <= count,
                "delete record: index outside the page");
  doc.ClearSelection();
  std::vector<std::unique_ptr<TContainer>> held = TakeHeldConts();
  for (int i = conts_->Count() - 1; i >= 0; --i) {
    TContainer* container = held[static_cast<std::size_t>(i)].release();
    page.Insert(indexes_->Items(i)->IntValue(), container);
    container->SetOwnedHidden(false);
  }
  RestoreSelsBefore();
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

void TContReUndoDelete::Redo() {
  TRuvoGraphic& doc = Document();
  ZORV_ASSERT(!OwnsObjects(), "delete record: the containers are already off the page");
  CheckOnPage();
  doc.ClearSelection();
  TContainerList& page = *doc.CurrentConts();
  std::vector<std::unique_ptr<TContainer>> taken(static_cast<std::size_t>(conts_->Count()));
  for (int i = 0; i < conts_->Count(); ++i) {
    TContainer* container = conts_->GetCont(i);
    container->SetOwnedHidden(true);
    page.Extract(container);
    taken[static_cast<std::size_t>(i)].reset(container);
  }
  HoldNamedConts(std::move(taken));
  RestoreSelsAfter();
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

// --- TContReUndoOffset

// A construction moves as the drag moved it: alone, and not beside other containers, which
// it stays built from.
void TContReUndoOffset::move(float dx, float dy) {
  const bool alone = conts_->Count() == 1;
  for (int i = 0; i < conts_->Count(); ++i) {
    TContainer* container = conts_->GetCont(i);
    if (alone || !container->IsConstruction()) container->Offset(dx, dy);
  }
}

void TContReUndoOffset::Undo() {
  TRuvoGraphic& doc = Document();
  checkFinite(gp::PointF{OffsetX, OffsetY}, "offset record: an offset is no number");
  checkOnPage(doc, *conts_);
  doc.ClearSelection();
  move(-OffsetX, -OffsetY);
  for (int i = 0; i < conts_->Count(); ++i)
    if (auto* line = dynamic_cast<TBaseLineMeta*>(conts_->GetCont(i)->Meta())) doc.BindLineEnds(*line, false);
  RestoreSelsBefore();
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

void TContReUndoOffset::Redo() {
  TRuvoGraphic& doc = Document();
  checkFinite(gp::PointF{OffsetX, OffsetY}, "offset record: an offset is no number");
  checkOnPage(doc, *conts_);
  doc.ClearSelection();
  move(OffsetX, OffsetY);
  RestoreSelsAfter();
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

void TContReUndoOffset::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndoNamed::LoadFromXmlNode(node);
  LoadObjectsGUID(node);
}

void TContReUndoOffset::SaveToXmlNode(platform::XmlNode node) {
  TContReUndoNamed::SaveToXmlNode(node);
  SaveObjectsGUID(node);
}

// --- TContReUndoRotate

std::unique_ptr<TContainerList> TContReUndoNamed::copies() const {
  auto list = std::make_unique<TContainerList>();
  for (int i = 0; i < conts_->Count(); ++i) list->Add(conts_->GetCont(i)->Clone());
  return list;
}

std::string TContReUndoNamed::state() const { return conts_->SaveToString(zorv::TBaseFlavour::Annotation); }

void TContReUndoNamed::KeepBefore(std::unique_ptr<TContainerList> before) {
  keptBefore_ = std::move(before);
  keptAfter_ = copies();
  leftState_ = state();
}

void TContReUndoNamed::keepLeftState() {
  if (keptBefore_ || keptAfter_) leftState_ = state();
}

void TContReUndoNamed::playKept(bool before, const std::function<void()>& compute) {
  // The copies are of the state this record left the containers in: an edit no record holds
  // (made without undo) would be overwritten, and a group given other children would free
  // the old ones, which selections and other records still name. The way is computed again.
  if ((keptBefore_ || keptAfter_) && state() != leftState_) {
    keptBefore_.reset();
    keptAfter_.reset();
  }
  // The first time the record goes one way the containers stand as the other way left them.
  std::unique_ptr<TContainerList>& current = before ? keptAfter_ : keptBefore_;
  if (!current) current = copies();
  std::unique_ptr<TContainerList>& kept = before ? keptBefore_ : keptAfter_;
  if (kept && kept->SameGUIDs(*conts_)) {
    // Same GUIDs in the same order: each container takes its copy's state in place.
    conts_->Assign(kept.get());
    return;
  }
  compute();
  kept = copies();
}

void TContReUndoRotate::rotate(float angle, bool before) {
  TRuvoGraphic& doc = Document();
  checkFinite(angle, "rotate record: the angle is no number");
  checkFinite(RotateCenter, "rotate record: the centre is no point");
  checkOnPage(doc, *conts_);
  doc.ClearSelection();
  playKept(before, [&] {
    for (int i = 0; i < conts_->Count(); ++i) {
      TContainer* container = conts_->GetCont(i);
      if (!container->IsConstruction()) container->Rotate(RotateCenter, angle);
    }
  });
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  frame(doc);
  doc.RebindLines(false);
  keepLeftState();
  doc.DoChange(gcfContent);
}

void TContReUndoRotate::Undo() { rotate(-DiffRadian, true); }
void TContReUndoRotate::Redo() { rotate(DiffRadian, false); }

void TContReUndoRotate::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndoNamed::LoadFromXmlNode(node);
  if (platform::XmlNode centre = node.NodeByName("RotateCenter")) RotateCenter = readPoint(centre);
  LoadObjectsGUID(node);
}

void TContReUndoRotate::SaveToXmlNode(platform::XmlNode node) {
  TContReUndoNamed::SaveToXmlNode(node);
  writePoint(node.NodeNew("RotateCenter"), RotateCenter);
  SaveObjectsGUID(node);
}

// --- TContReUndoZoom

TContReUndoZoom::TContReUndoZoom(TReUndoChain* chain)
    : TContReUndoNamed(chain),
      refLine1_(std::make_unique<zorv::TZorvLineF>()),
      refLine2_(std::make_unique<zorv::TZorvLineF>()) {}

TContReUndoZoom::~TContReUndoZoom() = default;

void TContReUndoZoom::zoom(float rate1, float rate2, bool before) {
  TRuvoGraphic& doc = Document();
  // A rate of 0 would scale by infinity on the way back.
  ZORV_ASSERT(std::isfinite(rate1) && std::isfinite(rate2) && rate1 != 0 && rate2 != 0,
              "zoom record: a rate is 0 or no number");
  for (const zorv::TZorvLineF* line : {refLine1_.get(), refLine2_.get()})
    for (gp::PointF point : {line->GetOriginPoint(), line->GetDirectionPoint()})
      checkFinite(point, "zoom record: a reference line is no line");
  checkOnPage(doc, *conts_);
  doc.ClearSelection();
  playKept(before, [&] {
    for (int i = 0; i < conts_->Count(); ++i) {
      TContainer* container = conts_->GetCont(i);
      if (!container->IsConstruction()) container->ZoomBy(refLine1_.get(), refLine2_.get(), rate1, rate2, false);
    }
  });
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  frame(doc);
  doc.RebindLines(false);
  keepLeftState();
  doc.DoChange(gcfContent);
}

void TContReUndoZoom::Undo() {
  ZORV_ASSERT(ZoomedRate != 0 && ZoomedRate2 != 0, "zoom record: a rate is 0");
  zoom(1 / ZoomedRate, 1 / ZoomedRate2, true);
}

void TContReUndoZoom::Redo() { zoom(ZoomedRate, ZoomedRate2, false); }

void TContReUndoZoom::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndoNamed::LoadFromXmlNode(node);
  const auto readLine = [&](std::string_view name, zorv::TZorvLineF& line) {
    platform::XmlNode element = node.NodeByName(name);
    if (!element) return;
    line.SetPointsF(readPoint(element), {readFloat(element, "X2"), readFloat(element, "Y2")});
  };
  readLine("RefLine1", *refLine1_);
  readLine("RefLine2", *refLine2_);
  LoadObjectsGUID(node);
}

void TContReUndoZoom::SaveToXmlNode(platform::XmlNode node) {
  TContReUndoNamed::SaveToXmlNode(node);
  const auto writeLine = [&](std::string_view name, const zorv::TZorvLineF& line) {
    platform::XmlNode element = node.NodeNew(name);
    writePoint(element, line.GetOriginPoint());
    element.WriteAttribute("X2", floatText(line.GetDirectionPoint().X));
    element.WriteAttribute("Y2", floatText(line.GetDirectionPoint().Y));
  };
  writeLine("RefLine1", *refLine1_);
  writeLine("RefLine2", *refLine2_);
  SaveObjectsGUID(node);
}

// --- TContReUndoSingle

void TContReUndoSingle::ResolveConts(TContainerList& list) {
  cont_ = guidList_->Count() > 0 ? list.FindByGUID(guidList_->Items(0)->StrValue()) : nullptr;
  guidList_->Clear();
}

void TContReUndoSingle::ForgetConts(const TContSet& freed) {
  TContReUndo::ForgetConts(freed);
  if (freed.count(cont_) > 0) cont_ = nullptr;
}

void TContReUndoSingle::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndo::LoadFromXmlNode(node);
  guidList_->Clear();
  cont_ = nullptr;
  if (node.HasAttribute("ObjectsGUID")) guidList_->Add(std::string_view(node.ReadAttributeString("ObjectsGUID")));
}

void TContReUndoSingle::SaveToXmlNode(platform::XmlNode node) {
  TContReUndo::SaveToXmlNode(node);
  const std::string guid = cont_ ? cont_->Prop()->GUID
                                 : (guidList_->Count() > 0 ? guidList_->Items(0)->StrValue() : std::string());
  node.WriteAttribute("ObjectsGUID", guid);
}

// --- TContReUndoResize

void TContReUndoResize::resize(gp::PointF size, bool before) {
  TRuvoGraphic& doc = Document();
  ZORV_ASSERT(cont_ != nullptr && holds(*doc.CurrentConts(), cont_),
              "resize record: the container is not on the current page");
  checkFinite(size, "resize record: a size is no number");
  doc.ClearSelection();
  // Each setter twice: the second pass settles what the first one's rounding left.
  cont_->SetWidth(size.X);
  cont_->SetWidth(size.X);
  cont_->SetHeight(size.Y);
  cont_->SetHeight(size.Y);
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

void TContReUndoResize::Undo() { resize(OldSize, true); }
void TContReUndoResize::Redo() { resize(NewSize, false); }

void TContReUndoResize::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndoSingle::LoadFromXmlNode(node);
  platform::XmlNode oldSize = node.NodeByName("xaOldSize");
  platform::XmlNode newSize = node.NodeByName("NewSize");
  ZORV_ASSERT(oldSize && newSize, "resize record without its sizes");
  OldSize = readPoint(oldSize);
  NewSize = readPoint(newSize);
}

void TContReUndoResize::SaveToXmlNode(platform::XmlNode node) {
  TContReUndoSingle::SaveToXmlNode(node);
  writePoint(node.NodeNew("xaOldSize"), OldSize);
  writePoint(node.NodeNew("NewSize"), NewSize);
}

// --- TContReUndoLayer

void TContReUndoLayer::move(int from, int to, bool before) {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(inRange(from, page.Count()) && inRange(to, page.Count()), "layer record: z-order outside the page");
  page.Move(from, to);
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.DoChange(gcfContent);
}

void TContReUndoLayer::Undo() { move(NewZOrder, OldZOrder, true); }
void TContReUndoLayer::Redo() { move(OldZOrder, NewZOrder, false); }

void TContReUndoLayer::LoadFromXmlNode(platform::XmlNode node) {
  TContReUndoSingle::LoadFromXmlNode(node);
  OldZOrder = readIntegerText(node, "OldZOrder");
  NewZOrder = readIntegerText(node, "NewZOrder");
}

void TContReUndoLayer::SaveToXmlNode(platform::XmlNode node) {
  TContReUndoSingle::SaveToXmlNode(node);
  node.NodeNew("OldZOrder").SetValueAsString(std::to_string(OldZOrder));
  node.NodeNew("NewZOrder").SetValueAsString(std::to_string(NewZOrder));
}

// --- TContReUndoRooted

void TContReUndoRooted::SetRoot(TContainer* root) {
  ZORV_ASSERT(!held_ || held_.get() != root, "group record: its held group named as on the page");
  held_.reset();
  root_ = root;
}

void TContReUndoRooted::HoldRoot(std::unique_ptr<TContainer> root) {
  root_ = root.get();
  held_ = std::move(root);
}

std::unique_ptr<TContainer> TContReUndoRooted::TakeRoot() { return std::move(held_); }

std::string TContReUndoRooted::GetRootContGUID() const { return root_ ? root_->Prop()->GUID : rootContGUID_; }

std::vector<std::string> TContReUndoRooted::SourceGUIDs() const { return splitLines(SourceGUIDListText); }

void TContReUndoRooted::SetSourceGUIDs(const std::vector<std::string>& guids) { SourceGUIDListText = joinLines(guids); }

void TContReUndoRooted::CollectOwnedConts(TContainerList& list) {
  if (held_) NameCont(list, held_.get());
}

void TContReUndoRooted::ResolveConts(TContainerList& list) {
  // No GUID: the record had lost its group (freed with another record) when it was saved.
  if (held_ || rootContGUID_.empty()) return;
  TContainer* found = list.FindByGUID(rootContGUID_);
  ZORV_ASSERT(found != nullptr, "group record: its group is not in the document");
  root_ = found;
  rootContGUID_.clear();
}

void TContReUndoRooted::ForgetConts(const TContSet& freed) {
  TContReUndo::ForgetConts(freed);
  if (!held_ && freed.count(root_) > 0) root_ = nullptr;
}

void TContReUndoRooted::LoadFromXmlNode(platform::XmlNode node) {
  held_.reset();
  root_ = nullptr;
  ownsRootRead_ = false;
  TContReUndo::LoadFromXmlNode(node);
  if (!ownsRootRead_) return;
  platform::XmlNode group = node.NodeByName("GroupCont");
  ZORV_ASSERT(group, "group record owning its group without a GroupCont element");
  auto root = std::make_unique<TContainer>();
  root->SetBoard(Document().Host());
  root->LoadFromXmlNode(group);
  root->EnsureBounds();
  HoldRoot(std::move(root));
}

void TContReUndoRooted::SaveToXmlNode(platform::XmlNode node) {
  TContReUndo::SaveToXmlNode(node);
  if (held_) held_->SaveToXmlNode(node.NodeNew("GroupCont"));
}

TContainer* TContReUndoRooted::TopLevel(const std::string& guid) const {
  TContainerList& page = *Document().CurrentConts();
  const int index = page.IndexOfGUID(guid);
  ZORV_ASSERT(index >= 0, "group record: a container is not on the current page");
  return page.GetCont(index);
}

// --- TContReUndoGroup

TContReUndoGroup::TContReUndoGroup(TReUndoChain* chain)
    : TContReUndoRooted(chain), sourceIndexes_(std::make_unique<zorv::TIntObjList>()) {}

TContReUndoGroup::~TContReUndoGroup() = default;

void TContReUndoGroup::Undo() {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(!OwnsRootObject() && root_ != nullptr && page.IndexOf(root_) >= 0,
              "group record: the group is not on the current page");
  TContainerList& children = *root_->ChildConts();
  ZORV_ASSERT(sourceIndexes_->Count() == children.Count(), "group record: an index for every grouped container");
  for (int i = 0, count = page.Count() - 1; i < children.Count(); ++i, ++count)
    ZORV_ASSERT(sourceIndexes_->Items(i)->IntValue() >= 0 && sourceIndexes_->Items(i)->IntValue() <= count,
                "group record: index outside the page");
  doc.ClearSelection();
  std::vector<TContainer*> moved;
  while (children.Count() > 0) moved.push_back(static_cast<TContainer*>(children.Extract(children.GetCont(0))));
  page.Extract(root_);
  HoldRoot(std::unique_ptr<TContainer>(root_));
  TSelectContList& selection = doc.Selection();
  for (std::size_t i = 0; i < moved.size(); ++i) {
    page.Insert(sourceIndexes_->Items(static_cast<int>(i))->IntValue(), moved[i]);
    selection.AddCont(moved[i]);
  }
  RestoreSelsBefore();
  frame(doc);
  doc.DoChange(gcfContent | gcfSelection);
}

void TContReUndoGroup::Redo() {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(OwnsRootObject(), "group record: the group is already on the page");
  ZORV_ASSERT(sourceIndexes_->Count() >= 2, "group record: fewer than two grouped containers");
  const std::vector<std::string> guids = SourceGUIDs();
  std::set<TContainer*> sources;
  for (const std::string& guid : guids) sources.insert(TopLevel(guid));
  ZORV_ASSERT(sources.size() == guids.size(), "group record: a container is listed twice");
  doc.ClearSelection();
  page.Add(TakeRoot());
  for (const std::string& guid : guids) {
    TContainer* container = TopLevel(guid);
    page.Extract(container);
    root_->ChildConts()->Add(container);
  }
  root_->UpdateBounds();
  RestoreSelsAfter();
  frame(doc);
  doc.DoChange(gcfContent);
}

// --- TContReUndoUngroup

void TContReUndoUngroup::Undo() {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(OwnsRootObject(), "ungroup record: no group to put back");
  const std::vector<std::string> guids = SourceGUIDs();
  std::set<TContainer*> children;
  for (const std::string& guid : guids) children.insert(TopLevel(guid));
  ZORV_ASSERT(children.size() == guids.size(), "ungroup record: a container is listed twice");
  ZORV_ASSERT(RootContIndex >= 0 && RootContIndex <= page.Count() - static_cast<int>(guids.size()),
              "ungroup record: index outside the page");
  doc.ClearSelection();
  for (const std::string& guid : guids) {
    TContainer* child = TopLevel(guid);
    page.Extract(child);
    root_->ChildConts()->Add(child);
  }
  page.Insert(RootContIndex, TakeRoot());
  root_->UpdateBounds();
  RestoreSelsBefore();
  frame(doc);
  doc.DoChange(gcfContent);
}

void TContReUndoUngroup::Redo() {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  ZORV_ASSERT(!OwnsRootObject(), "ungroup record: the group is already off the page");
  TContainer* root = root_ ? root_ : page.FindByGUID(rootContGUID_);
  ZORV_ASSERT(root != nullptr && page.IndexOf(root) >= 0, "ungroup record: the group is not on the current page");
  doc.ClearSelection();
  page.Extract(root);
  HoldRoot(std::unique_ptr<TContainer>(root));
  TContainerList& children = *root->ChildConts();
  TSelectContList& selection = doc.Selection();
  while (children.Count() > 0) {
    auto* child = static_cast<TContainer*>(children.Extract(children.GetCont(0)));
    page.Add(child);
    selection.AddCont(child);
  }
  RestoreSelsAfter();
  frame(doc);
  doc.DoChange(gcfContent | gcfSelection);
}

// --- TContReUndoFlag

std::vector<std::string> TContReUndoFlag::SourceGUIDs() const { return splitLines(SourceGUIDListText); }

void TContReUndoFlag::SetSourceGUIDs(const std::vector<std::string>& guids) { SourceGUIDListText = joinLines(guids); }

void TContReUndoFlag::SetFlag(bool TContainerProp::*flag, bool value, bool before) {
  TRuvoGraphic& doc = Document();
  const TContainerList& page = *doc.CurrentConts();
  std::vector<TContainer*> found;
  for (const std::string& guid : SourceGUIDs()) {
    TContainer* container = page.FindByGUID(guid);
    ZORV_ASSERT(container != nullptr, "undo record: a container is not on the current page");
    found.push_back(container);
  }
  for (TContainer* container : found) container->Prop()->*flag = value;
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  frame(doc);
  doc.DoChange(gcfContent);
}

// --- TContReUndoAlign

TContReUndoAlign::TContReUndoAlign(TReUndoChain* chain)
    : TContReUndo(chain),
      oldRects_(std::make_unique<zorv::TZorvRectFList>()),
      newRects_(std::make_unique<zorv::TZorvRectFList>()) {}

TContReUndoAlign::~TContReUndoAlign() = default;

void TContReUndoAlign::apply(const zorv::TZorvRectFList& rects, bool before) {
  TRuvoGraphic& doc = Document();
  const TContainerList& page = *doc.CurrentConts();
  std::vector<TContainer*> found;
  for (int i = 0; i < rects.Count(); ++i) {
    TContainer* container = page.FindByGUID(rects[i]->GetTagStr());
    ZORV_ASSERT(container != nullptr, "align record: a container is not on the current page");
    const gp::RectF r = rects[i]->GetRectF();
    ZORV_ASSERT(std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height),
                "align record: a rectangle is no number");
    found.push_back(container);
  }
  for (int i = 0; i < rects.Count(); ++i) {
    TContainer* container = found[static_cast<std::size_t>(i)];
    container->SetLeft(rects[i]->GetX());
    container->SetTop(rects[i]->GetY());
    container->SetWidth(rects[i]->GetWidth());
    container->SetHeight(rects[i]->GetHeight());
  }
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  frame(doc);
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

void TContReUndoAlign::Undo() { apply(*oldRects_, true); }
void TContReUndoAlign::Redo() { apply(*newRects_, false); }

// --- TContReUndoAll

TContReUndoAll::TContReUndoAll(TReUndoChain* chain)
    : TContReUndo(chain), oldConts_(std::make_unique<TContainerList>()), newConts_(std::make_unique<TContainerList>()) {}

TContReUndoAll::~TContReUndoAll() = default;

// The top-level container of the copy's GUID (Undo), or any container of it, groups searched
// (Redo).
void TContReUndoAll::Undo() { apply(*oldConts_, false, true); }
void TContReUndoAll::Redo() { apply(*newConts_, true, false); }

namespace {

TContainer* findCopied(const TContainerList& list, const std::string& guid, bool inGroups) {
  if (inGroups) return list.FindByGUID(guid);
  const int index = list.IndexOfGUID(guid);
  return index < 0 ? nullptr : list.GetCont(index);
}

}  // namespace

void TContReUndoAll::apply(const TContainerList& copies, bool inGroups, bool before) {
  TRuvoGraphic& doc = Document();
  TContainerList& page = *doc.CurrentConts();
  bool reshapes = false;
  for (int i = 0; i < copies.Count(); ++i) {
    const TContainer& copy = *copies.GetCont(i);
    const TContainer* container = findCopied(page, copy.Prop()->GUID, inGroups);
    ZORV_ASSERT(container != nullptr, "undo record: a container is not on the current page");
    TContSet replaced;
    collectReplaced(*container, copy, replaced);
    reshapes = reshapes || !replaced.empty();
  }
  if (reshapes) {
    // A copy that gives a group other children frees the old ones, which a later copy may
    // name: the record is first played on a copy of the page, so it fails before changing
    // anything.
    TContainerList trial;
    trial.Assign(&page);
    for (int i = 0; i < copies.Count(); ++i) {
      const TContainer& copy = *copies.GetCont(i);
      TContainer* container = findCopied(trial, copy.Prop()->GUID, inGroups);
      ZORV_ASSERT(container != nullptr, "undo record: a container is replaced by an earlier copy of the record");
      container->Assign(&copy);
    }
  }
  for (int i = 0; i < copies.Count(); ++i) {
    // Found again after each copy: a group given other children frees its old ones.
    const TContainer& copy = *copies.GetCont(i);
    TContainer* container = findCopied(page, copy.Prop()->GUID, inGroups);
    ZORV_ASSERT(container != nullptr, "undo record: a container is replaced by an earlier copy of the record");
    TContSet replaced;
    collectReplaced(*container, copy, replaced);
    if (!replaced.empty()) Chain()->ForgetConts(replaced);
    container->Assign(&copy);
  }
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  frame(doc);
  doc.RebindLines(false);
  doc.DoChange(gcfContent);
}

}  // namespace boardctrl
