#pragma once
// TMetaClass: what a meta class can do before any instance of it exists. The canvas picks a
// class for the current tool and drives creation by mouse through it (the canvas collects the
// points until the class says the meta is finished, then hands them to the pen's design data),
// asking the class how its creation shows between paints, and
// documents name classes that the registry turns back into descriptors whose factory builds
// the meta. There is one descriptor object per meta class, bases included; a class overrides
// the operations of its parent's descriptor by deriving from it.
//
// Descriptors are function-local statics made on first use (see BOARD_META in base_meta.h),
// so nothing depends on the order of static initialisation; registration is explicit
// (meta_class_list.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/class_info.h"
#include "platform/gdiplus/types.h"

namespace zorv {
class TZorvPointFList;
}
namespace platform::gdiplus {
class Brush;
class Graphics;
class Path;
class Pen;
}  // namespace platform::gdiplus

namespace boardctrl {

class TPenStates;
class TRuvoDesignData;

class TBaseMeta;
class TContainer;
class TShapePointList;

enum TMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Bits of TMouseRecord::Shift.
inline constexpr std::uint8_t ssShift = 0x01;
inline constexpr std::uint8_t ssAlt = 0x02;
inline constexpr std::uint8_t ssCtrl = 0x04;

// How the canvas shows a creation of the class while the pointer moves, between paints.
enum class TCreationDraw : std::uint8_t {
  Default,         // a freehand design draws its newest segment; any other repaints
  PaintPreview,    // a repaint: the paint draws the preview (the object, box and polygon erasers)
  ArtPenSegment,   // the newest segment's region of the art pen
  ColorPenStroke,  // the two-colour pen's bands
  PenEraser,       // the eraser ring follows the pointer and the strokes under it are marked
};

// What the paint shows of a creation of the class in progress (DrawCreationPreview).
enum class TCreationPreview : std::uint8_t {
  Drawn,            // the design class's freehand polyline, else the class's DrawCreating
  ClassDrawn,       // the class's DrawCreating, freehand or not (the polygon eraser's outline)
  None,             // nothing (the fill, the pen erasers)
  ArtPenSegment,    // the pen id's whole stroke region, filled with the pen's brush
  SprayedDots,      // the air brush's spray lists
  CompassesArc,     // the compasses on the pointer, then the open arc and its labels
  CompassesSector,  // the same with the closed sector (the pie)
};

// What the canvas does with a finished creation of the class.
enum class TCreationEnd : std::uint8_t {
  AddObject,          // the points become an object on the page
  AddUnlessTap,       // the same, but a press that did not move makes nothing (the air brush)
  AddWithoutUndo,     // on the page, never an undo step (the laser)
  RecogniseShape,     // the recognised shape's points, when the library finds one (picture identify)
  Gesture,            // a flick fires the canvas's OnGesture; nothing is added (the gesture pen)
  EraseAlongSegment,  // what the segment from the first to the last point meets is erased
};

// Where a touch looks for the pen of a creation in progress, to continue it with that pen.
enum class TCreationAnchor : std::uint8_t {
  None,       // nowhere: a touch never continues it
  Pointer,    // where its pointer last was (the compasses stand there)
  LastPoint,  // its last point (the end of a line being drawn)
};

// One mouse event of the creation protocol, in page pixels.
struct TMouseRecord {
  std::uint8_t Button = mbLeft;
  std::uint8_t Shift = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  int PenId = 0;  // whose design data is creating
  // The board whose pens create (a canvas's own pen states); every event names it.
  TPenStates* Pens = nullptr;
};

class TMetaClass {
 public:
  // info: the meta class's published-property table (its name is the class name);
  // parent: the descriptor of the parent meta class, null for TBaseMeta only.
  TMetaClass(const platform::TClassInfo& info, const TMetaClass* parent) : info_(info), parent_(parent) {}
  virtual ~TMetaClass() = default;
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return info_.ClassName(); }
  const platform::TClassInfo& Info() const { return info_; }
  const TMetaClass* Parent() const { return parent_; }
  // True for this class and its descendants.
  bool InheritsFrom(const TMetaClass& other) const;

