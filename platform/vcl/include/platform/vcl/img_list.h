#pragma once
// Image lists: pictures of one size (Width x Height, 16 x 16 by default) kept with their alpha,
// drawn by index. An added picture wider than the list is cut into as many images as fit; one
// of another height is stretched to the list's size.

#include <filesystem>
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
  // Loads a picture file (PNG, BMP, JPEG, GIF, ICO); -1 when it cannot be read.
  int AddFile(const std::filesystem::path& file);
  void Delete(int index);
  void Clear();
  // The image at an index; null outside the list.
  const platform::gdiplus::Bitmap* Image(int index) const;
  // Draws an image with its top-left corner at (x, y); a disabled image is drawn greyed.
  void Draw(platform::gdiplus::Graphics& g, int x, int y, int index, bool enabled = true) const;

  TNotifyEvent OnChange;

 private:
  void changed();
  int width_ = 16, height_ = 16;
  std::vector<std::unique_ptr<platform::gdiplus::Bitmap>> images_;
};

class TImageList : public TCustomImageList {
  ZORV_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* owner = nullptr) : TCustomImageList(owner) {}
};

}  // namespace vcl
