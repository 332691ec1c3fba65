#include "base/xml_persistent.h"

#include <filesystem>
#include <fstream>
#include <exception>
#include <optional>
#include <sstream>

#include "base/sys_fn.h"
#include "platform/debug_output.h"
#include "platform/http.h"
#include "platform/read_file.h"

namespace zorv {

ZORV_PUBLISHED(TXmlPersistent)

namespace {

// Copies one published property from source to dest (both of dest's class or below).
void copyProperty(const platform::TPropInfo& p, const platform::TObject& source, platform::TObject& dest) {
  const platform::TPropAccess& a = *p.Access;
  using platform::TTypeKind;
  if (p.Kind == TTypeKind::tkClass) {
    platform::TObject* from = a.GetObj(source);
    if (p.HasWriter()) {
      a.SetObj(dest, from);
      return;
    }
    auto* to = dynamic_cast<platform::TPersistent*>(a.GetObj(dest));
    auto* fromPersistent = dynamic_cast<platform::TPersistent*>(from);
    if (to && fromPersistent) to->Assign(fromPersistent);
    return;
  }
  if (!p.HasWriter()) return;
  switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
      a.SetOrd(dest, a.GetOrd(source));
      break;
    case TTypeKind::tkFloat:
      a.SetFloat(dest, a.GetFloat(source));
      break;
    case TTypeKind::tkSet:
      a.SetSet(dest, a.GetSet(source));
      break;
    case TTypeKind::tkString:
      a.SetStr(dest, a.GetStr(source));
      break;
    case TTypeKind::tkClass:
      break;
  }
}

// The object's XML, by its own writer or, `plain`, by its published properties alone.
std::string xmlOf(platform::TObject& obj, bool plain) {
  TZorvXmlFile doc(TBaseFlavour::Hubdeck);
  platform::XmlNode root = doc.CreateRoot("x");
  auto* xml = dynamic_cast<TXmlPersistent*>(&obj);
  if (xml && !plain)
    xml->SaveToXmlNode(root);
  else
    TZorvSysfn::SaveObjToXmlNode(&obj, root);
  return doc.SaveToString();
}

bool sameValue(const platform::TPropInfo& p, const platform::TObject& a, const platform::TObject& b) {
  const platform::TPropAccess& access = *p.Access;
  using platform::TTypeKind;
  switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
      return access.GetOrd(a) == access.GetOrd(b);
    case TTypeKind::tkFloat: {
      const long double x = access.GetFloat(a), y = access.GetFloat(b);
      return x == y || (x != x && y != y);
    }
    case TTypeKind::tkSet:
      return access.GetSet(a) == access.GetSet(b);
    case TTypeKind::tkString:
      return access.GetStr(a) == access.GetStr(b);
    case TTypeKind::tkClass:
      break;
  }
  return false;
}

void copyChanges(const platform::TObject& before, const platform::TObject& after, platform::TObject& dest) {
  for (const platform::TPropInfo* p : after.ClassType().Properties()) {
    if (p->Kind != platform::TTypeKind::tkClass) {
      if (!sameValue(*p, before, after)) copyProperty(*p, after, dest);
      continue;
    }
    platform::TObject* was = p->Access->GetObj(before);
    platform::TObject* is = p->Access->GetObj(after);
    platform::TObject* to = p->Access->GetObj(dest);
    if (!is) continue;
    const std::string now = xmlOf(*is, false);
    if (was && xmlOf(*was, false) == now) continue;
    // An object written as its properties is compared property by property; one with a form of
    // its own is taken whole.
    if (was && to && &was->ClassType() == &is->ClassType() && &to->ClassType() == &is->ClassType() &&
        xmlOf(*is, true) == now)
      copyChanges(*was, *is, *to);
    else
      copyProperty(*p, after, dest);
  }
}

}  // namespace

void TXmlPersistent::EndUpdate() {
  if (--updateCount_ <= 0) {
    updateCount_ = 0;
    Changed();
  }
}

TUpdateScope::TUpdateScope(TXmlPersistent& obj) : obj_(obj), exceptionsAtStart_(std::uncaught_exceptions()) {
  obj_.BeginUpdate();
}

TUpdateScope::~TUpdateScope() noexcept(false) {
  if (std::uncaught_exceptions() <= exceptionsAtStart_) {
    obj_.EndUpdate();
    return;
  }
  try {
    obj_.EndUpdate();
  } catch (const std::exception& e) {
    platform::debugOutput(obj_.ClassName() + ": change handler failed while an error was raised (" + e.what() + ")");
  } catch (...) {
    platform::debugOutput(obj_.ClassName() + ": change handler failed while an error was raised");
  }
}

