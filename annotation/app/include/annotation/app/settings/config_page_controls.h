#pragma once
// Small helpers the settings pages build their controls with.

#include <string>

#include "platform/enum_info.h"
#include "platform/vcl/std_ctrls.h"

namespace annotation {

// A control of class C on `parent`, owned by `owner`, at the given bounds.
template <class C>
C* PlacedControl(vcl::TComponent* owner, vcl::TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new C(owner);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// A label whose text lines up with a control of the row at `top`.
inline vcl::TLabel* PlacedLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& caption,
                                int left, int top, int width = 40) {
  auto* text = PlacedControl<vcl::TLabel>(owner, parent, left, top + 4, width, 16);
  text->SetCaption(caption);
  return text;
}

// The items become the value names of the enumeration (the translator replaces them later).
inline void FillWithNames(vcl::TStrings& items, const platform::TEnumInfo& type) {
  items.Clear();
  for (const std::string& name : type.Names()) items.Add(name);
}

}  // namespace annotation
