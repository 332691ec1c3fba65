#pragma once
// String lists with the VCL's semantics: lines with an optional object each, Text joined by
// CR LF, CommaText and DelimitedText with their quoting rules, name=value pairs, and (in
// TStringList) sorting, duplicate rules and change events. Comparisons ignore case unless
// CaseSensitive is set (ASCII letters fold; other characters compare by code point).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/persistent.h"
#include "platform/vcl/text_file.h"

namespace vcl {

using platform::TNotifyEvent;
using platform::TObject;

// The VCL's EStringListError ("List index out of bounds (5)", "String list does not allow
// duplicates", "Operation not allowed on sorted list").
class EStringListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public platform::TPersistent {
  ZORV_CLASS(TStrings, platform::TPersistent)
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  ~TStrings() override;

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  virtual void Put(int index, const std::string& s);
  TObject* Objects(int index) const;
  void PutObject(int index, TObject* object);

  // Returns the index the line got (its sorted place in a sorted list; -1 when a sorted list
  // ignored a duplicate).
  virtual int Add(const std::string& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const std::string& s, TObject* object);
  virtual void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
  virtual void InsertObject(int index, const std::string& s, TObject* object);
  void AddStrings(const TStrings& other);
  virtual void Delete(int index);
  virtual void Clear();
  void Move(int from, int to);
  void Exchange(int a, int b);
  virtual int IndexOf(const std::string& s) const;
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(const TObject* object) const;

  // Name=value pairs, split at the first NameValueSeparator. Names(i) is empty for a line
  // without a separator, ValueFromIndex(i) then too.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;
  // An empty value deletes the pair, as in the VCL.
  void SetValue(const std::string& name, const std::string& value);

  // Lines joined with LineBreak after each line; setting splits at CR LF, LF or CR (a final
  // line break makes no empty line).
  std::string Text() const;
  void SetText(std::string_view text);
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';
  bool StrictDelimiter = false;
  std::string LineBreak = "\r\n";
  bool CaseSensitive = false;
  // Objects are deleted with their line when set.
  bool OwnsObjects = false;

  // BeginUpdate/EndUpdate nest; change events are held back while an update is open.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Reads the file (byte-order mark honoured, else UTF-8 or ANSI); throws std::runtime_error
  // when it cannot be read. The encoding found is kept for SaveToFile.
  void LoadFromFile(const std::filesystem::path& file);
  // Writes Text in the given encoding, else the one the list was loaded with (UTF-8 when
  // none); throws std::runtime_error when the file cannot be written.
  void SaveToFile(const std::filesystem::path& file, std::optional<TTextEncoding> encoding = std::nullopt) const;
  TTextEncoding Encoding() const { return encoding_; }

  void Assign(const platform::TPersistent* source) override;
  std::vector<std::string> ToVector() const;

  // Compares two texts with the list's case rule (<0, 0, >0).
  int CompareStrings(std::string_view a, std::string_view b) const;

 protected:
  struct Item {
    std::string Text;
    TObject* Object = nullptr;
  };
  virtual void Changing() {}
  virtual void Changed() {}
  void CheckIndex(int index, int count) const;
  void FreeObject(TObject* object);

  std::vector<Item> items_;
  int updateCount_ = 0;
  TTextEncoding encoding_ = TTextEncoding::Utf8;
};

class TStringList : public TStrings {
  ZORV_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) { OwnsObjects = ownsObjects; }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates = dupIgnore;

  int AddObject(const std::string& s, TObject* object) override;
  void InsertObject(int index, const std::string& s, TObject* object) override;
  void Put(int index, const std::string& s) override;
  int IndexOf(const std::string& s) const override;
  // Binary search of a sorted list: true and the index when found, else false and the index
  // where s belongs.
  bool Find(const std::string& s, int& index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void Changing() override;
  void Changed() override;

 private:
  bool sorted_ = false;
};

// The lines of a text as TStrings.SetText splits them.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace vcl
