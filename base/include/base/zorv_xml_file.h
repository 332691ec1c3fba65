#pragma once
// The XML document of every XML file the programs write, and the flavour of the base library
// that writes it. Hubdeck's and Annotation's builds of the original library wrote some files
// differently; here the flavour travels with the document, so one library writes both and
// every node knows which one it is being written for.

#include <iosfwd>

#include "platform/xml.h"

namespace zorv {

enum class TBaseFlavour {
  // Hubdeck, Snapdeck, Unpackdeck: empty texts are written as empty attributes, the
  // declaration says encoding="utf-8".
  Hubdeck,
  // Annotation: empty texts are left out (loading keeps the value from before), the
  // declaration says encoding="UTF-8".
  Annotation,
};

// UTF-8, indented ("readable") layout.
class TZorvXmlFile : public platform::XmlDocument {
 public:
  explicit TZorvXmlFile(TBaseFlavour flavour);
  TBaseFlavour Flavour() const { return flavour_; }
  // Parses the whole stream from its start, wherever its position is.
  void LoadFromStream(std::istream& in);

 private:
  TBaseFlavour flavour_;
};

// The flavour a node is written for: its document's, Hubdeck's for nodes of plain documents.
TBaseFlavour FlavourOf(const platform::XmlNode& node);

}  // namespace zorv
