#pragma once
// The screen-marking state of one page's strokes: the stroke file held while a tool is
// applied (the overlay appends to its list) and the stroke picture that paints the stored
// strokes back onto the overlay. Main thread only.

#include <memory>
#include <string>

#include "hub_log.h"
#include "platform/gdiplus/image.h"
#include "screen_mark_info.h"
#include "stroke_overlay.h"

namespace hubdeck {

class TScreenMarkStrokes {
 public:
  explicit TScreenMarkStrokes(TLog log) : log_(std::move(log)) {}

  // The held stroke file; null while no tool is applied.
  TResourceAppropriateFile* StrokeFile() const { return file_.get(); }
  // Frees the held stroke file (whether or not it was saved); the overlay must have let go
  // of its list.
  void FreeStrokeFile() { file_.reset(); }
  // The stroke picture: made by PrepareStrokeBitmap, freed by ApplyStrokeBitmap.
  platform::gdiplus::Bitmap* StrokePicture() const { return picture_.get(); }

  // Loads and paints the page's strokes (`path` is the page's StrokeFilePath): creates the
  // file's folder when missing; when no file is held, loads it (a missing file gives no
  // strokes, an unreadable one is set aside) and hands its list to the overlay; an overlay
  // without a list gets the held one. When there is an overlay and the file exists (or the
  // overlay was just given held strokes a failed save left unwritten), the held strokes are
  // painted, anti-aliased, onto the stroke picture, within the bounds of
  // TOneStrokeInfoList::Paint (what they leave out is logged and stays held); a painting error
  // is logged and the picture stays as far as painted. Strokes held in memory are painted, not
  // reloaded.
  void InitResourceAppropriateFile(const std::string& path, TStrokeOverlay* overlay);
  // Makes the stroke picture when missing, in the size of the overlay's drawing picture and
  // filled with its key colour, and brings it to that size.
  void PrepareStrokeBitmap(TStrokeOverlay& overlay);
  // With an overlay and a stroke picture: the picture takes the size of the overlay's drawing
  // picture, is copied into it and onto the overlay's surface, and is freed.
  void ApplyStrokeBitmap(TStrokeOverlay* overlay);

 private:
  // Logs the strokes a page's painting passed over (they stay held and are saved).
  void LogUnpainted(const TStrokePaintResult& result, const TOneStrokeInfoList& list) const;

  TLog log_;
  std::unique_ptr<TResourceAppropriateFile> file_;
  std::unique_ptr<platform::gdiplus::Bitmap> picture_;
};

}  // namespace hubdeck
