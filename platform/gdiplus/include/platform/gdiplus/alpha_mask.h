#pragma once
// An 8-bit coverage mask: how much of one solid colour each pixel takes. A picture inked in one
// opaque colour (a sentence of text) is drawn through its mask by Graphics::fillAlphaMask,
// which reads one byte a pixel where drawing the picture reads four.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Bitmap;
struct OneColourMask;

class AlphaMask {
 public:
  // The `part` of `picture` as one opaque colour through a mask, when filling the colour through
  // the mask puts exactly the pixels that drawing that part 1:1 puts: every pixel of the part is
  // the colour at its own coverage, or transparent. Nothing for pictures of more colours, for
  // translucent ones (no pixel fully inked), or for a part that is empty or leaves the picture.
  static std::optional<OneColourMask> ofOneColour(const Bitmap& picture, const Rect& part);

  int width() const;
  int height() const;
  std::uint8_t at(int x, int y) const;

 private:
  friend class Graphics;
  struct Coverage {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;  // rows of `width` bytes
  };
  explicit AlphaMask(std::shared_ptr<const Coverage> coverage);
  const std::uint8_t* row(int y) const;
  // Shared between copies: a mask never changes once made.
  std::shared_ptr<const Coverage> coverage_;
};

struct OneColourMask {
  ARGB colour;
  AlphaMask mask;
};

}  // namespace platform::gdiplus
