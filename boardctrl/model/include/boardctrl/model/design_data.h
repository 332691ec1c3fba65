#pragma once
// Per-pen drawing state. The board takes input from several pens at once (pen ids 0-10 and
// more on demand); each pen id has its design data: its formats, the points it collects while
// creating a meta and the template of what it creates next. A TRuvoDesignDataList's current
// pen is the one its canvas made current; each board's pen states own one (pen_states.h).
//
// The model never holds the canvas or the document: it reaches the current page only through
// the list's three events (find a container by GUID, find a link point by GUID, get the
// canvas), which the canvas sets; while unset they answer none. Main thread only.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/image_ex.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/xml.h"

namespace boardctrl {

class TContainer;
class TMetaClass;
class TPenStates;
class TRuvoLinkPoint;

using TFindContEvent = std::function<TContainer*(platform::TObject* sender, const std::string& guid)>;
using TFindLinkPointEvent = std::function<TRuvoLinkPoint*(platform::TObject* sender, const std::string& guid)>;
// The canvas, a handle the model never looks into: the media frames (boardctrl/ui) are made
// over it.
using TGetCanvasEvent = std::function<platform::TObject*(platform::TObject* sender)>;
// Whether the keyboard's Shift is held at this moment (not as a mouse record says).
using TShiftHeldEvent = std::function<bool()>;

// The insert template: what the next creation makes. MetaClass is instantiated; DesignClass
// drives the mouse. None (or TInsertNoneMeta) creates nothing.
class TRuvoMetaXmlData {
 public:
  TRuvoMetaXmlData();
  ~TRuvoMetaXmlData();
  TRuvoMetaXmlData(const TRuvoMetaXmlData&) = delete;
  TRuvoMetaXmlData& operator=(const TRuvoMetaXmlData&) = delete;

  const void* CursorHandle = nullptr;
  const TMetaClass* DesignClass = nullptr;
  std::string FileName;
  zorv::TZorvImageEx* Picture() const { return picture_.get(); }
  const TMetaClass* MetaClass = nullptr;
  std::stringstream Stream;  // rich text to insert
  platform::XmlNode XmlNode;  // the element the template was read from, not owned

  // With a node, its attributes "MetaClassName" and "DesignClassName" must exist (assertion
  // otherwise) and name the two classes (none when not registered); XmlNode := node always.
  void ReadClassNames(platform::XmlNode node);
  // Whether the template creates a meta.
  bool CreatesMeta() const;

 private:
  std::unique_ptr<zorv::TZorvImageEx> picture_;
};

class TRuvoDesignData : public platform::TObject {
 public:
  explicit TRuvoDesignData(int penId);
  ~TRuvoDesignData() override;
  TRuvoDesignData(const TRuvoDesignData&) = delete;
  TRuvoDesignData& operator=(const TRuvoDesignData&) = delete;

  bool TextIsPenStroke = false;
  bool Inserting = false;
  // One of the formats' PenData1, PenData2 or ShapePenData; not owned.
  TRuvoPenData* CurrentPenData = nullptr;
  TRuvoFormats* Formats() const { return formats_.get(); }
  bool HideHandWriting = false;
  // After an object is made the canvas keeps its command type (a tool chosen to draw object
  // after object); unset, it goes back to selecting (a one-shot insertion).
  bool KeepCommand = false;
  TFindContEvent OnFindCont;
  TFindLinkPointEvent OnFindLinkPoint;
  TGetCanvasEvent OnGetCanvas;
  TShiftHeldEvent OnShiftHeld;
  TShapePointList* CreationPoints() const { return creationPoints_.get(); }
  // The board document's file; relative link file names are kept against its folder.
  std::string DocFileName;
  TRuvoMetaXmlData* InsertTemplate() const { return insertTemplate_.get(); }
  int PenId() const { return penId_; }
  // The pen states whose list made it.
  TPenStates& Pens() const { return *pens_; }

  TContainer* FindContByGUID(const std::string& guid);
  TRuvoLinkPoint* FindLinkPointByGUID(const std::string& guid);
  platform::TObject* GetCanvas();
  // The keyboard's Shift now, as OnShiftHeld answers; not held when nothing answers.
  bool ShiftHeld() const;
  // 1 for PenData1, 2 for PenData2, 3 for ShapePenData, else 0.
  int GetPenSlot() const;

 private:
  std::unique_ptr<TRuvoFormats> formats_;
  std::unique_ptr<TShapePointList> creationPoints_;
  std::unique_ptr<TRuvoMetaXmlData> insertTemplate_;
  int penId_;
  TPenStates* pens_ = nullptr;
  friend class TRuvoDesignDataList;
};

class TRuvoDesignDataList : public platform::TObject {
 public:
  static constexpr int kFirstPens = 11;  // pen ids 0 to 10

  // Design data for pen ids 0-10, pen id 0 current (its canvas makes its pens current). The
  // pen states that own the list are what its items answer as theirs.
  explicit TRuvoDesignDataList(TPenStates& pens);
  ~TRuvoDesignDataList() override;
  TRuvoDesignDataList(const TRuvoDesignDataList&) = delete;
  TRuvoDesignDataList& operator=(const TRuvoDesignDataList&) = delete;

  int CurrentPenId() const { return currentPenId_; }
  TFindContEvent OnFindCont;
  TFindLinkPointEvent OnFindLinkPoint;
  TGetCanvasEvent OnGetCanvas;
  TShiftHeldEvent OnShiftHeld;

  // The design data of the current pen id.
  TRuvoDesignData& Current();
  TRuvoDesignData* FindByPenId(int penId) const;
  TRuvoDesignData& GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Makes the pen id current, adding its design data when missing.
  void SetCurrent(int penId);
  // Design data for the pen id, its events calling the list's.
  TRuvoDesignData& AddItem(int penId);

 private:
  std::vector<std::unique_ptr<TRuvoDesignData>> items_;
  int currentPenId_ = 0;
  TPenStates& pens_;
};

}  // namespace boardctrl