void TXmlPersistent::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TXmlPersistent::Assign(const platform::TPersistent* source) {
  ZORV_ASSERT(source != nullptr, "Assign from nothing");
  if (!source->InheritsFrom(ClassType())) {
    TPersistent::Assign(source);  // fails unless the source can assign itself
    return;
  }
  TUpdateScope update(*this);
  for (const platform::TPropInfo* p : ClassType().Properties()) copyProperty(*p, *source, *this);
}

void TXmlPersistent::AssignChanges(const TXmlPersistent& before, const TXmlPersistent& after) {
  ZORV_ASSERT(&before.ClassType() == &ClassType() && &after.ClassType() == &ClassType(),
              "changes are copied between objects of one class");
  TUpdateScope update(*this);
  // An object with a form of its own (a list) has more than its properties: it is one value.
  auto& changed = const_cast<TXmlPersistent&>(after);
  if (xmlOf(changed, false) != xmlOf(changed, true)) {
    if (xmlOf(const_cast<TXmlPersistent&>(before), false) != xmlOf(changed, false)) Assign(&after);
    return;
  }
  copyChanges(before, after, *this);
}

std::unique_ptr<TXmlPersistent> TXmlPersistent::Clone() const {
  std::unique_ptr<platform::TObject> made = ClassType().Create();
  ZORV_ASSERT(made != nullptr, ClassName().c_str());
  std::unique_ptr<TXmlPersistent> copy(static_cast<TXmlPersistent*>(made.release()));
  copy->Assign(this);
  return copy;
}

void TXmlPersistent::LoadFromURL(const std::string& url) {
  std::istringstream in(platform::HttpGet(url));
  LoadFromStream(in);
}

void TXmlPersistent::LoadFromFile(const std::string& fileName) {
  std::string why;
  platform::ReadFailure failure{};
  const std::optional<std::string> text =
      platform::ReadRegularFile(fileName, platform::kMaxUserDocumentFileBytes, &why, &failure);
  if (!text) {
    // Only a regular file is a document: a folder, FIFO or device of that name counts as no
    // file at all (and is never read, so none can hold the program up).
    if (failure == platform::ReadFailure::Missing || failure == platform::ReadFailure::NotRegular) return;
    throw platform::EXmlError("cannot read " + fileName + ": " + why);
  }
  std::istringstream in(*text);
  LoadFromStream(in);
}

void TXmlPersistent::LoadFromStream(std::istream& stream) {
  TZorvXmlFile doc(TBaseFlavour::Hubdeck);
  doc.LoadFromStream(stream);
  platform::XmlNode root = doc.Root();
  ZORV_ASSERT(root, "the XML document has no root element");
  LoadFromXmlNode(root);
}

void TXmlPersistent::LoadFromString(std::string_view text) {
  if (text.empty()) return;
  TZorvXmlFile doc(TBaseFlavour::Hubdeck);
  doc.LoadFromString(text);
  platform::XmlNode root = doc.Root();
  ZORV_ASSERT(root, "the XML document has no root element");
  LoadFromXmlNode(root);
}

std::string TXmlPersistent::LoadWholePartsFromString(std::string_view text) {
  if (text.empty()) return {};
  TZorvXmlFile doc(TBaseFlavour::Hubdeck);
  std::string error = doc.LoadWholePartsFromBuffer(text.data(), text.size());
  platform::XmlNode root = doc.Root();
  ZORV_ASSERT(root, "the XML document has no root element");
  LoadFromXmlNode(root);
  return error;
}

void TXmlPersistent::LoadFromXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to load from");
  TUpdateScope update(*this);
  TZorvSysfn::LoadObjFromXmlNode(this, node);
}

void TXmlPersistent::SaveToFile(const std::string& fileName, TBaseFlavour flavour) {
  TZorvXmlFile doc(flavour);
  SaveToXmlNode(doc.CreateRoot(ClassName()));
  TZorvSysfn::ForceFileDir(fileName);
  doc.SaveToFile(fileName);
}

void TXmlPersistent::SaveToStream(std::ostream& stream, TBaseFlavour flavour) {
  TZorvXmlFile doc(flavour);
  SaveToXmlNode(doc.CreateRoot(ClassName()));
  doc.SaveToStream(stream);
}

std::string TXmlPersistent::SaveToString(TBaseFlavour flavour) {
  TZorvXmlFile doc(flavour);
  SaveToXmlNode(doc.CreateRoot(ClassName()));
  return doc.SaveToString();
}

void TXmlPersistent::SaveToXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to save into");
  node.Clear();
  TZorvSysfn::SaveObjToXmlNode(this, node);
}

}  // namespace zorv
