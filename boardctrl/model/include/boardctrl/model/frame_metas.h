#pragma once
// Media on the board: a Flash movie, a video, an animated GIF, a lab simulation and the video
// booth. Each is a frame meta that owns a borderless window, its frame (TMetaFrame), laid over
// the canvas at the meta's rectangle inset by 16 pixels; the frame hosts the player. While the
// frame shows, the player paints itself; otherwise (and for pages not shown) the meta draws
// the frame's last snapshot.
//
// The frames are widgets: boardctrl/ui's media_frames.h has them, and registers each meta
// class's frame class (RegisterMediaFrames there). A program that makes a board registers them
// before it does; a media meta made without them fails with an assertion naming the call.
// The canvas is what the current design data's GetCanvas answers: a frame is made over it.
// The canvas shows and hides frames as pages change (SetShown) and makes new ones
// (ShowFrame); moving the meta moves its frame.

#include <memory>
#include <string>

#include "boardctrl/model/path_metas.h"
#include "platform/gdiplus/image.h"

namespace zorv {
class TZorvBrushEx;
}

namespace boardctrl {

class TBaseFrameMeta;

// Where a frame lies over the canvas, in the canvas's client pixels.
struct TFrameBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TFrameBounds&) const = default;
};

// A media meta's frame, as the meta asks things of it. Linked with its meta both ways: the
// meta frees its frame, and a frame freed first (with the canvas that owns it) unlinks itself.
class TMetaFrame {
 public:
  virtual ~TMetaFrame();
  TMetaFrame(const TMetaFrame&) = delete;
  TMetaFrame& operator=(const TMetaFrame&) = delete;

  TBaseFrameMeta* Meta() const { return meta_; }

  virtual TFrameBounds FrameBounds() const = 0;
  virtual void SetFrameBounds(const TFrameBounds& bounds) = 0;
  // Fits the hosted player to the frame's new bounds.
  virtual void FitControl() = 0;
  // The meta moved or changed.
  virtual void MetaChanged() {}
  // Stops playback.
  virtual void StopMedia() {}
  // Shows or hides the frame.
  virtual void SetShown(bool visible) = 0;
  // Loads the meta's media file; nothing for the frames without one.
  virtual void LoadMedia() {}
  // The meta's file name was copied from another meta: the player takes it as it is.
  virtual void FileNameAssigned() {}
  // Closes the window, as when its meta leaves the page; the frame stays the meta's.
  virtual void CloseFrame() = 0;

 protected:
  explicit TMetaFrame(TBaseFrameMeta* meta);

 private:
  friend class TBaseFrameMeta;
  TBaseFrameMeta* meta_;
};

// Makes a frame of one class for the meta over the canvas (GetCanvas's handle: its owner and
// parent), shown.
using TMetaFrameClass = TMetaFrame* (*)(platform::TObject* canvas, TBaseFrameMeta& meta);

// The media frames' class-level operations: each is inserted once per choice of the tool. The
// class of their frames is registered by the window layer's side (RegisterFrameClass).
class TFrameMetaClass : public TBaseRectMetaClass {
 public:
  using TBaseRectMetaClass::TBaseRectMetaClass;
  bool EndsToolAfterCreation() const override { return true; }
  bool StartsCreationWhenChosen() const override { return false; }
  // Null until registered.
  TMetaFrameClass FrameClass() const { return frameClass_; }

 private:
  friend void RegisterFrameClass(const TMetaClass& metaClass, TMetaFrameClass frameClass);
  // Set once at start, on the descriptor that lives for the program.
  mutable TMetaFrameClass frameClass_ = nullptr;
};

// The metas of `metaClass` (a frame meta class: an assertion otherwise) make their frames
// through `frameClass` from now on. Main thread, before boards are made.
void RegisterFrameClass(const TMetaClass& metaClass, TMetaFrameClass frameClass);

class TBaseFrameMeta : public TBaseRectMeta {
  BOARD_META(TBaseFrameMeta, TBaseRectMeta)

 public:
  ~TBaseFrameMeta() override;

  // The frame (null only once the canvas that owned it is gone).
  TMetaFrame* Frame() const { return frame_; }
  // The frame's last pixels, opaque (empty until it had some).
  const platform::gdiplus::Bitmap& Snapshot() const { return *snapshot_; }
  // The frame's pixels become the snapshot, made opaque.
  void SetSnapshot(const platform::gdiplus::Bitmap& pixels);
  zorv::TZorvBrushEx* HatchBrush() const { return hatchBrush_.get(); }

