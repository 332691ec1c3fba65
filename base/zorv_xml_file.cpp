#include "base/zorv_xml_file.h"

#include <istream>

namespace zorv {

TZorvXmlFile::TZorvXmlFile(TBaseFlavour flavour) : flavour_(flavour) {
  SetLayout(Layout::Indented);
  SetEncodingString(flavour == TBaseFlavour::Annotation ? "UTF-8" : "utf-8");
}

void TZorvXmlFile::LoadFromStream(std::istream& in) {
  in.clear();
  in.seekg(0);
  XmlDocument::LoadFromStream(in);
}

TBaseFlavour FlavourOf(const platform::XmlNode& node) {
  if (const auto* file = dynamic_cast<const TZorvXmlFile*>(node.Document())) return file->Flavour();
  return TBaseFlavour::Hubdeck;
}

}  // namespace zorv
