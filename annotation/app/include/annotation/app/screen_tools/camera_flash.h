#pragma once
// The camera flash of a snapshot: a small camera picture shown over the captured area for a
// moment, after a shutter sound when asked. Picture and sound are made by code on first use.

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/vcl/types.h"

namespace platform::gdiplus {
class Bitmap;
}

namespace annotation {

inline constexpr int kCameraWidth = 97, kCameraHeight = 65;
inline constexpr platform::Millis kCameraFlashMs = 300;

// The camera picture, kCameraWidth x kCameraHeight, opaque.
const platform::gdiplus::Bitmap& CameraPicture();
// The shutter sound as WAVE bytes.
const std::vector<std::uint8_t>& ShutterSound();

// With `playSound` and a wave output, plays the shutter sound to its end (nothing is heard on
// any error); then shows the picture, stretched over a borderless top-most window of its own
// size, centred on `rect` (screen pixels), for kCameraFlashMs.
void CameraFlash(const vcl::TRect& rect, bool playSound, const platform::gdiplus::Bitmap& picture);

}  // namespace annotation
