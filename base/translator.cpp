#include "base/translator.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "base/common_fn.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/component.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/font.h"
#include "platform/vcl/ini_files.h"
#include "platform/vcl/text_file.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLanguageSection = "Language";
constexpr const char* kResourceStringSection = "ResourceString";
constexpr std::string_view kCommonPrefix = "Common-";

using platform::SameText;

bool startsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Lines and section names sort without regard to ASCII case.
bool lessText(const std::string& a, const std::string& b) { return platform::PropNameLess(a, b); }

std::string_view keyOf(std::string_view line) {
  std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

// A font line's fields as the VCL's delimited text splits them: ';' and blanks separate,
// double quotes group.
std::vector<std::string> splitFontFields(std::string_view text) {
  vcl::TStringList fields;
  fields.Delimiter = ';';
  fields.SetDelimitedText(text);
  return fields.ToVector();
}

bool parseInt(std::string_view s, int& value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool InheritsFromClassNamed(const platform::TObject& obj, std::string_view className) {
  for (const platform::TClassInfo* c = &obj.ClassType(); c; c = c->Parent())
    if (SameText(c->ClassName(), className)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Escapes and the file's sections

std::string EscapeLngText(std::string_view text) {
  std::string s = TZorvStrfn::EscapeText(text);
  // INI reading trims each line, so a blank at either end is kept as "#32".
  if (!s.empty() && s.front() == ' ') s.replace(0, 1, "#32");
  if (!s.empty() && s.back() == ' ') s.replace(s.size() - 1, 1, "#32");
  return s;
}

void RemoveDuplicateKeys(std::vector<std::string>& sortedLines) {
  std::vector<std::string> kept;
  kept.reserve(sortedLines.size());
  for (std::string& line : sortedLines) {
    if (!kept.empty() && SameText(keyOf(kept.back()), keyOf(line)))
      kept.back() = std::move(line);
    else
      kept.push_back(std::move(line));
  }
  sortedLines = std::move(kept);
}

void WriteLngSection(const std::string& section, std::vector<std::string> lines, std::string& out) {
  std::stable_sort(lines.begin(), lines.end(), lessText);
  RemoveDuplicateKeys(lines);
  if (SameText(section, TZorvTranslator::kCommonSection))
    std::erase(lines, std::string("0=0"));
  out += "[" + section + "]\r\n";
  for (const std::string& line : lines) out += line + "\r\n";
  out += "\r\n";
}

// ---------------------------------------------------------------------------------------------
// Fonts

bool StrToFont(const std::string& text, vcl::TFont& font) {
  std::vector<std::string> fields = splitFontFields(text);
  if (fields.size() != 6) return false;
  std::optional<vcl::TColor> color = vcl::StringToColor(fields[1]);
  int height = 0, pitch = 0, size = 0;
  if (!color || !parseInt(fields[2], height) || !parseInt(fields[3], pitch) || !parseInt(fields[4], size))
    return false;
  if (pitch < vcl::fpDefault || pitch > vcl::fpFixed) return false;
  // The VCL writes the style set as "[fsBold,fsStrikeOut]"; hand-written lines use "Strikeout".
  const std::string& styles = fields[5];
  vcl::TFontStyles style;
  if (styles.find("Bold") != std::string::npos) style.Include(vcl::fsBold);
  if (styles.find("Italic") != std::string::npos) style.Include(vcl::fsItalic);
  if (styles.find("Underline") != std::string::npos) style.Include(vcl::fsUnderline);
  if (styles.find("Strikeout") != std::string::npos || styles.find("StrikeOut") != std::string::npos)
    style.Include(vcl::fsStrikeOut);
  font.SetName(fields[0]);
  font.SetColor(*color);
  font.SetHeight(height);
  font.SetPitch(static_cast<vcl::TFontPitch>(pitch));
  font.SetSize(size);
  font.SetStyle(style);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TZorvTranslator: the file

ZORV_PUBLISHED(TZorvTranslator,
               prop("FileName", &Self::GetFileName, &Self::SetFileName),
               prop("LanguageName", &Self::GetLanguageName),
               prop("LanguageShortName", &Self::GetLanguageShortName),
               prop("ReadOnly", &Self::GetReadOnly, &Self::SetReadOnly),
               prop("RightToLeft", &Self::GetRightToLeft),
               prop("UseModuleName", &Self::GetUseModuleName, &Self::SetUseModuleName))

TZorvTranslator::TZorvTranslator(const std::string& fileName) {
  SetFileName(fileName);
  useModuleName_ = false;
  readOnly_ = true;
}

TZorvTranslator::~TZorvTranslator() {
  if (!readOnly_) SaveHarvested();
}

void TZorvTranslator::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  // A missing or unreadable file gives an empty content.
  ini_ = std::make_unique<vcl::TMemIniFile>(fileName);
  languageName_ = ini_->ReadString(kLanguageSection, "Name", "Default");
  languageShortName_ = ini_->ReadString(kLanguageSection, "ShortName", "ENG");
  rightToLeft_ = ini_->ReadBool(kLanguageSection, "RightToLeft", false);
  ini_->WriteString(kLanguageSection, "Name", languageName_);
  ini_->WriteString(kLanguageSection, "ShortName", languageShortName_);
  ini_->WriteBool(kLanguageSection, "RightToLeft", rightToLeft_);
}

std::string TZorvTranslator::GetSectionName(const platform::TObject* obj) const {
  ZORV_ASSERT(obj != nullptr, "GetSectionName needs an object");
  if (useModuleName_) return platform::folders::exeName() + "." + obj->ClassName();
  return obj->ClassName();
}

std::string TZorvTranslator::readRaw(const std::string& section, const std::string& escapedKey) const {
  return ini_->ReadString(section, escapedKey, kMissingKey);
}

bool TZorvTranslator::ReadText(const std::string& section, const std::string& key, std::string& text) const {
  std::string value = readRaw(section, EscapeLngText(key));
  if (value == kMissingKey) {
    text = key;
    return false;
  }
  text = TZorvStrfn::UnescapeText(value);
  if (!SameText(section, kCommonSection) && startsWithText(text, kCommonPrefix))
    return ReadCommon(text.substr(kCommonPrefix.size()), text);
  return true;
}

bool TZorvTranslator::ReadCommon(const std::string& text, std::string& translated) const {
  return ReadText(kCommonSection, text, translated);
}

std::string TZorvTranslator::TranslateText(const std::string& text, const std::string& section) const {
  std::string result;
  ReadText(section, text, result);
  return result;
}

void TZorvTranslator::WriteText(const std::string& section, const std::string& key, const std::string& value) {
  if (readOnly_) return;
  ini_->WriteString(section, EscapeLngText(key), EscapeLngText(value));
}

std::vector<std::string> TZorvTranslator::sectionLines(const std::string& section) const {
  vcl::TStringList lines;
  ini_->ReadSectionValues(section, lines);
  return lines.ToVector();
}

std::string TZorvTranslator::HarvestedText() const {
  vcl::TStringList names;
  ini_->ReadSections(names);
  std::vector<std::string> sections = names.ToVector();
  std::vector<std::string> others;
  for (const std::string& s : sections)
    if (!SameText(s, kLanguageSection) && !SameText(s, kCommonSection) && !SameText(s, kResourceStringSection))
      others.push_back(s);
  std::stable_sort(others.begin(), others.end(), lessText);
  std::string out;
  WriteLngSection(kLanguageSection, sectionLines(kLanguageSection), out);
  WriteLngSection(kCommonSection, sectionLines(kCommonSection), out);
  for (const std::string& s : others) WriteLngSection(s, sectionLines(s), out);
  return out;
}

void TZorvTranslator::SaveHarvested() {
  if (readOnly_ || fileName_.empty()) return;
  try {
    TZorvSysfn::ForceFileDir(fileName_);
    vcl::WriteTextFile(fileName_, HarvestedText(), vcl::TTextEncoding::Utf8Bom);
  } catch (const std::exception& e) {
    // Harvesting is a translators' aid: a file that cannot be written is left as it was.
    platform::debugOutput(std::string("language file not written: ") + e.what());
  }
}

// ---------------------------------------------------------------------------------------------
// Holders

void TZorvTranslator::TranslateLangStr(platform::TObject& holder) {
  const std::string section = GetSectionName(&holder);
  std::string text;
  for (const platform::TPropInfo* p : holder.ClassType().Properties()) {
    if (p->Kind != platform::TTypeKind::tkString || !p->HasWriter()) continue;
    if (ReadText(section, p->Name, text)) p->Access->SetStr(holder, text);
  }
}

void TZorvTranslator::HarvestLangStr(const platform::TObject& holder) {
  if (readOnly_) return;
  const std::string section = GetSectionName(&holder);
  ini_->EraseSection(section);
  for (const platform::TPropInfo* p : holder.ClassType().Properties()) {
    if (p->Kind != platform::TTypeKind::tkString || !p->HasWriter()) continue;
    WriteText(section, p->Name, p->Access->GetStr(holder));
  }
}

// ---------------------------------------------------------------------------------------------
// Forms, frames and their components

bool TZorvTranslator::IsTranslatable(const vcl::TComponent& component) {
  if (InheritsFromClassNamed(component, "TCustomForm") || InheritsFromClassNamed(component, "TCustomFrame"))
    return true;
  // Only these classes themselves: their descendants are translated as usual.
  for (const char* excluded : {"TTBXSeparatorItem", "TTBXSwitcher", "TWebBrowser", "TEmbeddedWB"})
    if (SameText(component.ClassName(), excluded)) return false;
  // A component with an action shows the action's texts.
  const platform::TPropInfo* action = component.ClassType().FindProperty("Action");
  if (action && action->Kind == platform::TTypeKind::tkClass && action->Access->GetObj(component) != nullptr)
    return false;
  return true;
}

bool TZorvTranslator::IsSkippedProperty(std::string_view name) {
  for (const char* skipped : {"Name", "HelpKeyword", "HelpFile", "Category", "Text", "InitialDir", "FileName", "ImeName"})
    if (SameText(name, skipped)) return true;
  return false;
}

void TZorvTranslator::TranslateProperties(vcl::TComponent* component, const std::string& section,
                                          const std::string& prefix) {
  if (!component || component->ClassType().Properties().empty() || !IsTranslatable(*component)) return;
  // Class properties may point at each other (a control and its focus control): a component
  // already being walked on this path is not entered again.
  if (std::find(walking_.begin(), walking_.end(), component) != walking_.end()) return;
  walking_.push_back(component);
  struct PopOnExit {
    std::vector<const vcl::TComponent*>& path;
    ~PopOnExit() { path.pop_back(); }
  } pop{walking_};

  std::string text;
  if (auto* listView = dynamic_cast<vcl::TListView*>(component)) {
    for (int i = 0; i < listView->Columns().Count(); ++i)
      if (ReadText(section, component->Name() + ".Colums" + std::to_string(i) + ".Caption", text))
        listView->Columns().Items(i)->SetCaption(text);
  }

  for (const platform::TPropInfo* p : component->ClassType().Properties()) {
    if (IsSkippedProperty(p->Name)) continue;
    const std::string key = prefix.empty() ? p->Name : prefix + "." + p->Name;
    if (p->Kind == platform::TTypeKind::tkString && p->HasWriter()) {
      if (ReadText(section, key, text)) p->Access->SetStr(*component, text);
    } else if (p->Kind == platform::TTypeKind::tkClass) {
      if (auto* child = dynamic_cast<vcl::TComponent*>(p->Access->GetObj(*component)))
        TranslateProperties(child, section, key);
    }
  }

  for (vcl::TComponent* owned : component->ComponentList()) {
    if (owned->Name().empty() || InheritsFromClassNamed(*owned, "TCustomForm") ||
        InheritsFromClassNamed(*owned, "TCustomFrame"))
      continue;
    TranslateProperties(owned, section, prefix.empty() ? owned->Name() : prefix + "." + owned->Name());
  }
}

void TZorvTranslator::TranslateForm(vcl::TComponent& form) {
  const std::string section = GetSectionName(&form);
  TranslateProperties(&form, section, "");
  std::string fontLine;
  const platform::TPropInfo* fontProp = form.ClassType().FindProperty("Font");
  if (!fontProp || fontProp->Kind != platform::TTypeKind::tkClass || !ReadText(section, "Font", fontLine)) return;
  if (auto* font = dynamic_cast<vcl::TFont*>(fontProp->Access->GetObj(form))) StrToFont(fontLine, *font);
}

// ---------------------------------------------------------------------------------------------
// Item lists

namespace {

// Detaches an event handler for a scope and puts it back (also when something throws).
class TDetachedHandler {
 public:
  explicit TDetachedHandler(platform::TNotifyEvent& handler) : handler_(handler), saved_(std::move(handler)) {
    handler_ = nullptr;
  }
  ~TDetachedHandler() { handler_ = std::move(saved_); }
  TDetachedHandler(const TDetachedHandler&) = delete;
  TDetachedHandler& operator=(const TDetachedHandler&) = delete;

 private:
  platform::TNotifyEvent& handler_;
  platform::TNotifyEvent saved_;
};

void replaceItems(vcl::TStrings& items, const std::vector<std::string>& texts) {
  items.BeginUpdate();
  items.Clear();
  for (const std::string& t : texts) items.Add(t);
  items.EndUpdate();
}

}  // namespace

std::vector<std::string> TZorvTranslator::translatedItems(const std::vector<std::string>& keys,
                                                          const std::string& section) const {
  std::vector<std::string> texts;
  texts.reserve(keys.size());
  for (const std::string& key : keys) texts.push_back(TranslateText(key, section));
  return texts;
}

void TZorvTranslator::TranslateComboItems(vcl::TCustomComboBox& combo, const platform::TEnumInfo& type,
                                          const std::string& section) {
  TDetachedHandler detached(combo.OnChange);
  const int index = combo.ItemIndex();
  replaceItems(*combo.Items(), translatedItems(type.Names(), section));
  combo.SetItemIndex(index);
}

void TZorvTranslator::translateRadio(vcl::TCustomRadioGroup& group, const std::vector<std::string>& keys,
                                     const std::string& section) {
  TDetachedHandler detached(group.OnClick);
  const int index = group.ItemIndex();
  replaceItems(*group.Items(), translatedItems(keys, section));
  group.SetItemIndex(index);
  ZORV_ASSERT(group.ButtonCount() == static_cast<int>(keys.size()), "a radio group needs one button per name");
  for (int i = 0; i < group.ButtonCount(); ++i) group.Buttons(i)->SetTag(i);
}

void TZorvTranslator::TranslateRadioItems(vcl::TCustomRadioGroup& group, const platform::TEnumInfo& type,
                                          const std::string& section) {
  translateRadio(group, type.Names(), section);
}

void TZorvTranslator::TranslateRadioClassItems(vcl::TCustomRadioGroup& group,
                                               const std::vector<std::string>& classNames,
                                               const std::string& section) {
  translateRadio(group, classNames, section);
}

void TZorvTranslator::harvestItems(const vcl::TStrings& items, const std::vector<std::string>& keys,
                                   const std::string& section) {
  if (readOnly_) return;
  // Items beyond the names have no key to be written under.
  const int count = std::min(items.Count(), static_cast<int>(keys.size()));
  for (int i = 0; i < count; ++i) WriteText(section, keys[static_cast<std::size_t>(i)], items[i]);
}

void TZorvTranslator::HarvestComboItems(const vcl::TCustomComboBox& combo, const platform::TEnumInfo& type,
                                        const std::string& section) {
  harvestItems(*combo.Items(), type.Names(), section);
}

void TZorvTranslator::HarvestRadioItems(const vcl::TCustomRadioGroup& group, const platform::TEnumInfo& type,
                                        const std::string& section) {
  harvestItems(*group.Items(), type.Names(), section);
}

void TZorvTranslator::HarvestRadioClassItems(const vcl::TCustomRadioGroup& group,
                                             const std::vector<std::string>& classNames,
                                             const std::string& section) {
  harvestItems(*group.Items(), classNames, section);
}

// ---------------------------------------------------------------------------------------------
// The program's language file

TZorvTranslator& GlobalTranslator() {
  static TZorvTranslator translator;
  return translator;
}

std::string GetLanguageDir() { return TCommonfn::GetLanguageFolder(); }

void LoadLanguageFile(std::string_view programName) {
  const std::string exeDir = TZorvSysfn::GetExeDir();
  const std::string langDir = GetLanguageDir();
  const std::string name =
      programName.empty() ? TZorvStrfn::FileNameNoExt(platform::folders::exeName()) : std::string(programName);
  TZorvTranslator& translator = GlobalTranslator();
  if (SameText(langDir, exeDir + "Language/")) {
    // Beside the program, in its Language folder, else where it is installed with the program
    // (<prefix>/share/classroom-tools/Language for a program in <prefix>/bin; the build tree
    // has the same layout).
    const std::string places[] = {exeDir + name + ".lng", langDir + name + ".lng",
                                  (fs::path(exeDir).parent_path().parent_path() / "share/classroom-tools/Language" /
                                   (name + ".lng")).string()};
    std::string chosen = places[1];
    std::error_code ec;
    for (const std::string& place : places)
      if (fs::is_regular_file(place, ec)) {
        chosen = place;
        break;
      }
    translator.SetFileName(chosen);
    translator.SetReadOnly(true);
  } else {
    translator.SetFileName(langDir + name + ".lng");
    translator.SetReadOnly(false);
  }
}

}  // namespace zorv
