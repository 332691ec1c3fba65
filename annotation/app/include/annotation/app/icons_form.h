#pragma once
// The shared icon holder: a never-shown form with the three image lists of 31 icons that
// Annotation's menus, popups and tool buttons take their pictures from, and the maps from a pen
// style or an eraser type to its icon. One holder lives with the program (made and freed by the
// start-up, IconsForm() finds it); forms bind to its working list, PngImageList22, and follow
// when WM_POPUP_ICONSIZE switches it between the small and the large source set.
//
// The pictures are drawn by code when the holder is made; only the indices are fixed: 0-9 the
// pen styles (see PenStyleImageIndex), 16 scroll view, 17 zoom in, 20 close, 21 settings,
// 22-26 the eraser types, 27 clean screen, 28 save as picture, 29 save to board and restore.

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/img_list.h"

namespace annotation {

class TIconsForm : public vcl::TForm {
  ZORV_CLASS(TIconsForm, vcl::TForm)
 public:
  static constexpr int kImageCount = 31;
  static constexpr int kSmallSize = 22;
  static constexpr int kLargeSize = 36;

  // Draws the icons into the lists; becomes IconsForm() when no other holder lives.
  explicit TIconsForm(vcl::TComponent* owner = nullptr);
  ~TIconsForm() override;

  vcl::TImageList* PngImageList22;  // the working list, 22 x 22 until switched
  vcl::TImageList* PngImageList24;  // the large source set, 36 x 36
  vcl::TImageList* PngImageList23;  // the small source set, 22 x 22

  // The working list takes the large or the small source's size and all its pictures; every
  // control bound to it follows.
  void UseIconSet(bool large);
};

// The program's holder; null while none lives.
TIconsForm* IconsForm();

// Icon index of a pen style (TBoardPenStyleEnum); 0 for styles without an icon of their own
// and for any value outside the enumeration.
int PenStyleImageIndex(int style);
// Icon index of an eraser type (TEraserTypeEnum); the small eraser's (22) for values outside.
int EraserTypeImageIndex(int type);

// Draws the motif of an icon index into a size x size square at the graphics' origin.
void DrawIconMotif(platform::gdiplus::Graphics& g, int index, float size);
// Every icon of the lists side by side: the working list's row, then the small and the large
// source's, on white (the picture a person looks at).
platform::gdiplus::Bitmap DrawIconSheet(const TIconsForm& icons);

}  // namespace annotation
