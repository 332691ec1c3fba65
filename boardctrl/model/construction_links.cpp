#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/pen_states.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/float_compare.h"
#include "base/line_f.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The state of the propagation; the model runs on the main thread only.
bool passRunning = false;
int deferDepth = 0;
// Containers (by GUID: a failed load frees what it made) whose dependants wait for the end
// of the load, in the order they changed.
std::vector<std::string> pendingOwners;
std::unordered_set<std::string> pendingSet;

class PassScope {
 public:
  PassScope() { passRunning = true; }
  ~PassScope() { passRunning = false; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;
};

// The order in which the containers reached from the roots through OwnedConts are
// recalculated: a depth-first walk (iterative: a document may hold a chain of any length),
// each container once, listed after every container that reaches it, except through a
// cycle. A link back to a container on the walk's path (a cycle) is not followed. Roots are
// left out unless `withRoots` (a single root reached again through a cycle comes last); a group named as a dependant is recalculated but not walked
// through. Children are visited last first so that a tree comes out in the order of each
// OwnedConts list, depth first.
std::vector<TContainer*> DependencyOrder(TRuvoDesignData& designData,
                                         const std::vector<std::pair<TBaseMeta*, TContainer*>>& roots, bool withRoots) {
  enum class Mark { OnPath, Done };
  struct Frame {
    TBaseMeta* meta;
    TContainer* container;
    int next;  // the OwnedConts item to follow next, counting down
  };
  std::unordered_map<const void*, Mark> marks;
  std::vector<TContainer*> postOrder;
  std::vector<Frame> stack;
  bool rootReached = false;
  auto enter = [&](TBaseMeta* meta, TContainer* container) {
    if (container) marks[container] = Mark::OnPath;
    marks[meta] = Mark::OnPath;
    stack.push_back({meta, container, meta ? meta->OwnedConts()->Count() - 1 : -1});
  };
  for (const auto& [rootMeta, rootContainer] : roots) {
    if (marks.count(rootMeta) != 0 || (rootContainer && marks.count(rootContainer) != 0)) continue;
    enter(rootMeta, rootContainer);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < 0) {
        if (top.container) marks[top.container] = Mark::Done;
        if (top.meta) marks[top.meta] = Mark::Done;
        const bool isRoot = stack.size() == 1;
        if (top.container && (withRoots || !isRoot)) postOrder.push_back(top.container);
        stack.pop_back();
        continue;
      }
      const std::string& guid = top.meta->OwnedConts()->GetItem(top.next)->GUID;
      --top.next;
      TContainer* dependant = designData.FindContByGUID(guid);
      if (dependant && dependant == rootContainer && !withRoots) rootReached = true;
      if (!dependant || marks.count(dependant) != 0) continue;
      if (dependant->Meta() && marks.count(dependant->Meta()) != 0) continue;
      if (dependant->Meta()) {
        enter(dependant->Meta(), dependant);  // invalidates `top`
      } else {
        marks[dependant] = Mark::Done;
        postOrder.push_back(dependant);
      }
    }
  }
  std::vector<TContainer*> order(postOrder.rbegin(), postOrder.rend());
  // A change that comes back to its owner through a cycle recalculates that owner once more,
  // last, and goes no further.
  if (rootReached && roots.size() == 1 && roots.front().second) order.push_back(roots.front().second);
  return order;
}

void Recalculate(const std::vector<TContainer*>& order) {
  PassScope pass;
  for (TContainer* container : order) {
    container->ConstructionFlag = true;
    container->UpdateBounds();
  }
}

}  // namespace

TBaseMeta* FindOwnerMeta(const TBaseMeta& from, const std::string& guid, const TMetaClass& expected) {
  TRuvoDesignData* design = from.BoardDesignData();
  if (guid.empty() || !design) return nullptr;
  TContainer* container = design->FindContByGUID(guid);
  TBaseMeta* meta = container ? container->Meta() : nullptr;
  return meta && meta->MetaClass().InheritsFrom(expected) ? meta : nullptr;
}

