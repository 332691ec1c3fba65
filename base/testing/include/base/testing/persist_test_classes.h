#pragma once
// Persistent classes shaped like the programs' own (a stroke with its pen colour, type,
// width, brush; lists of strokes and of shapes of several classes), for the persistence tests.

#include <cstdint>
#include <memory>
#include <string>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace persisttest {

ZORV_ENUM(TPenType, ptNormal, ptHighlight, ptEraser)
ZORV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)

class TTestBrush : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestBrush, zorv::TXmlPersistent)
 public:
  std::uint32_t SolidColor = 0xFF000000;
  bool Hatched = false;
};

class TTestStroke : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestStroke, zorv::TXmlPersistent)
 public:
  std::uint32_t PenColor = 0xFFFF0000;  // ARGB, opaque red
  TPenType PenType = ptNormal;
  float PenWidth = 3;
  bool Visible = true;
  std::string Caption = "default";
  platform::TSet<TFontStyle> Styles{fsBold};
  std::int64_t Stamp = 0;
  double Ratio = 0.5;
  char16_t HotKey = u'A';
  const std::string& GetGUID() const { return guid_; }
  TTestBrush* Brush() const { return brush_.get(); }

 private:
  std::string guid_ = "{00000000-0000-0000-0000-000000000001}";
  std::unique_ptr<TTestBrush> brush_ = std::make_unique<TTestBrush>();
};

// A descendant with one more property.
class TTestArrowStroke : public TTestStroke {
  ZORV_CLASS(TTestArrowStroke, TTestStroke)
 public:
  int HeadSize = 10;
};

// A sibling of TTestStroke: same base, other class.
class TTestOtherStroke : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestOtherStroke, zorv::TXmlPersistent)
 public:
  std::uint32_t PenColor = 0;
};

// A plain persistent object (not TXmlPersistent) held by a persistent one, with its own
// Assign (as the platform's fonts have).
class TTestMargins : public platform::TPersistent {
  ZORV_CLASS(TTestMargins, platform::TPersistent)
 public:
  int Left = 0;
  int Top = 0;
  void Assign(const platform::TPersistent* source) override {
    if (auto* m = dynamic_cast<const TTestMargins*>(source)) {
      Left = m->Left;
      Top = m->Top;
      return;
    }
    TPersistent::Assign(source);
  }
};

class TTestPage : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestPage, zorv::TXmlPersistent)
 public:
  std::string Title;
  TTestMargins Margins;
  TTestBrush* Background() const { return background_.get(); }  // may be null
  void SetBackground(const TTestBrush* brush);

 private:
  std::unique_ptr<TTestBrush> background_;
};

// No public default constructor: cannot be created by name, so Clone is a programming error.
class TTestAbstract : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestAbstract, zorv::TXmlPersistent)
 protected:
  TTestAbstract() = default;
};

class TTestStrokeList : public zorv::TXmlObjectListOf<TTestStroke> {
  ZORV_CLASS(TTestStrokeList, zorv::TXmlObjectListOf<TTestStroke>)
 public:
  int SelectedIndex = -1;
  // Item changes reach the list's own OnChange.
  void DoItemChange(platform::TObject*) override { Changed(); }
};

// Items of several classes: the element name picks the class.
class TTestShape : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestShape, zorv::TXmlPersistent)
 public:
  std::string Name;
};
class TTestCircle : public TTestShape {
  ZORV_CLASS(TTestCircle, TTestShape)
 public:
  float Radius = 1;
};
class TTestSquare : public TTestShape {
  ZORV_CLASS(TTestSquare, TTestShape)
 public:
  float Side = 1;
  TTestBrush* Fill() const { return fill_.get(); }

 private:
  std::unique_ptr<TTestBrush> fill_ = std::make_unique<TTestBrush>();
};

class TTestShapeList : public zorv::TXmlObjectList {
  ZORV_CLASS(TTestShapeList, zorv::TXmlObjectList)
 public:
  TTestShapeList() = default;

 protected:
  std::unique_ptr<zorv::TXmlPersistent> CreateItemFor(platform::XmlNode element) override;
};

// A list class that never said what its items are.
class TTestBareList : public zorv::TXmlObjectList {
  ZORV_CLASS(TTestBareList, zorv::TXmlObjectList)
 public:
  TTestBareList() = default;
};

}  // namespace persisttest
