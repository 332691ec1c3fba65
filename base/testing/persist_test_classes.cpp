#include "base/testing/persist_test_classes.h"

namespace persisttest {

ZORV_PUBLISHED(TTestBrush, prop("SolidColor", &Self::SolidColor), prop("Hatched", &Self::Hatched))

ZORV_PUBLISHED(TTestStroke,
               prop("PenColor", &Self::PenColor),
               prop("PenType", &Self::PenType),
               prop("PenWidth", &Self::PenWidth),
               prop("Visible", &Self::Visible),
               prop("Caption", &Self::Caption),
               prop("Styles", &Self::Styles),
               prop("Stamp", &Self::Stamp),
               prop("Ratio", &Self::Ratio),
               prop("HotKey", &Self::HotKey),
               prop("GUID", &Self::GetGUID),
               prop("Brush", &Self::Brush))

ZORV_PUBLISHED(TTestArrowStroke, prop("HeadSize", &Self::HeadSize))
ZORV_PUBLISHED(TTestOtherStroke, prop("PenColor", &Self::PenColor))
ZORV_PUBLISHED(TTestMargins, prop("Left", &Self::Left), prop("Top", &Self::Top))

void TTestPage::SetBackground(const TTestBrush* brush) {
  if (!brush) {
    background_.reset();
    return;
  }
  if (!background_) background_ = std::make_unique<TTestBrush>();
  background_->Assign(brush);
}

ZORV_PUBLISHED(TTestPage,
               prop("Title", &Self::Title),
               prop("Margins", &Self::Margins),
               prop("Background", &Self::Background, &Self::SetBackground))

ZORV_PUBLISHED(TTestAbstract)
ZORV_PUBLISHED(TTestStrokeList, prop("SelectedIndex", &Self::SelectedIndex))
ZORV_PUBLISHED(TTestShape, prop("Name", &Self::Name))
ZORV_PUBLISHED(TTestCircle, prop("Radius", &Self::Radius))
ZORV_PUBLISHED(TTestSquare, prop("Side", &Self::Side), prop("Fill", &Self::Fill))
ZORV_PUBLISHED(TTestShapeList)
ZORV_PUBLISHED(TTestBareList)

std::unique_ptr<zorv::TXmlPersistent> TTestShapeList::CreateItemFor(platform::XmlNode element) {
  const platform::TClassInfo* cls = platform::FindClass(element.Name());
  ZORV_ASSERT(cls && cls->InheritsFrom(TTestShape::ClassInfo()) && cls->CanCreate(), "not a shape class");
  return std::unique_ptr<zorv::TXmlPersistent>(static_cast<zorv::TXmlPersistent*>(cls->Create().release()));
}

}  // namespace persisttest
