#include "boardctrl/canvas/paste_objects.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/float_compare.h"
#include "base/str_fn.h"
#include "boardctrl/model/container.h"
#include "platform/xml.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// A page link names a page of the document, which a paste does not bring.
constexpr std::string_view kPageLinkAttribute = "UrlValueGotoPageGUID";

void renewIn(platform::XmlNode element, std::map<std::string, std::string, std::less<>>& renewed) {
  // Names first: writing an attribute while walking them would disturb the walk.
  std::vector<std::string> names;
  for (platform::XmlAttribute a = element.FirstAttribute(); a; a = a.Next())
    if (a.Name().find("GUID") != std::string_view::npos && a.Name() != kPageLinkAttribute && !a.Value().empty())
      names.emplace_back(a.Name());
  for (const std::string& name : names) {
    const std::string old = element.ReadAttributeString(name);
    auto it = renewed.find(old);
    if (it == renewed.end()) it = renewed.emplace(old, zorv::TZorvStrfn::NewGUIDText()).first;
    element.WriteAttribute(name, it->second);
  }
  for (platform::XmlNode child = element.FirstElement(); child; child = child.NextSiblingElement())
    renewIn(child, renewed);
}

}  // namespace

gp::PointF CascadePastePoint(gp::PointF viewCentre, int pasteCount, int gridWidth, int gridHeight) {
  return {viewCentre.X + static_cast<float>(pasteCount) * static_cast<float>(gridWidth),
          viewCentre.Y + static_cast<float>(pasteCount) * static_cast<float>(gridHeight)};
}

std::optional<gp::PointF> PasteOffset(gp::PointF target, const gp::RectF& bounds) {
  const double dx = double(target.X) - bounds.X - double(bounds.Width) / 2;
  const double dy = double(target.Y) - bounds.Y - double(bounds.Height) / 2;
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > 1e9 || std::abs(dy) > 1e9) return std::nullopt;
  return gp::PointF{static_cast<float>(zorv::RoundHalfEven(dx)), static_cast<float>(zorv::RoundHalfEven(dy))};
}

void RenewGUIDs(TContainerList& list) {
  platform::XmlDocument document;
  platform::XmlNode root = document.CreateRoot("Root");
  list.SaveToXmlNode(root);
  std::map<std::string, std::string, std::less<>> renewed;
  renewIn(root, renewed);
  list.LoadFromXmlNode(root);
}

}  // namespace boardctrl
