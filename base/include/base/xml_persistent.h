#pragma once
// TXmlPersistent: the base of every settings and document object stored as XML. Each
// published property (platform/persistent.h) is an attribute of the object's element, each
// class-valued property a child element of that name; the root element of a file is named
// after the object's class. OnChange fires once per operation: loads and Assign are one
// BeginUpdate/EndUpdate bracket, and brackets nest.
//
// Whole-document saves take the flavour of the base library they write for (see
// base/zorv_xml_file.h); loading reads files of either flavour.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/zorv_xml_file.h"
#include "platform/persistent.h"
#include "platform/xml.h"

namespace zorv {

class TXmlPersistent : public platform::TPersistent {
  ZORV_CLASS(TXmlPersistent, platform::TPersistent)

 public:
  platform::TNotifyEvent OnChange;

  void BeginUpdate() { ++updateCount_; }
  // Only the outermost EndUpdate notifies, whether or not anything changed.
  void EndUpdate();
  // Calls OnChange when no update is open.
  virtual void Changed();

  // Copies every published property from a source of this class or a descendant (see
  // TZorvSysfn); any other source fails with platform::EAssignError. A null source is a
  // programming error.
  void Assign(const platform::TPersistent* source) override;
  // Copies onto this object only what `after` changed from `before` (all three of this class),
  // value by value: an object with its own XML form (a list, a picture) counts as one value.
  // The rest of this object stays as it is.
  void AssignChanges(const TXmlPersistent& before, const TXmlPersistent& after);
  // A new object of this object's class, Assigned from it. Classes that cannot be created by
  // name (no public default constructor) override it; calling it on them fails with an
  // assertion naming the class.
  virtual std::unique_ptr<TXmlPersistent> Clone() const;

  // HTTP(S) GET of the URL, then as LoadFromStream; transport errors (platform::EHttpError)
  // propagate.
  virtual void LoadFromURL(const std::string& url);
  // A file that does not exist is no error: nothing happens.
  virtual void LoadFromFile(const std::string& fileName);
  // Parses the whole stream from its start. Malformed XML throws platform::EXmlError.
  virtual void LoadFromStream(std::istream& stream);
  // An empty text does nothing.
  virtual void LoadFromString(std::string_view text);
  // As LoadFromString for a text that may be broken part-way (a file cut short): what was read
  // whole before the error is loaded (platform::XmlDocument::LoadWholePartsFromBuffer) and the
  // error's text returned, empty for a whole text. Throws as LoadFromString when nothing was.
  std::string LoadWholePartsFromString(std::string_view text);
  // Reads the published properties from the element. A text that is no integer for an integer
  // property (and a float text that is no number) ends the load with zorv::EConvertError;
  // properties read before keep their new values, and OnChange still fires once.
  virtual void LoadFromXmlNode(platform::XmlNode node);

  // Creates the file's folder when missing; writes a new document whose root is named after
  // the class.
  virtual void SaveToFile(const std::string& fileName, TBaseFlavour flavour);
  // The same document, written at the stream's current position.
  virtual void SaveToStream(std::ostream& stream, TBaseFlavour flavour);
  virtual std::string SaveToString(TBaseFlavour flavour);
  // Empties the element, then writes the published properties into it.
  virtual void SaveToXmlNode(platform::XmlNode node);

 protected:
  TXmlPersistent() = default;
  TXmlPersistent(const TXmlPersistent&) = delete;
  TXmlPersistent& operator=(const TXmlPersistent&) = delete;
  int UpdateCount() const { return updateCount_; }

 private:
  int updateCount_ = 0;
};

// While one is alive on a thread, the loads on that thread check each value: a value that is
// no number for a number property, lies outside its property's range (a byte's 300) or names
// no value of its enumeration (by name or ordinal) leaves the property as it was, and the load
// goes on with the next value; each such value is one line in Problems(). Without one, loads
// keep their plain rules (LoadFromXmlNode). Checks nest; the innermost one hears.
class TXmlLoadCheck {
 public:
  TXmlLoadCheck();
  ~TXmlLoadCheck();
  TXmlLoadCheck(const TXmlLoadCheck&) = delete;
  TXmlLoadCheck& operator=(const TXmlLoadCheck&) = delete;

  // "<element> <attribute>=\"<text>\": <why>", in the order met.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The check of this thread's loads, if any.
  static TXmlLoadCheck* Current();
  void Report(std::string problem) { problems_.push_back(std::move(problem)); }

 private:
  TXmlLoadCheck* outer_;
  std::vector<std::string> problems_;
};

// Holds an update bracket open for a scope (the original's BeginUpdate try ... finally
// EndUpdate). Leaving the scope normally ends the bracket where an exception from OnChange
// reaches the caller (settings loaders catch such errors). While another exception unwinds,
// that one must win: the handler's exception is logged and dropped, as a second exception in
// flight would end the program.
class TUpdateScope {
 public:
  explicit TUpdateScope(TXmlPersistent& obj);
  ~TUpdateScope() noexcept(false);
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TXmlPersistent& obj_;
  int exceptionsAtStart_;
};

}  // namespace zorv
