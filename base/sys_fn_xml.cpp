// The property transfer between objects with published properties and XML elements.

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "base/convert_error.h"
#include "base/float_text.h"
#include "base/math_fn.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "base/xml_persistent.h"
#include "base/zorv_xml_file.h"
#include "platform/integer_text.h"
#include "platform/persistent.h"

namespace zorv {
namespace {

using platform::TPropInfo;
using platform::TTypeKind;
using platform::XmlMatch;
using platform::XmlNode;

template <class Int>
Int strToInt(std::string_view text) {
  if (auto v = platform::valInteger(text, 8 * sizeof(Int))) return static_cast<Int>(*v);
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

long double strToFloat(std::string_view text) {
  // Our own spellings of the values without digits, so a saved NaN or infinity loads again
  // (a number never ends in a letter, so numbers skip these comparisons).
  if (!text.empty() && isLetter(text.back())) {
    if (platform::SameText(text, "NAN")) return std::numeric_limits<long double>::quiet_NaN();
    if (platform::SameText(text, "INF")) return std::numeric_limits<long double>::infinity();
    if (platform::SameText(text, "-INF")) return -std::numeric_limits<long double>::infinity();
  }
  return TZorvMathfn::StrToFloat(text);
}

void saveProperty(platform::TObject& obj, const TPropInfo& p, XmlNode node, TBaseFlavour flavour) {
  const platform::TPropAccess& a = *p.Access;
  std::string text;
  switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
      // Taken as a signed 32-bit value: an ARGB colour with the top bit set is negative.
      text = std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(a.GetOrd(obj))));
      break;
    case TTypeKind::tkInt64:
      text = std::to_string(a.GetOrd(obj));
      break;
    case TTypeKind::tkEnumeration: {
      std::int64_t v = a.GetOrd(obj);
      const std::string& name = p.EnumType->NameOf(v);
      text = name.empty() ? std::to_string(v) : name;  // a value outside the type loads back by ordinal
      break;
    }
    case TTypeKind::tkFloat:
      text = FloatToStr(a.GetFloat(obj));
      break;
    case TTypeKind::tkSet:
      text = platform::SetToString(*p.EnumType, a.GetSet(obj));
      break;
    case TTypeKind::tkString:
      text = a.GetStr(obj);
      break;
    case TTypeKind::tkClass: {
      platform::TObject* child = a.GetObj(obj);
      if (!child) return;
      XmlNode element = node.NodeNew(p.Name);
      if (auto* xml = dynamic_cast<TXmlPersistent*>(child))
        xml->SaveToXmlNode(element);
      else
        TZorvSysfn::SaveObjToXmlNode(child, element);
      return;
    }
  }
  if (text.empty() && flavour == TBaseFlavour::Annotation) return;
  node.AddAttribute(p.Name, text);
}

thread_local TXmlLoadCheck* currentCheck = nullptr;

void reportBadValue(TXmlLoadCheck& check, XmlNode node, const TPropInfo& p, std::string_view text, const char* why) {
  check.Report(std::string(node.Name()) + " " + p.Name + "=\"" + std::string(text.substr(0, 80)) + "\": " + why);
}

// Under a check: the value converted and stored when it is whole and in range, else reported
// and the property left as it was.
void loadCheckedValue(TXmlLoadCheck& check, platform::TObject& obj, const TPropInfo& p, XmlNode node,
                      std::string_view value) {
  const platform::TPropAccess& a = *p.Access;
  switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkInt64: {
      const auto v = platform::valInteger(value, p.Kind == TTypeKind::tkInt64 ? 64 : 32);
      if (!v) return reportBadValue(check, node, p, value, "not a whole number");
      if (!a.OrdFits(*v)) return reportBadValue(check, node, p, value, "out of range");
      a.SetOrd(obj, *v);
      return;
    }
    case TTypeKind::tkEnumeration: {
      const platform::TEnumInfo& type = *p.EnumType;
      if (auto ordinal = platform::valInteger(value, 32)) {
        if (*ordinal < type.MinValue() || *ordinal > type.MaxValue())
          return reportBadValue(check, node, p, value, "out of range");
        a.SetOrd(obj, *ordinal);
      } else if (auto named = type.ValueOf(value)) {
        a.SetOrd(obj, *named);
      } else {
        reportBadValue(check, node, p, value, "no such value");
      }
      return;
    }
    case TTypeKind::tkFloat:
      try {
        a.SetFloat(obj, strToFloat(value));
      } catch (const EConvertError&) {
        reportBadValue(check, node, p, value, "not a number");
      }
      return;
    case TTypeKind::tkSet:
      if (auto bits = platform::StringToSet(*p.EnumType, value))
        a.SetSet(obj, *bits);
      else
        reportBadValue(check, node, p, value, "no such set");
      return;
    case TTypeKind::tkString:
      a.SetStr(obj, std::string(value));
      return;
    case TTypeKind::tkClass:
      return;
  }
}

