#include "base/string_format_ex.h"

namespace zorv {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TZorvStringFormatEx,
               prop("FormatFlags", &Self::GetFormatFlags, &Self::SetFormatFlags),
               prop("HorzAlignment", &Self::GetHorzAlignment, &Self::SetHorzAlignment),
               prop("HotkeyPrefix", &Self::GetHotkeyPrefix, &Self::SetHotkeyPrefix),
               prop("Trimming", &Self::GetTrimming, &Self::SetTrimming),
               prop("VertAlignment", &Self::GetVertAlignment, &Self::SetVertAlignment))

void TZorvStringFormatEx::SetFormatFlags(std::int32_t value) { StoreChanged(formatFlags_, value); }
void TZorvStringFormatEx::SetHorzAlignment(THorzAlignment value) { StoreChanged(horzAlignment_, value); }
void TZorvStringFormatEx::SetHotkeyPrefix(HotkeyPrefix value) { StoreChanged(hotkeyPrefix_, value); }
void TZorvStringFormatEx::SetTrimming(StringTrimming value) { StoreChanged(trimming_, value); }
void TZorvStringFormatEx::SetVertAlignment(TVertAlignment value) { StoreChanged(vertAlignment_, value); }

const gp::StringFormat& TZorvStringFormatEx::GetGPStringFormat() const {
  if (native_ && !IsDirty()) return *native_;
  native_.reset();
  auto format = std::make_unique<gp::StringFormat>(0);
  // The alignment enumerations follow GDI+'s near, center, far order.
  format->setFlags(formatFlags_);
  format->setAlignment(static_cast<gp::StringAlignment>(horzAlignment_));
  format->setLineAlignment(static_cast<gp::StringAlignment>(vertAlignment_));
  format->setHotkeyPrefix(hotkeyPrefix_);
  format->setTrimming(trimming_);
  native_ = std::move(format);
  ClearDirty();
  return *native_;
}

}  // namespace zorv
