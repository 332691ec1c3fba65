#pragma once
// TZorvImageExList: a list of images that reads and writes itself as an image bundle
// (base/image_bundle.h), the binary block behind a board document; its XML form is not used.
// The gather's list does not own its images (they belong to the document's metas); a list read
// with LoadFromStream owns the images it creates.

#include <iosfwd>

#include "base/image_ex.h"
#include "base/xml_object_list.h"

namespace zorv {

class TZorvImageExList : public TXmlObjectListOf<TZorvImageEx> {
  ZORV_CLASS(TZorvImageExList, TXmlObjectList)

 public:
  TZorvImageExList() = default;

  // Writes the bundle at the stream's position (the flavour plays no part): each image's
  // GUID, FileExt and the bytes its SaveToStream writes. An image whose bytes come out as PNG
  // (it keeps none) is tagged ".PNG"; an empty image writes an entry without data.
  void SaveToStream(std::ostream& stream, TBaseFlavour flavour) override;
  void SaveToStream(std::ostream& stream) { SaveToStream(stream, TBaseFlavour::Annotation); }
  // Clears the list and reads one bundle from the stream's position, one image per entry
  // (loaded from the entry's bytes, then given the entry's GUID and extension); the stream is
  // left after the last entry. A malformed or cut bundle throws EImageBundleError after the
  // images read so far were added. An entry whose extension is not a plain one
  // (TZorvImageEx::IsSafeFileExt) gives an empty image with the entry's GUID.
  void LoadFromStream(std::istream& stream) override;
};

}  // namespace zorv
