#pragma once
// Image lists: pictures of one size (Width x Height, 16 x 16 by default) kept with their alpha,
// drawn by index. An added picture wider than the list is cut into as many images as fit; one
// of another height is stretched to the list's size. Controls bound to a list (tool bars)
// register for its changes, so they follow a new size as well as new pictures.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/component.h"

namespace platform::gdiplus {
class Bitmap;
class Graphics;
}  // namespace platform::gdiplus

namespace vcl {

class TCustomImageList : public TComponent {
  ZORV_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner = nullptr);
  ~TCustomImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size clears the list, as the VCL does.
  void SetWidth(int v);
  void SetHeight(int v);
  int Count() const { return static_cast<int>(images_.size()); }

  // Returns the index of the first image added; -1 when nothing was added.
  int Add(const platform::gdiplus::Bitmap& picture);
  // Adds every image of `source`, each as one image of this list's size (stretched when the
  // sizes differ); the changes are told once. Returns the index of the first one, -1 when
  // `source` is empty.
  int AddImages(const TCustomImageList& source);
  // Loads a picture file (PNG, BMP, JPEG, GIF, ICO); -1 when it cannot be read.
  int AddFile(const std::filesystem::path& file);
  void Delete(int index);
  void Clear();
  // The image at an index; null outside the list.
  const platform::gdiplus::Bitmap* Image(int index) const;
  // Draws an image with its top-left corner at (x, y); a disabled image is drawn greyed.
  void Draw(platform::gdiplus::Graphics& g, int x, int y, int index, bool enabled = true) const;

  TNotifyEvent OnChange;
  // Each change (pictures or size) also reaches every registered client, after OnChange. A
  // client registers once (again: the call replaces its handler) and unregisters before it
  // goes or binds another list.
  void RegisterChanges(const TComponent* client, std::function<void()> onChange);
  void UnRegisterChanges(const TComponent* client);

 private:
  void changed();
  void addStretched(const platform::gdiplus::Bitmap& picture, float srcWidth, float srcLeft);
  int width_ = 16, height_ = 16;
  std::vector<std::pair<const TComponent*, std::function<void()>>> clients_;
  std::vector<std::unique_ptr<platform::gdiplus::Bitmap>> images_;
};

class TImageList : public TCustomImageList {
  ZORV_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* owner = nullptr) : TCustomImageList(owner) {}
};

}  // namespace vcl
