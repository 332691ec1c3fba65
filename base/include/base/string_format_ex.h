#pragma once
// TZorvStringFormatEx: a persistent GDI+ string format description (flags, horizontal and
// vertical alignment, hotkey prefix, trimming) that builds its GDI+ string format on first use
// and after every change.

#include <cstdint>
#include <memory>

#include "base/gdip_base_ex.h"
#include "base/gdip_enum_info.h"
#include "platform/gdiplus/font.h"

namespace zorv {

// GDI+ near, center and far, as the text of a box is placed.
ZORV_ENUM(THorzAlignment, haLeft, haCenter, haRight)
ZORV_ENUM(TVertAlignment, vaTop, vaCenter, vaBottom)

class TZorvStringFormatEx : public TZorvGDIPBaseEx {
  ZORV_CLASS(TZorvStringFormatEx, TZorvGDIPBaseEx)

 public:
  using HotkeyPrefix = platform::gdiplus::HotkeyPrefix;
  using StringTrimming = platform::gdiplus::StringTrimming;

  // Everything 0: no flags, left, top, no hotkey prefix, no trimming.
  TZorvStringFormatEx() = default;

  std::int32_t GetFormatFlags() const { return formatFlags_; }
  void SetFormatFlags(std::int32_t value);
  THorzAlignment GetHorzAlignment() const { return horzAlignment_; }
  void SetHorzAlignment(THorzAlignment value);
  HotkeyPrefix GetHotkeyPrefix() const { return hotkeyPrefix_; }
  void SetHotkeyPrefix(HotkeyPrefix value);
  StringTrimming GetTrimming() const { return trimming_; }
  void SetTrimming(StringTrimming value);
  TVertAlignment GetVertAlignment() const { return vertAlignment_; }
  void SetVertAlignment(TVertAlignment value);

  // The GDI+ string format, rebuilt when dirty; owned by this object.
  const platform::gdiplus::StringFormat& GetGPStringFormat() const;

 private:
  std::int32_t formatFlags_ = 0;
  THorzAlignment horzAlignment_ = haLeft;
  HotkeyPrefix hotkeyPrefix_ = platform::gdiplus::HotkeyPrefixNone;
  StringTrimming trimming_ = platform::gdiplus::StringTrimmingNone;
  TVertAlignment vertAlignment_ = vaTop;
  mutable std::unique_ptr<platform::gdiplus::StringFormat> native_;
};

}  // namespace zorv