// attr: the element's attribute for the property (null when it has none).
void loadProperty(platform::TObject& obj, const TPropInfo& p, XmlNode node, platform::XmlAttribute attr) {
  const platform::TPropAccess& a = *p.Access;
  if (p.Kind == TTypeKind::tkClass) {
    // Objects are loaded in place, never created; no writer is needed.
    XmlNode element = node.NodeByName(p.Name, XmlMatch::IgnoreCase);
    platform::TObject* child = element ? a.GetObj(obj) : nullptr;
    if (!child) return;
    if (auto* xml = dynamic_cast<TXmlPersistent*>(child))
      xml->LoadFromXmlNode(element);
    else
      TZorvSysfn::LoadObjFromXmlNode(child, element);
    return;
  }
  if (!p.HasWriter()) return;  // read-only properties are saved, never loaded
  if (!attr) return;
  std::string decoded;
  std::string_view value = attr.Value();
  if (!value.empty() && value.front() == '#') {
    decoded = TZorvStrfn::DecodeCharCodes(value);
    value = decoded;
  }
  if (currentCheck) return loadCheckedValue(*currentCheck, obj, p, node, value);
  switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
      a.SetOrd(obj, strToInt<std::int32_t>(value));
      break;
    case TTypeKind::tkInt64:
      a.SetOrd(obj, strToInt<std::int64_t>(value));
      break;
    case TTypeKind::tkEnumeration: {
      const platform::TEnumInfo& type = *p.EnumType;
      // Names are what we write; an ordinal never starts with a letter.
      const bool byName = !value.empty() && isLetter(value.front());
      if (auto ordinal = byName ? std::nullopt : platform::valInteger(value, 32)) {
        bool inRange = *ordinal >= type.MinValue() && *ordinal <= type.MaxValue();
        a.SetOrd(obj, inRange ? *ordinal : type.MinValue());
      } else if (auto named = type.ValueOf(value)) {
        a.SetOrd(obj, *named);
      }  // an unknown name leaves the value as it was
      break;
    }
    case TTypeKind::tkFloat:
      a.SetFloat(obj, strToFloat(value));
      break;
    case TTypeKind::tkSet:
      if (auto bits = platform::StringToSet(*p.EnumType, value)) a.SetSet(obj, *bits);
      break;
    case TTypeKind::tkString:
      a.SetStr(obj, std::string(value));
      break;
    case TTypeKind::tkClass:
      break;
  }
}

}  // namespace

void TZorvSysfn::SaveObjToXmlNode(platform::TObject* obj, XmlNode node) {
  if (!obj) return;
  ZORV_ASSERT(node, "no XML element to save into");
  const TBaseFlavour flavour = FlavourOf(node);
  for (const TPropInfo* p : obj->ClassType().Properties()) saveProperty(*obj, *p, node, flavour);
}

void TZorvSysfn::LoadObjFromXmlNode(platform::TObject* obj, XmlNode node) {
  if (!obj) return;
  ZORV_ASSERT(node, "no XML element to load from");
  const platform::TClassInfo& cls = obj->ClassType();
  const auto& props = cls.Properties();
  // One pass over the attributes pairs each with its property (the first of a name wins);
  // then the properties load in their sorted order.
  // Only the slots of this class's properties are cleared (objects are loaded by the
  // thousand, most with far fewer than 32 properties).
  constexpr std::size_t kOnStack = 32;
  alignas(platform::XmlAttribute) std::byte onStack[kOnStack * sizeof(platform::XmlAttribute)];
  std::vector<platform::XmlAttribute> onHeap(props.size() > kOnStack ? props.size() : 0);
  platform::XmlAttribute* found = onHeap.data();
  if (onHeap.empty()) {
    found = std::launder(reinterpret_cast<platform::XmlAttribute*>(onStack));
    std::uninitialized_default_construct_n(found, props.size());
  }
  std::size_t next = 0;  // files we wrote list the attributes in property order
  for (platform::XmlAttribute a = node.FirstAttribute(); a; a = a.Next()) {
    int i = -1;
    for (std::size_t k = next; k < props.size() && k < next + 4; ++k)
      if (a.NameIs(props[k]->Name)) {
        i = static_cast<int>(k);
        break;
      }
    // Names are unique without regard to case: any other spelling or order finds its one
    // property in the table.
    if (i < 0) i = cls.PropertyIndex(a.Name());
    if (i < 0) continue;
    next = static_cast<std::size_t>(i) + 1;
    if (!found[i]) found[i] = a;
  }
  for (std::size_t i = 0; i < props.size(); ++i) loadProperty(*obj, *props[i], node, found[i]);
}

TXmlLoadCheck::TXmlLoadCheck() : outer_(currentCheck) { currentCheck = this; }

TXmlLoadCheck::~TXmlLoadCheck() { currentCheck = outer_; }

TXmlLoadCheck* TXmlLoadCheck::Current() { return currentCheck; }

void TZorvSysfn::GetEnumNames(const platform::TEnumInfo& type, std::vector<std::string>& list) {
  list = type.Names();
}

}  // namespace zorv
