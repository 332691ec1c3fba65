#include "platform/class_info.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/assert.h"
#include "platform/persistent.h"

namespace platform {
namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = fold(c);
  return out;
}

// The registry: folded class name -> table. Tables live for the whole program (function
// statics), so the registry holds plain pointers.
struct Registry {
  std::mutex lock;
  std::map<std::string, const TClassInfo*, std::less<>> classes;
};

Registry& registry() {
  static Registry r;
  return r;
}

void registerClass(const TClassInfo& info) {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  auto [it, added] = r.classes.emplace(folded(info.ClassName()), &info);
  ZORV_ASSERT(added || it->second == &info, ("a class named " + info.ClassName() + " already exists").c_str());
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // names are mostly written as declared
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool PropNameLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return fold(x) < fold(y); });
}

const char* TypeKindName(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::tkInteger: return "tkInteger";
    case TTypeKind::tkChar: return "tkChar";
    case TTypeKind::tkEnumeration: return "tkEnumeration";
    case TTypeKind::tkFloat: return "tkFloat";
    case TTypeKind::tkSet: return "tkSet";
    case TTypeKind::tkString: return "tkString";
    case TTypeKind::tkClass: return "tkClass";
    case TTypeKind::tkInt64: return "tkInt64";
  }
  return "?";
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, Factory create, std::vector<TPropInfo> ownProperties)
    : name_(std::move(name)), parent_(parent), create_(create), own_(std::move(ownProperties)) {
  for (std::size_t i = 0; i < own_.size(); ++i) {
    ZORV_ASSERT(!own_[i].Name.empty(), "a published property needs a name");
    for (std::size_t j = 0; j < i; ++j)
      ZORV_ASSERT(!SameText(own_[i].Name, own_[j].Name),
                  (name_ + " publishes " + own_[i].Name + " twice").c_str());
  }
  // Own entries first, then each ancestor's that no nearer class redeclared.
  for (const TPropInfo& p : own_) sorted_.push_back(&p);
  if (parent_) {
    for (const TPropInfo* p : parent_->Properties()) {
      bool hidden = std::any_of(own_.begin(), own_.end(), [&](const TPropInfo& o) { return SameText(o.Name, p->Name); });
      if (!hidden) sorted_.push_back(p);
    }
  }
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const TPropInfo* a, const TPropInfo* b) { return PropNameLess(a->Name, b->Name); });
  registerClass(*this);
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  int i = PropertyIndex(name);
  return i < 0 ? nullptr : sorted_[static_cast<std::size_t>(i)];
}

int TClassInfo::PropertyIndex(std::string_view name) const {
  // Names are unique without regard to case, so the sorted table has one place for each.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                             [](const TPropInfo* p, std::string_view n) { return PropNameLess(p->Name, n); });
  if (it == sorted_.end() || !SameText((*it)->Name, name)) return -1;
  return static_cast<int>(it - sorted_.begin());
}

std::unique_ptr<TObject> TClassInfo::Create() const {
  if (!create_) return nullptr;
  return std::unique_ptr<TObject>(create_());
}

const TClassInfo* FindClass(std::string_view name) {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  auto it = r.classes.find(folded(name));
  return it == r.classes.end() ? nullptr : it->second;
}

// --- TPropAccess: calls of another kind than the property's are programming errors.

namespace {
[[noreturn]] void wrongKind() { assertionFailed("kind", "published property accessed as another kind", __FILE__, __LINE__); }
}  // namespace

std::int64_t TPropAccess::GetOrd(const TObject&) const { wrongKind(); }
void TPropAccess::SetOrd(TObject&, std::int64_t) const { wrongKind(); }
long double TPropAccess::GetFloat(const TObject&) const { wrongKind(); }
void TPropAccess::SetFloat(TObject&, long double) const { wrongKind(); }
std::bitset<256> TPropAccess::GetSet(const TObject&) const { wrongKind(); }
void TPropAccess::SetSet(TObject&, const std::bitset<256>&) const { wrongKind(); }
std::string TPropAccess::GetStr(const TObject&) const { wrongKind(); }
void TPropAccess::SetStr(TObject&, const std::string&) const { wrongKind(); }
TObject* TPropAccess::GetObj(const TObject&) const { wrongKind(); }
void TPropAccess::SetObj(TObject&, TObject*) const { wrongKind(); }

}  // namespace platform
