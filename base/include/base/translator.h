#pragma once
// Translation of the user interface from a language file (.lng): an INI text named after the
// program, held in memory. Forms, frames and text holders (TZorvLangStr) look their texts up
// by section (their class name) and key (the property path); a text the file lacks keeps its
// built-in value. In the translators' mode (a central Language.ini names a LanguagePath) the
// translator is writable: the texts of holders met at run time are written back into the file
// when the translator is freed, so a translator can fill them in. Form texts are only read.
//
// File layout: [Language] Name, ShortName, RightToLeft; [Common] shared texts keyed by the
// untranslated text; one section per form, frame or holder class. In keys and values CR, LF and
// "=" are "#13", "#10" and "#61", and a blank at either end of a value is "#32". A value
// "Common-<text>" in a class's section stands for the [Common] translation of <text>.
//
// Encoding: a byte-order mark (UTF-8, UTF-16 LE or BE) is honoured; a file without one is
// UTF-8 when it is valid UTF-8, else the Chinese ANSI code page (CP936). Rewritten files are
// UTF-8 with a byte-order mark.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/enum_info.h"
#include "platform/persistent.h"

namespace vcl {
class TComponent;
class TFont;
class TMemIniFile;
class TCustomComboBox;
class TCustomRadioGroup;
class TStrings;
}  // namespace vcl

namespace zorv {

class TZorvTranslator : public platform::TPersistent {
  ZORV_CLASS(TZorvTranslator, platform::TPersistent)

 public:
  // Every lookup passes this default; getting it back means the key is missing.
  static constexpr const char* kMissingKey = "{D03A1A62-0918-4665-B4EA-74DD195F0712}";
  static constexpr const char* kCommonSection = "Common";

  // Loads the file (a missing one gives an empty content); read-only, UseModuleName false.
  explicit TZorvTranslator(const std::string& fileName = "");
  // Writes the harvested texts when writable.
  ~TZorvTranslator() override;
  TZorvTranslator(const TZorvTranslator&) = delete;
  TZorvTranslator& operator=(const TZorvTranslator&) = delete;

  const std::string& GetFileName() const { return fileName_; }
  // Stores the name and loads the file into memory, replacing what was held (unsaved harvested
  // texts included); reads [Language] and writes its three values back into memory.
  void SetFileName(const std::string& fileName);
  const std::string& GetLanguageName() const { return languageName_; }
  const std::string& GetLanguageShortName() const { return languageShortName_; }
  bool GetRightToLeft() const { return rightToLeft_; }
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool GetUseModuleName() const { return useModuleName_; }
  void SetUseModuleName(bool value) { useModuleName_ = value; }

  // The object's class name, or "<program file name>.<class name>" with UseModuleName.
  std::string GetSectionName(const platform::TObject* obj) const;

  // The unescaped value of the key and true; the key itself and false when it is missing. A
  // value "Common-<text>" outside [Common] is the [Common] translation of <text>.
  bool ReadText(const std::string& section, const std::string& key, std::string& text) const;
  // ReadText in [Common] with the text itself as key.
  bool ReadCommon(const std::string& text, std::string& translated) const;
  // The translation of the text in the section, or the text itself.
  std::string TranslateText(const std::string& text, const std::string& section) const;
  // Stores key=value (escaped) in memory; nothing when read-only.
  void WriteText(const std::string& section, const std::string& key, const std::string& value);

  // A form or frame: its published texts and those of its owned components, then its font
  // from the section's "Font" line.
  void TranslateForm(vcl::TComponent& form);
  // The published texts of a holder, in name order.
  void TranslateLangStr(platform::TObject& holder);
  // When writable: the holder's section is replaced by its current published texts.
  void HarvestLangStr(const platform::TObject& holder);

  // False for separator and switcher items, web browsers, and components whose texts come
  // from an assigned action.
  static bool IsTranslatable(const vcl::TComponent& component);
  // Name, HelpKeyword, HelpFile, Category, Text, InitialDir, FileName and ImeName are never
  // translated.
  static bool IsSkippedProperty(std::string_view name);

