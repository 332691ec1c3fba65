#pragma once
// TRuvoImage: the board canvas that hosts use. It adds to TRuvoCustomImage the tool interface
// (SetCommandType with ten tool values, GetToolKind), zoom about the view centre, scrolling,
// undo, the formatting properties of the selection and the pen, page and document events, and
// the two-finger rotate gesture.
//
// Every left press and every tool change is also told to the sibling mouse-tool program (a
// separate program, when it runs), with a short time-out: its answer is not used, so a hung
// sibling cannot hold the board.

#include <cstdint>
#include <functional>
#include <string>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/ruvo_types.h"

namespace boardctrl {

class TMetaClass;
class TRuvoDesignData;

using TDeletePageEvent = std::function<void(platform::TObject* sender, int pageIndex)>;

// What the canvas's meta hook hears of: a picture or text object was double-clicked, or was
// just created.
inline constexpr int kMetaDoubleClicked = 2, kMetaCreated = 3;

// The sibling mouse-tool program's main window class and the notice it gets (wParam 0, lParam
// the view's window).
inline constexpr const char* kMouseProgramClass = "TMainForm{1525D6C7-8D75-4FE8-A843-170AF20D6440}.UnicodeClass";
inline constexpr platform::win::UINT WM_MOUSE_CANVASNOTIFY = 0x0403;
// How long a notice may wait for the sibling.
inline constexpr platform::Millis kMouseProgramTimeoutMs = 200;
// Pause between the frames of an animated zoom reset (eight frames).
inline constexpr platform::Millis kResetZoomFrameMs = 15;

class TRuvoImage : public TRuvoCustomImage {
  ZORV_CLASS(TRuvoImage, TRuvoCustomImage)

 public:
  explicit TRuvoImage(vcl::TComponent* owner = nullptr);
  ~TRuvoImage() override;

  // --- Published properties
  // Alpha of the first unlocked selected object (255 when none); writing sets the selection's.
  std::uint8_t GetFormatAlphaByte() const;
  void SetFormatAlphaByte(std::uint8_t value);
  // Transparency in per cent: 0 opaque, 100 clear; written values are kept within 0..255.
  double GetFormatAlphaPercent() const;
  void SetFormatAlphaPercent(double value);
  // A COLORREF (red in the low byte): pen id 0's fill brush in the fill tool, else the brush of
  // its current pen (the highlighter half transparent).
  std::uint32_t GetFormatColor() const;
  void SetFormatColor(std::uint32_t colorRef);
  // Set by every content change; cleared when an undo or redo brings back the saved state.
  bool Modified = false;
  bool GetPropReadOnly() const { return ReadOnly; }
  // True also chooses the select tool.
  void SetPropReadOnly(bool value);
  bool GetPropShiftKeyOn() const;
  void SetPropShiftKeyOn(bool value);
  bool GetPropShowHandWriting() const;
  void SetPropShowHandWriting(bool value);
  bool GetPropShowRuler() const;
  void SetPropShowRuler(bool value);
  // The current page's rate (5..3000); writing keeps the view offset.
  int GetZoomRate() const;
  void SetZoomRate(int rate);

  // --- Published events (sender the view unless said otherwise)
  platform::TNotifyEvent OnAddPage;
  platform::TNotifyEvent OnAfterSwitchPage;
  platform::TNotifyEvent OnAllPageChange;
  platform::TNotifyEvent OnCommandTypeChange;
  platform::TNotifyEvent OnGraphicChange;
  TBeforeSwitchPageEvent OnBeforeSwitchPage;  // the document's question, forwarded
  TDeletePageEvent OnDeletePage;
  platform::TNotifyEvent OnTextEditor;  // sender: the text meta to edit

  // --- State
  int DeletedPageIndex = -1;
  int LastGestureId = 0;
  std::int64_t LastGestureArgument = 0;

  // --- Tools
  // Tool values 0..9 (tool_tables.h). Tools that create choose their class from the current
  // design state and keep it across objects.
  void SetCommandType(int tool);
  std::uint8_t GetToolKind() const;
  TEraserTypeEnum GetEraserType() const;
  // The step every tool with a class ends in: the design state keeps its command, the insert
  // template creates the class (driven by the class named, when one is given), command type 3.
  void InsertByClass(const TMetaClass* cls, const std::string& designClassName);

  // --- Document
  bool CanUndo() const;
  void Undo();
  void DeleteAll();

  // --- View
  // Adds to the view offset and repaints (no change event).
  void ScrollBy(float dx, float dy);
  // The page point under the client centre stays in place.
  void SetZoomCentered(int rate);
  // Zoomed, and in play mode or without a media frame on the page.
  bool CanResetZoom() const;
  // Back to 100 about the client centre; animated, in eight frames.
  void ResetZoom(bool animated);
  // Turns the single selected object (never a table) by the gesture's argument difference.
  void RotateByGesture(std::int64_t delta);

  // Tells the sibling mouse-tool program, when it runs, with a short time-out.
  void NotifyMouseProgram();

  // The canvas's change hook: the change flags as events.
  void DispatchChange(platform::TObject* sender, std::uint16_t flags, int pageIndex);
  // The canvas's meta hook: a created picture or text object goes back to selecting; a double
  // click opens a linked document, tells of a picture or symbol, or edits a text.
  void MetaAction(platform::TObject* sender, TBaseMeta* meta, int kind) override;

 protected:
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;
  void DocumentChanged(platform::TObject* sender, std::uint16_t flags, int pageIndex) override;

 private:
  void gestureNotify();
  void gesture(platform::win::LPARAM lParam);
  // The client centre in client coordinates.
  platform::gdiplus::PointF clientCentre() const;
};

}  // namespace boardctrl
