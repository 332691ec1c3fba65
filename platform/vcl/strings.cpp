#include "platform/vcl/strings.h"

#include <algorithm>

namespace vcl {

ZORV_PUBLISHED(TStrings)
ZORV_PUBLISHED(TStringList)

namespace {

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int compareText(std::string_view a, std::string_view b, bool caseSensitive) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(caseSensitive ? a[i] : foldAscii(a[i]));
    const auto y = static_cast<unsigned char>(caseSensitive ? b[i] : foldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Quoting of DelimitedText: quote chars doubled inside the quotes.
std::string quoted(const std::string& s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    r.push_back(c);
    if (c == quote) r.push_back(quote);
  }
  r.push_back(quote);
  return r;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

TStrings::~TStrings() {
  if (OwnsObjects)
    for (auto& item : items_) FreeObject(item.Object);
}

void TStrings::FreeObject(TObject* object) {
  if (OwnsObjects) delete object;
}

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].Text;
}

void TStrings::Put(int index, const std::string& s) {
  CheckIndex(index, Count());
  Changing();
  items_[static_cast<std::size_t>(index)].Text = s;
  Changed();
}

TObject* TStrings::Objects(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].Object;
}

void TStrings::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  auto& slot = items_[static_cast<std::size_t>(index)].Object;
  if (slot != object) FreeObject(slot);
  slot = object;
  Changed();
}

int TStrings::AddObject(const std::string& s, TObject* object) {
  const int index = Count();
  InsertObject(index, s, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
  CheckIndex(index, Count() + 1);
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (const auto& item : other.items_) AddObject(item.Text, item.Object);
  EndUpdate();
}

void TStrings::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  FreeObject(items_[static_cast<std::size_t>(index)].Object);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  Changing();
  for (auto& item : items_) FreeObject(item.Object);
  items_.clear();
  Changed();
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from, Count());
  CheckIndex(to, Count());
  Changing();
  Item item = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
  Changed();
}

void TStrings::Exchange(int a, int b) {
  CheckIndex(a, Count());
  CheckIndex(b, Count());
  Changing();
  std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
  Changed();
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const { return compareText(a, b, CaseSensitive); }

int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[static_cast<std::size_t>(i)].Text, s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = items_[static_cast<std::size_t>(i)].Text;
    const auto sep = line.find(NameValueSeparator);
    if (sep != std::string::npos && CompareStrings(std::string_view(line).substr(0, sep), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].Object == object) return i;
  return -1;
}

std::string TStrings::Names(int index) const {
  const std::string& line = Strings(index);
  const auto sep = line.find(NameValueSeparator);
  return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

std::string TStrings::ValueFromIndex(int index) const {
  const std::string& line = Strings(index);
  const auto sep = line.find(NameValueSeparator);
  return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

std::string TStrings::Values(const std::string& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const std::string line = name + NameValueSeparator + value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

std::string TStrings::Text() const {
  std::string text;
  for (const auto& item : items_) text += item.Text + LineBreak;
  return text;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  for (auto& line : SplitLines(text)) Add(line);
  EndUpdate();
}

std::string TStrings::CommaText() const {
  TStringList copy;
  copy.Delimiter = ',';
  copy.QuoteChar = '"';
  for (const auto& item : items_) copy.Add(item.Text);
  return copy.DelimitedText();
}

void TStrings::SetCommaText(std::string_view text) {
  const char delimiter = Delimiter, quote = QuoteChar;
  const bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  SetDelimitedText(text);
  Delimiter = delimiter;
  QuoteChar = quote;
  StrictDelimiter = strict;
}

std::string TStrings::DelimitedText() const {
  if (Count() == 1 && items_[0].Text.empty()) return std::string(2, QuoteChar);
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<std::size_t>(i)].Text;
    // Quoted when it holds the quote or the delimiter, and (unless strict) a blank or a
    // control character.
    const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char c) {
      return c == QuoteChar || c == Delimiter || (!StrictDelimiter && static_cast<unsigned char>(c) <= ' ');
    });
    if (i > 0) result.push_back(Delimiter);
    result += needsQuotes ? quoted(s, QuoteChar) : s;
  }
  return result;
}

void TStrings::SetDelimitedText(std::string_view text) {
  auto isBlank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  Clear();
  std::size_t p = 0;
  const std::size_t n = text.size();
  if (!StrictDelimiter)
    while (p < n && isBlank(text[p])) ++p;
  while (p < n) {
    std::string s;
    if (text[p] == QuoteChar) {
      // A quoted item: doubled quote chars stand for one; the item ends at the lone quote.
      ++p;
      while (p < n) {
        if (text[p] == QuoteChar) {
          if (p + 1 < n && text[p + 1] == QuoteChar) {
            s.push_back(QuoteChar);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s.push_back(text[p++]);
      }
      // Text between the closing quote and the next delimiter joins the item's tail, as the
      // VCL's unquoting leaves it.
      while (p < n && text[p] != Delimiter && (StrictDelimiter || !isBlank(text[p]))) s.push_back(text[p++]);
    } else {
      const std::size_t start = p;
      while (p < n && text[p] != Delimiter && (StrictDelimiter || !isBlank(text[p]))) ++p;
      s.assign(text.substr(start, p - start));
    }
    Add(s);
    if (!StrictDelimiter)
      while (p < n && isBlank(text[p])) ++p;
    if (p < n && text[p] == Delimiter) {
      if (p + 1 == n) Add("");  // a trailing delimiter ends with an empty item
      ++p;
      if (!StrictDelimiter)
        while (p < n && isBlank(text[p])) ++p;
    }
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) Changing();
}

void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TStrings::LoadFromFile(const std::filesystem::path& file) {
  std::string why;
  auto decoded = ReadTextFile(file, &why);
  if (!decoded) throw std::runtime_error("Cannot open file \"" + file.string() + "\": " + why);
  encoding_ = decoded->Encoding;
  SetText(decoded->Text);
}

void TStrings::SaveToFile(const std::filesystem::path& file, std::optional<TTextEncoding> encoding) const {
  WriteTextFile(file, Text(), encoding.value_or(encoding_));
}

void TStrings::Assign(const platform::TPersistent* source) {
  if (auto* other = dynamic_cast<const TStrings*>(source)) {
    if (other == this) return;
    BeginUpdate();
    Clear();
    NameValueSeparator = other->NameValueSeparator;
    Delimiter = other->Delimiter;
    QuoteChar = other->QuoteChar;
    StrictDelimiter = other->StrictDelimiter;
    for (const auto& item : other->items_) AddObject(item.Text, OwnsObjects ? nullptr : item.Object);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> v;
  v.reserve(items_.size());
  for (const auto& item : items_) v.push_back(item.Text);
  return v;
}

// TStringList

void TStringList::Changing() {
  if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  if (sorted) Sort();
  sorted_ = sorted;
}

bool TStringList::Find(const std::string& s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::AddObject(const std::string& s, TObject* object) {
  if (!sorted_) return TStrings::AddObject(s, object);
  int index = 0;
  if (Find(s, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  TStrings::InsertObject(index, s, object);
  return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  TStrings::InsertObject(index, s, object);
}

void TStringList::Put(int index, const std::string& s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  TStrings::Put(index, s);
}

int TStringList::IndexOf(const std::string& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) { return list.CompareStrings(list[a], list[b]); });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (sorted_ || Count() < 2) return;
  Changing();
  // Sort an index permutation so the comparison sees the list as it stands.
  std::vector<int> order(items_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
  items_ = std::move(sorted);
  Changed();
}

}  // namespace vcl
