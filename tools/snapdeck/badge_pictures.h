#pragma once
// The look of Snapdeck's badges and recording bar: their pictures, drawn on paint boxes
// (stretched to the box as the designed pictures were) as simple shapes in the colours of the
// recording states, and their place above other windows.

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"

namespace snapdeck {

enum class TBadgePicture {
  StartRecording,   // a red recording dot over "开始录制"
  Pause,            // two grey bars
  Resume,           // a green dot
  Stop,             // a red square
  Uploading,        // a blue bar over "上传中"
  UploadCompleted,  // a green dot over "上传完成"
};

// Colours the pictures are drawn in (tests look for them).
constexpr vcl::TColor kRecordRed = 0x003030E0;
constexpr vcl::TColor kPauseGrey = 0x00606060;
constexpr vcl::TColor kDoneGreen = 0x0040B040;
constexpr vcl::TColor kUploadBlue = 0x00E0A030;

// Top-most forms stay above other windows and show no taskbar button (a tool window).
void MakeTopMost(vcl::TCustomForm& form);

// A paint box of `owner` on `parent`, named and placed as designed, showing the picture.
vcl::TPaintBox* MakeBadgePicture(vcl::TWinControl* parent, const char* name, TBadgePicture picture, int left, int top,
                                 int width, int height);

}  // namespace snapdeck
