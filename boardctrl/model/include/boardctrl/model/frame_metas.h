#pragma once
// Media on the board: a Flash movie, a video, an animated GIF, a lab simulation and the video
// booth. Each is a frame meta that owns a borderless form, its frame (TBaseMetaFrame), laid
// over the canvas at the meta's rectangle inset by 16 pixels; the frame hosts the player
// (media_frames.h). While the frame shows, the player paints itself; otherwise (and for pages
// not shown) the meta draws the frame's last snapshot.
//
// The canvas is the windowed control the current design data's GetCanvas answers: the frames
// are made with it as owner and parent. The canvas shows and hides frames as pages change
// (SetShown) and makes new ones (ShowFrame); moving the meta moves its frame.

#include <memory>
#include <string>

#include "base/base_form.h"
#include "boardctrl/model/path_metas.h"

namespace vcl {
class TBitmap;
}
namespace zorv {
class TZorvBrushEx;
}

namespace boardctrl {

class TBaseFrameMeta;

// The frame over the canvas. Made through TBaseForm::New (the frames' Create functions), so
// its controls are built before translation.
class TBaseMetaFrame : public zorv::TBaseForm {
  ZORV_CLASS(TBaseMetaFrame, zorv::TBaseForm)

 public:
  // Borderless, parented to the owner when that is a windowed control, named "A" and a new
  // GUID's hexadecimal digits, hidden and double-buffered; linked with the meta both ways.
  TBaseMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);
  ~TBaseMetaFrame() override;

  TBaseFrameMeta* Meta() const { return meta_; }

  // Fits the hosted player to the frame's new bounds.
  virtual void FitControl() = 0;
  // The meta moved or changed.
  virtual void MetaChanged() {}
  // Stops playback.
  virtual void StopMedia() {}
  // Shows or hides the frame (the base sets the form's visibility).
  virtual void SetShown(bool visible) { SetVisible(visible); }

  // The meta's snapshot becomes the frame's pixels; nothing without a hosted control, without
  // a main form, or when the frame reaches past the main form's right or bottom edge (the
  // meta keeps drawing its older snapshot).
  void TakeSnapshot();

 protected:
  // The hosted control, or null without one.
  virtual vcl::TControl* HostedControl() const = 0;

 private:
  friend class TBaseFrameMeta;
  TBaseFrameMeta* meta_;
};

// Makes a frame of one class for the meta, owned by `owner`.
using TMetaFrameClass = TBaseMetaFrame* (*)(vcl::TComponent* owner, TBaseFrameMeta& meta);

// The media frames' class-level operations: each is inserted once per choice of the tool.
class TFrameMetaClass : public TBaseRectMetaClass {
 public:
  using TBaseRectMetaClass::TBaseRectMetaClass;
  bool EndsToolAfterCreation() const override { return true; }
  bool StartsCreationWhenChosen() const override { return false; }
};

class TBaseFrameMeta : public TBaseRectMeta {
  BOARD_META(TBaseFrameMeta, TBaseRectMeta)

 public:
  ~TBaseFrameMeta() override;

  // The class of the meta's frames.
  TMetaFrameClass FrameClass() const { return frameClass_; }
  // The frame (null only once the canvas that owned it is gone).
  TBaseMetaFrame* Frame() const { return frame_; }
  vcl::TBitmap* Snapshot() const { return snapshot_.get(); }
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
  // Asks the canvas of the current design data of the meta's board (of the active board while
  // the meta is on no board's page; an assertion when there is none), makes the frame and
  // shows it.
  TBaseFrameMeta(TContainer* owner, TMetaFrameClass frameClass);

  // For the metas with a file: the file name as held (absolute), null for the others.
  virtual std::string* MediaFileName() { return nullptr; }
  // The frame loads the meta's file.
  virtual void LoadMedia() {}


 private:
  friend class TBaseMetaFrame;
  void makeFrame();
  void fitFrame(const platform::gdiplus::RectF& bounds);
  // The paint points' bounds inset by 16, where the snapshot is drawn.
  platform::gdiplus::RectF snapshotRect() const;
  TMetaFrameClass frameClass_;
  std::unique_ptr<vcl::TBitmap> snapshot_;
  std::unique_ptr<zorv::TZorvBrushEx> hatchBrush_;
  TBaseMetaFrame* frame_ = nullptr;  // owned, also a component of the canvas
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
  void LoadMedia() override;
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
  void LoadMedia() override;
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
  void LoadMedia() override;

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
