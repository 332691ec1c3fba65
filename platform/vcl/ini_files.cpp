#include "platform/vcl/ini_files.h"

#include <algorithm>
#include <stdexcept>

#include "platform/debug_output.h"
#include "platform/ini_lines.h"
#include "platform/integer_text.h"

namespace vcl {

ZORV_PUBLISHED(TCustomIniFile)
ZORV_PUBLISHED(TMemIniFile)
ZORV_PUBLISHED(TIniFile)

namespace {

std::string trimmed(std::string_view s) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// As the VCL's StrToIntDef: one optional sign, decimal or "$"/"0x" hexadecimal digits.
std::optional<int> parseInteger(std::string_view s) {
  const std::optional<std::int64_t> value = platform::valInteger(trimmed(s), 32);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

bool sameText(std::string_view a, std::string_view b) { return platform::SameText(a, b); }

}  // namespace

TCustomIniFile::TCustomIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}
TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::LoadValues() {
  sections_.clear();
  if (fileName_.empty()) return;
  std::string why;
  if (auto decoded = ReadTextFile(fileName_, &why)) {
    encoding_ = decoded->Encoding;
    parse(SplitLines(decoded->Text));
  } else if (std::error_code ec; std::filesystem::exists(std::filesystem::symlink_status(fileName_, ec))) {
    // A settings file that is there but cannot be read counts as empty: its defaults hold.
    platform::debugOutput("cannot read \"" + fileName_.string() + "\": " + why);
  }
}

void TCustomIniFile::parse(const std::vector<std::string>& lines) {
  sections_.clear();
  Section* current = nullptr;
  // A line without "=" is kept as a key without value; every repeated key is kept.
  platform::ini::Reader reader(
      {.comment = ';', .keysWithoutValue = true},
      [&](const std::string&, std::string key, std::string value) {
        current->Keys.emplace_back(std::move(key), std::move(value));
      },
      [&](const std::string& section) { current = &ensureSection(section); });
  for (const auto& line : lines) reader.line(line);
}

const TCustomIniFile::Section* TCustomIniFile::findSection(const std::string& name) const {
  for (const auto& s : sections_)
    if (sameText(s.Name, name)) return &s;
  return nullptr;
}

TCustomIniFile::Section* TCustomIniFile::findSection(const std::string& name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

TCustomIniFile::Section& TCustomIniFile::ensureSection(const std::string& name) {
  if (Section* s = findSection(name)) return *s;
  sections_.push_back(Section{name, {}});
  return sections_.back();
}

bool TCustomIniFile::SectionExists(const std::string& section) const { return findSection(section) != nullptr; }

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  const Section* s = findSection(section);
  if (!s) return false;
  return std::any_of(s->Keys.begin(), s->Keys.end(), [&](const auto& kv) { return sameText(kv.first, ident); });
}

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& ident,
                                       const std::string& defaultValue) const {
  if (const Section* s = findSection(section))
    for (const auto& [key, value] : s->Keys)
      if (sameText(key, ident)) return value;
  return defaultValue;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  Section& s = ensureSection(section);
  auto it = std::find_if(s.Keys.begin(), s.Keys.end(), [&](const auto& kv) { return sameText(kv.first, ident); });
  if (it == s.Keys.end())
    s.Keys.emplace_back(ident, value);
  else
    it->second = value;
  Modified();
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const {
  const std::string text = ReadString(section, ident, "");
  if (text.empty()) return defaultValue;
  return parseInteger(text).value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TCustomIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  if (const Section* s = findSection(section))
    for (const auto& kv : s->Keys) strings.Add(kv.first);
  strings.EndUpdate();
}

void TCustomIniFile::ReadSections(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& s : sections_) strings.Add(s.Name);
  strings.EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  if (const Section* s = findSection(section))
    for (const auto& [key, value] : s->Keys) strings.Add(key + "=" + value);
  strings.EndUpdate();
}

void TCustomIniFile::EraseSection(const std::string& section) {
  auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return sameText(s.Name, section); });
  if (it == sections_.end()) return;
  sections_.erase(it);
  Modified();
}

void TCustomIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  Section* s = findSection(section);
  if (!s) return;
  auto it = std::find_if(s->Keys.begin(), s->Keys.end(), [&](const auto& kv) { return sameText(kv.first, ident); });
  if (it == s->Keys.end()) return;
  s->Keys.erase(it);
  Modified();
}

void TCustomIniFile::GetStrings(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& s : sections_) {
    strings.Add("[" + s.Name + "]");
    for (const auto& [key, value] : s.Keys) strings.Add(key + "=" + value);
    strings.Add("");
  }
  strings.EndUpdate();
}

void TCustomIniFile::SetStrings(const TStrings& strings) {
  parse(strings.ToVector());
  Modified();
}

void TCustomIniFile::Clear() {
  sections_.clear();
  Modified();
}

void TCustomIniFile::UpdateFile() {
  TStringList lines;
  GetStrings(lines);
  if (fileName_.empty()) throw std::runtime_error("Cannot create file \"\"");
  WriteTextFile(fileName_, lines.Text(), encoding_);
}

// TMemIniFile

TMemIniFile::TMemIniFile(std::filesystem::path fileName) : TCustomIniFile(std::move(fileName)) { LoadValues(); }

TMemIniFile::TMemIniFile(std::filesystem::path fileName, TTextEncoding encoding)
    : TMemIniFile(std::move(fileName)) {
  SetEncoding(encoding);
}

void TMemIniFile::Rename(std::filesystem::path fileName, bool reload) {
  setFileName(std::move(fileName));
  if (reload) LoadValues();
}

// TIniFile

TIniFile::TIniFile(std::filesystem::path fileName) : TCustomIniFile(std::move(fileName)) { LoadValues(); }

TIniFile::TIniFile(std::filesystem::path fileName, TTextEncoding encoding) : TIniFile(std::move(fileName)) {
  SetEncoding(encoding);
}

void TIniFile::UpdateFile() {
  try {
    TCustomIniFile::UpdateFile();
  } catch (const std::exception& e) {
    platform::debugOutput(std::string("ini file not written: ") + e.what());
  }
}

void TIniFile::Modified() { UpdateFile(); }

}  // namespace vcl
