#pragma once
// Published names of the GDI+ enumerations that pens, brushes and string formats store in XML
// (by value name), and the brush type "none" of the drawing programs, which GDI+ itself lacks.

#include "platform/enum_info.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

const ::platform::TEnumInfo& ZorvEnumInfo(PenAlignment);
const ::platform::TEnumInfo& ZorvEnumInfo(DashStyle);
const ::platform::TEnumInfo& ZorvEnumInfo(LineJoin);
// Includes BrushTypeNone (below) as its sixth value.
const ::platform::TEnumInfo& ZorvEnumInfo(BrushType);
const ::platform::TEnumInfo& ZorvEnumInfo(HatchStyle);
const ::platform::TEnumInfo& ZorvEnumInfo(HotkeyPrefix);
const ::platform::TEnumInfo& ZorvEnumInfo(StringTrimming);

}  // namespace platform::gdiplus

namespace zorv {

// A brush that fills nothing (drawn as a fully transparent solid brush).
inline constexpr platform::gdiplus::BrushType BrushTypeNone = static_cast<platform::gdiplus::BrushType>(5);

}  // namespace zorv
