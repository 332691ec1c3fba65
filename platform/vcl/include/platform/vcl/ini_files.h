#pragma once
// INI files with the VCL's semantics: sections and keys looked up without regard to case, a
// default for every missing value, integers and booleans as text ("1"/"0" written, any
// non-zero integer read as true). TMemIniFile holds the whole file in memory and writes it on
// UpdateFile; TIniFile writes through on every change, as the profile API does.
//
// Reading: lines are trimmed; "[name]" opens a section; lines starting with ";" and lines
// before the first section are dropped; a key line is "key=value", key and value trimmed.
// The file's byte-order mark is honoured (UTF-8, UTF-16); without one the bytes are UTF-8 when
// valid, else the ANSI code page. Writing keeps the encoding the file was read in unless
// SetEncoding chose another.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/persistent.h"
#include "platform/vcl/strings.h"
#include "platform/vcl/text_file.h"

namespace vcl {

class TCustomIniFile : public platform::TObject {
  ZORV_CLASS(TCustomIniFile, platform::TObject)
 public:
  explicit TCustomIniFile(std::filesystem::path fileName);
  ~TCustomIniFile() override;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::filesystem::path& FileName() const { return fileName_; }

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue) const;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  // Decimal, or hexadecimal with "$" or "0x"; a value that is not a number gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  // The keys of a section, in file order, into strings (cleared first).
  void ReadSection(const std::string& section, TStrings& strings) const;
  // The section names, in file order.
  void ReadSections(TStrings& strings) const;
  // The "key=value" lines of a section.
  void ReadSectionValues(const std::string& section, TStrings& strings) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);

  // The whole content as the file's text; SetStrings replaces it from text lines.
  void GetStrings(TStrings& strings) const;
  void SetStrings(const TStrings& strings);
  void Clear();

  // Writes the content to the file; throws std::runtime_error when it cannot be written.
  virtual void UpdateFile();

  TTextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TTextEncoding encoding) { encoding_ = encoding; }

 protected:
  // Called after every change of the content.
  virtual void Modified() {}
  void LoadValues();
  void setFileName(std::filesystem::path fileName) { fileName_ = std::move(fileName); }

 private:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;
  };
  const Section* findSection(const std::string& name) const;
  Section* findSection(const std::string& name);
  Section& ensureSection(const std::string& name);
  void parse(const std::vector<std::string>& lines);

  std::filesystem::path fileName_;
  std::vector<Section> sections_;
  TTextEncoding encoding_ = TTextEncoding::Utf8;
};

class TMemIniFile : public TCustomIniFile {
  ZORV_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Loads the file when it exists; a missing or unreadable file gives an empty content.
  explicit TMemIniFile(std::filesystem::path fileName);
  TMemIniFile(std::filesystem::path fileName, TTextEncoding encoding);
  // Points the object at another file; with reload the content is that file's.
  void Rename(std::filesystem::path fileName, bool reload);
};

class TIniFile : public TCustomIniFile {
  ZORV_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(std::filesystem::path fileName);
  TIniFile(std::filesystem::path fileName, TTextEncoding encoding);
  // Write errors go to the debugger output only, as the profile API's do not reach the
  // caller; the file stays as it was before the failed write.
  void UpdateFile() override;

 protected:
  void Modified() override;
};

}  // namespace vcl