  // Item lists: the value names of the enumeration (or the class names) are the keys, in
  // section `section`. Translating replaces the items by the translations with the change (or
  // click) handler detached and the item index kept; a radio group must have one button per
  // name (assertion), each button's Tag becoming its index. Harvesting (when writable) writes
  // each item's current text under its key.
  void TranslateComboItems(vcl::TCustomComboBox& combo, const platform::TEnumInfo& type, const std::string& section);
  void TranslateRadioItems(vcl::TCustomRadioGroup& group, const platform::TEnumInfo& type,
                           const std::string& section);
  void TranslateRadioClassItems(vcl::TCustomRadioGroup& group, const std::vector<std::string>& classNames,
                                const std::string& section);
  void HarvestComboItems(const vcl::TCustomComboBox& combo, const platform::TEnumInfo& type,
                         const std::string& section);
  void HarvestRadioItems(const vcl::TCustomRadioGroup& group, const platform::TEnumInfo& type,
                         const std::string& section);
  void HarvestRadioClassItems(const vcl::TCustomRadioGroup& group, const std::vector<std::string>& classNames,
                              const std::string& section);

  // Rewrites the language file from memory when writable and named: [Language], [Common],
  // then the other sections sorted ([ResourceString] dropped), each with its lines sorted and
  // duplicate keys removed. Never throws; a file that cannot be written stays as it was.
  void SaveHarvested();

  // The in-memory content as the file would be written (for the rewrite and its tests).
  std::string HarvestedText() const;

 private:
  void TranslateProperties(vcl::TComponent* component, const std::string& section, const std::string& prefix);
  void translateObject(platform::TObject& obj, const std::string& section, const std::string& prefix);
  std::string readRaw(const std::string& section, const std::string& escapedKey) const;
  std::vector<std::string> sectionLines(const std::string& section) const;
  void translateRadio(vcl::TCustomRadioGroup& group, const std::vector<std::string>& keys, const std::string& section);
  void harvestItems(const vcl::TStrings& items, const std::vector<std::string>& keys, const std::string& section);
  std::vector<std::string> translatedItems(const std::vector<std::string>& keys, const std::string& section) const;

  std::string fileName_;
  std::string languageName_ = "Default";
  std::string languageShortName_ = "ENG";
  bool rightToLeft_ = false;
  bool readOnly_ = true;
  bool useModuleName_ = false;
  std::unique_ptr<vcl::TMemIniFile> ini_;
  std::vector<const vcl::TComponent*> walking_;  // the components of the current walk's path
};

// The program's translator: created on first use with no file (read-only; every lookup misses
// until LoadLanguageFile points it at a file), freed (writing harvested texts) at exit.
TZorvTranslator& GlobalTranslator();

// The folder of the language files, with trailing '/': the program's folder + "Language/",
// unless "../Languages/Language.ini" beside the program's folder names, in [Language]
// LanguagePath, a folder (relative to the INI's folder) that exists.
std::string GetLanguageDir();
// Points the global translator at the program's language file: in the default folder
// <program>.lng beside the program wins over Language/<program>.lng, read-only; with a
// LanguagePath the file in that folder, writable (the translators' mode). <program> is the
// running program's file name unless a name is given (a program run through a start program
// of another name keeps the start's name for its texts).
void LoadLanguageFile(std::string_view programName = {});

// A "Font" line: six fields (name; colour; height; pitch; size; styles) separated by ";" or
// blanks, a name with blanks in double quotes. False, with the font untouched, for any other
// shape or a field that cannot be read.
bool StrToFont(const std::string& text, vcl::TFont& font);
// Sorted lines of one section: when a key occurs more than once only its last line stays.
void RemoveDuplicateKeys(std::vector<std::string>& sortedLines);
// "[section]", the lines sorted without regard to case with duplicate keys removed (and "0=0"
// dropped from [Common]), then an empty line; appended to `out`.
void WriteLngSection(const std::string& section, std::vector<std::string> lines, std::string& out);

// True when the object's class or one of its ancestors bears the name (ignoring case): lets the
// base library recognise control classes (forms, frames, windowed controls) by name.
bool InheritsFromClassNamed(const platform::TObject& obj, std::string_view className);

// Escape of the language files: TZorvStrfn::EscapeText plus "#32" for a blank at either end.
std::string EscapeLngText(std::string_view text);

}  // namespace zorv