TBaseMeta* FindOwnerMeta(const TBaseMeta& from, const std::string& guid, const TMetaClass& expected,
                         const TMetaClass& orExpected) {
  TRuvoDesignData* design = from.BoardDesignData();
  if (guid.empty() || !design) return nullptr;
  TContainer* container = design->FindContByGUID(guid);
  TBaseMeta* meta = container ? container->Meta() : nullptr;
  if (!meta) return nullptr;
  return meta->MetaClass().InheritsFrom(expected) || meta->MetaClass().InheritsFrom(orExpected) ? meta : nullptr;
}

void LoadOlderLinkNames(platform::XmlNode node, std::initializer_list<TOlderLinkName> names) {
  for (const TOlderLinkName& name : names)
    if (platform::XmlAttribute attribute = node.AttributeByName(name.Attribute))
      *name.Property = std::string(attribute.Value());
}

void RecalcDependants(TBaseMeta& owner) {
  if (passRunning || owner.OwnedConts()->Count() == 0) return;
  if (deferDepth > 0) {
    // Noted by GUID: the owner may be freed before the load ends (a load that fails).
    if (owner.Owner() && pendingSet.insert(owner.Owner()->Prop()->GUID).second)
      pendingOwners.push_back(owner.Owner()->Prop()->GUID);
    return;
  }
  // Its dependants lie on its board's page: off a board it has none to reach.
  if (TRuvoDesignData* design = owner.BoardDesignData())
    Recalculate(DependencyOrder(*design, {{&owner, owner.Owner()}}, false));
}

TDeferredRecalc::TDeferredRecalc() { ++deferDepth; }

TDeferredRecalc::~TDeferredRecalc() {
  if (--deferDepth > 0) return;
  pendingOwners.clear();
  pendingSet.clear();
}

void TDeferredRecalc::Flush(TBoardHost* board) {
  if (deferDepth != 1) return;
  std::vector<std::string> owners = std::move(pendingOwners);
  pendingOwners.clear();
  pendingSet.clear();
  if (!board) return;
  TRuvoDesignData& designData = board->Pens().Designs().Current();
  std::vector<std::pair<TBaseMeta*, TContainer*>> roots;
  for (const std::string& guid : owners)
    if (TContainer* container = designData.FindContByGUID(guid); container && container->Meta())
      roots.emplace_back(container->Meta(), container);
  // The owners themselves are recalculated too: one loaded before its own owner took that
  // owner's stored points.
  Recalculate(DependencyOrder(designData, roots, true));
}

bool TriangleVerticesAsDrawn(const TBaseMeta& triangle, std::array<gp::PointF, 3>& vertices) {
  const TShapePointList& points = *triangle.PaintPoints();
  if (points.Count() < 3) return false;
  const float angle = triangle.OwnerRadian();
  if (zorv::IsZeroSingle(angle)) {
    for (int i = 0; i < 3; ++i) vertices[static_cast<std::size_t>(i)] = points.GetPointAt(i);
    return true;
  }
  TShapePointList turned;
  turned.Assign(&points);
  turned.RotateAboutCenter(angle);
  for (int i = 0; i < 3; ++i) vertices[static_cast<std::size_t>(i)] = turned.GetPointAt(i);
  return true;
}

gp::PointF PointTowards(gp::PointF from, gp::PointF to, double distance) {
  return zorv::TZorvLineF(from, to).PointAtDistance(distance);
}

gp::PointF Midpoint(gp::PointF a, gp::PointF b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

bool CircleOf(const TBaseMeta& circle, gp::PointF& centre, float& radius) {
  const TShapePointList& points = *circle.PaintPoints();
  if (points.Count() < 2) return false;
  const gp::RectF bounds = points.GetBounds(-1);
  centre = {bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2};
  radius = bounds.Width / 2;
  return true;
}

}  // namespace boardctrl
