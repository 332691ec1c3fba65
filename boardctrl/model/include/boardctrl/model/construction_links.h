#pragma once
// Construction links: a construction (a straight line, point or circle built from other
// metas) names its owners by container GUID and finds them again at every recalculation; the
// owners list their dependants in their OwnedConts. Links come from documents and the
// clipboard, so they may be missing, name a meta of another class, fan out and meet again,
// or run in a cycle.
//
// A change of an owner recalculates each container that depends on it, directly or through
// other constructions, exactly once and after all of its owners that the change reaches
// (a depth-first walk over the links, each link followed once). A construction reached again
// through a cycle is not followed again; the owner that started the change, when a cycle
// leads back to it, is recalculated once more at the end and the change stops there. While a page is loaded (TDeferredRecalc) the changes are gathered and recalculated
// in one such pass at the end, so loading costs time in proportion to the links, not to
// their paths. Main thread only, like the rest of the model.

#include <array>
#include <string>
#include <string_view>

#include "platform/gdiplus/types.h"
#include "platform/xml.h"

namespace boardctrl {

class TBaseMeta;
class TBoardHost;
class TContainer;
class TMetaClass;

// The meta of the container that the GUID names on the current page of the board `from`
// lies on (its design data's FindContByGUID), when it is of the
// class or one descended from it; null for an empty GUID, `from` off a board, no container, a
// container without meta or a meta of another class.
TBaseMeta* FindOwnerMeta(const TBaseMeta& from, const std::string& guid, const TMetaClass& expected);
// The same for metas of either class.
TBaseMeta* FindOwnerMeta(const TBaseMeta& from, const std::string& guid, const TMetaClass& expected,
                         const TMetaClass& orExpected);

// An older attribute name of a link and the property it now loads into.
struct TOlderLinkName {
  std::string_view Attribute;
  std::string* Property;
};
// Older documents name the links differently: each older attribute present on the element
// overwrites its property (so it wins over a new name in the same element).
void LoadOlderLinkNames(platform::XmlNode node, std::initializer_list<TOlderLinkName> names);

// Recalculates the dependants of the meta (TBaseMeta::RecalcOwned): at once, or at the end
// of the page load in progress. Nothing while a recalculation pass runs, since the pass
// reaches every dependant itself.
void RecalcDependants(TBaseMeta& owner);

// While one lives (nested scopes count once), owners changed by loading are only noted;
// Flush at the end of the outermost scope recalculates their dependants. A scope left by an
// exception drops what it noted.
class TDeferredRecalc {
 public:
  TDeferredRecalc();
  ~TDeferredRecalc();
  TDeferredRecalc(const TDeferredRecalc&) = delete;
  TDeferredRecalc& operator=(const TDeferredRecalc&) = delete;
  // The owners are found on the page the board shows (none: off a board, nothing to find).
  void Flush(TBoardHost* board);
};

// The three vertices of a triangle meta as the page shows them: turned by its container
// about the centre of their bounds. False when the meta has fewer than three points.
bool TriangleVerticesAsDrawn(const TBaseMeta& triangle, std::array<platform::gdiplus::PointF, 3>& vertices);

// The point at the distance from `from` towards `to` (beyond `to` when farther; `from` itself
// when the two coincide), and the middle of two points: the steps every rule is made of.
platform::gdiplus::PointF PointTowards(platform::gdiplus::PointF from, platform::gdiplus::PointF to, double distance);
platform::gdiplus::PointF Midpoint(platform::gdiplus::PointF a, platform::gdiplus::PointF b);

// The centre and radius of a circle meta: the centre and half the width of the bounds of its
// paint points. False when it has fewer than two.
bool CircleOf(const TBaseMeta& circle, platform::gdiplus::PointF& centre, float& radius);

}  // namespace boardctrl
