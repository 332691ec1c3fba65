#pragma once
// The fixture of the construction tests: the board harness with the documents of
// tests/fixtures loaded by name and containers found by their GUID.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/point_meta.h"
#include "boardctrl/model/triangle_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/base64.h"

namespace boardctrl::testing {

// One container of a page built by a test.
struct TContSpec {
  std::string Guid;
  std::string ClassName;
  std::vector<platform::gdiplus::PointF> Points;
  std::string Attributes;  // of the meta element, as XML text
  std::vector<std::pair<std::string, std::string>> Owned = {};  // dependants' GUIDs and modes
  float PenWidth = 1;
};

class ConstructionTest : public BoardTest {
 protected:
  // A page document holding the containers (points as 12-byte records).
  static std::string PageXml(std::initializer_list<TContSpec> specs) {
    std::string xml = "<TContainerList><Items>";
    for (const TContSpec& spec : specs) {
      std::string records;
      for (platform::gdiplus::PointF p : spec.Points) {
        const float xy[2] = {p.X, p.Y};
        const std::uint32_t time = 0;
        records.append(reinterpret_cast<const char*>(xy), sizeof xy);
        records.append(reinterpret_cast<const char*>(&time), sizeof time);
      }
      xml += "<TContainer><Prop GUID=\"" + spec.Guid + "\" MetaClassName=\"" + spec.ClassName + "\"/><Meta " +
             spec.Attributes + "><OwnedConts><Items>";
      for (const auto& [guid, mode] : spec.Owned)
        xml += "<TOwnedCont GUID=\"" + guid + "\" Mode=\"" + mode + "\"/>";
      xml += "</Items></OwnedConts><PaintPoints>" + platform::Base64Encode(records) + "</PaintPoints><PenEx Width=\"" +
             std::to_string(spec.PenWidth) + "\"/></Meta></TContainer>";
    }
    return xml + "</Items></TContainerList>";
  }

  // The fixture document loaded into the page (the current one when none is given).
  void LoadFixture(const std::string& name, TContainerList* page = nullptr) {
    std::ifstream in(std::string(CT_CONSTRUCTION_FIXTURES) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    LoadPageXml(page ? *page : Page(), text.str());
  }

  TContainer& Cont(const std::string& guid) {
    TContainer* container = Page().FindByGUID(guid);
    if (!container) throw std::runtime_error("no container " + guid);
    return *container;
  }
  template <class Meta>
  Meta& MetaOf(const std::string& guid) {
    auto* meta = dynamic_cast<Meta*>(Cont(guid).Meta());
    if (!meta) throw std::runtime_error("no meta of the expected class at " + guid);
    return *meta;
  }
  TBeelineMeta& Line(const std::string& guid) { return MetaOf<TBeelineMeta>(guid); }
  TPointMeta& Point(const std::string& guid) { return MetaOf<TPointMeta>(guid); }
  TCircleMeta& Circle(const std::string& guid) { return MetaOf<TCircleMeta>(guid); }

  // Centre and radius of a circle meta.
  static void ExpectCircle(const TCircleMeta& circle, platform::gdiplus::PointF centre, float radius,
                           float tolerance = 0.05f) {
    const platform::gdiplus::RectF box = circle.PaintPoints()->GetBounds(-1);
    EXPECT_NEAR(box.X + box.Width / 2, centre.X, tolerance);
    EXPECT_NEAR(box.Y + box.Height / 2, centre.Y, tolerance);
    EXPECT_NEAR(box.Width / 2, radius, tolerance);
    EXPECT_NEAR(box.Height / 2, radius, tolerance);
  }
};

}  // namespace boardctrl::testing