  // Frees the frame and makes a new one over the canvas, shown at the meta's place.
  virtual void ShowFrame();
  // A meta is made before it joins a page, over the canvas of the board active then: on a page
  // of another board, its frame is made again over that board's canvas and its media loaded
  // there. Nothing when the frame is over the right canvas already, or off a board.
  void FollowBoard();

  // The base; then the frame is laid at the bounds inset by 16 (each of its bounds set only
  // when it differs), and fitted when any changed.
  platform::gdiplus::RectF CalcShape() override;
  // The base; then the frame is told the meta changed, and the snapshot is drawn stretched
  // into the bounds inset by 16.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // Where the snapshot is drawn (nothing without one); the frame over the canvas is a window
  // of its own, which repaints itself.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The base united with the bounds of the paint points.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // A media meta is never turned and never joins a rubber-band selection.
  std::uint8_t GetAllowedOps() const override { return TBaseRectMeta::GetAllowedOps() & ~0x0F; }
  bool IsFrameMeta() const override { return true; }

  // The metas with a file save it relative to the document's folder and load it absolute
  // (document_paths.h); after a load the frame loads it.
  void SaveToXmlNode(platform::XmlNode node) override;
  void LoadFromXmlNode(platform::XmlNode node) override;

 protected:
  // Takes the frame class registered for `metaClass` (an assertion when none is), asks the
  // canvas of the current design data of the meta's board (of the active board while the meta
  // is on no board's page; an assertion when there is none), makes the frame and shows it.
  TBaseFrameMeta(TContainer* owner, const TMetaClass& metaClass);

  // For the metas with a file: the file name as held (absolute), null for the others.
  virtual std::string* MediaFileName() { return nullptr; }
  // The frame loads the meta's file.
  void LoadMedia();

 private:
  friend class TMetaFrame;
  void makeFrame();
  void freeFrame();
  void fitFrame(const platform::gdiplus::RectF& bounds);
  // The paint points' bounds inset by 16, where the snapshot is drawn.
  platform::gdiplus::RectF snapshotRect() const;
  TMetaFrameClass frameClass_;
  std::unique_ptr<platform::gdiplus::Bitmap> snapshot_;
  std::unique_ptr<zorv::TZorvBrushEx> hatchBrush_;
  TMetaFrame* frame_ = nullptr;  // owned, also a component of the canvas
  platform::TObject* frameCanvas_ = nullptr;  // what the frame was made over
};

class TFlashMeta : public TBaseFrameMeta {
  BOARD_META(TFlashMeta, TBaseFrameMeta)
 public:
  explicit TFlashMeta(TContainer* owner);
  std::string FileName;
  // The base; FileName := the formats' FlashFileName; the frame loads the movie.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 protected:
  std::string* MediaFileName() override { return &FileName; }
};

class TGifMeta : public TBaseFrameMeta {
  BOARD_META(TGifMeta, TBaseFrameMeta)
 public:
  explicit TGifMeta(TContainer* owner);
  std::string FileName;
  // The base; FileName := the formats' GifFileName; the frame loads the GIF.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 protected:
  std::string* MediaFileName() override { return &FileName; }
};

class TMovieMeta : public TBaseFrameMeta {
  BOARD_META(TMovieMeta, TBaseFrameMeta)
 public:
  explicit TMovieMeta(TContainer* owner);
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& value) { fileName_ = value; }
  // The base; FileName := the formats' MovieFileName; the frame loads the movie.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base copy; then the frame's player takes FileName as its URL.
  void Assign(const platform::TPersistent* source) override;
  // The base; then the new frame loads the movie.
  void ShowFrame() override;

 protected:
  std::string* MediaFileName() override { return &fileName_; }

 private:
  std::string fileName_;
};

class TLabMeta : public TBaseFrameMeta {
  BOARD_META(TLabMeta, TBaseFrameMeta)
 public:
  explicit TLabMeta(TContainer* owner);
};

// The video booth.
class TCamorin : public TBaseFrameMeta {
  BOARD_META(TCamorin, TBaseFrameMeta)
 public:
  explicit TCamorin(TContainer* owner);
};

// Registers TFlashMeta, TGifMeta, TMovieMeta, TLabMeta and TCamorin, in this order.
void RegisterFrameMetas();

}  // namespace boardctrl