  // A new meta of this class owned by the container; null for base classes, which are never
  // instantiated.
  virtual std::unique_ptr<TBaseMeta> Create(TContainer* owner) const;
  virtual bool CanCreate() const { return false; }

  // Class-level creation operations (the base behaviour is that of TBaseMeta).
  // Whether a multi-click creation has all its points; the base never finishes this way.
  virtual void CreatingFinish(TShapePointList& points, bool& finished) const;
  // The canvas previews the creation as the plain polyline of the collected points.
  virtual bool IsFreehand() const { return false; }
  // What the canvas draws while the pointer moves (TCreationDraw).
  virtual TCreationDraw CreationDraw() const { return TCreationDraw::Default; }
  // One object per choice of the tool: after it the canvas goes back to selecting (tables and
  // media frames).
  virtual bool EndsToolAfterCreation() const { return false; }
  // Choosing the class's tool starts creating one; false for the media frames, which are
  // placed another way, so the canvas's command type stays.
  virtual bool StartsCreationWhenChosen() const { return true; }
  // While one is created, the canvas's paint renders the page again under its preview (pies,
  // arcs, curves, pens, pen erasers, art pens) instead of drawing the preview over the page
  // it keeps.
  virtual bool PreviewRendersPage() const { return false; }
  // The pen's cursor shows while one is created (pens, shapes, lines, art pens, subject
  // symbols); else the class's own.
  virtual bool CreatesWithPenCursor() const { return false; }
  // A line: its ends may land on link points, which show while one is created.
  virtual bool IsLineClass() const { return false; }
  // What a finished creation becomes (TCreationEnd).
  virtual TCreationEnd CreationEnd() const { return TCreationEnd::AddObject; }
  // What the paint shows of a creation in progress (TCreationPreview).
  virtual TCreationPreview CreationPreview() const { return TCreationPreview::Drawn; }
  // The ink in progress is sprayed dots (the air brush): each move draws all of them again.
  bool SpraysInk() const { return CreationPreview() == TCreationPreview::SprayedDots; }
  // Opaque ink in progress is smoothed like the finished stroke; false draws it plain (the
  // screen-marking and gesture pens).
  virtual bool SmoothsInk() const { return true; }
  // Where a touch finds the pen of a creation in progress (TCreationAnchor): a line's last
  // point, else nowhere.
  virtual TCreationAnchor CreationAnchor() const {
    return IsLineClass() ? TCreationAnchor::LastPoint : TCreationAnchor::None;
  }
  // The release starts from four points at the page's origin instead of those collected (the
  // recognised handwriting's box, which the release then spans to the mouse).
  virtual bool ReleasesFromOrigin() const { return false; }
  // An empty list gets two points at the mouse.
  virtual void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const;
  // The last point follows the mouse.
  virtual void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const;
  // The right button clears the points and cancels; otherwise an empty list gets two points
  // at the mouse and the creation is finished.
  virtual void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                               bool& finished) const;
  // The preview of the object being created; nothing in the base.
  virtual void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points,
                            const platform::gdiplus::Pen& pen, const platform::gdiplus::Brush& brush,
                            const TRuvoDesignData& design) const;
  // A page rectangle holding all the preview draws for these points, pen and mouse (the
  // preview's mouse event: page point, pen id), when the class can tell (the canvas then
  // repaints only there); nullopt in the base.
  virtual std::optional<platform::gdiplus::RectF> CreatingBounds(const TShapePointList& points,
                                                                 const platform::gdiplus::Pen& pen,
                                                                 const TMouseRecord& mouse) const;

 private:
  const platform::TClassInfo& info_;
  const TMetaClass* parent_;
};

// The descriptor of a concrete class: Base's operations plus the factory of Meta.
template <class Meta, class Base>
class TMetaClassOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<TBaseMeta> Create(TContainer* owner) const override { return std::make_unique<Meta>(owner); }
  bool CanCreate() const override { return true; }
};

}  // namespace boardctrl
