// Point lists read from documents: any XML element text as packed point records. Whatever
// loads must save and load again to the same number of points in both flavours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/point_f_list.h"
#include "base/zorv_xml_file.h"
#include "platform/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zorv::TZorvPointFList list;
  try {
    list.LoadFromString(text);
  } catch (const platform::EXmlError&) {
    return 0;  // not well-formed XML
  }
  list.GetPointArray();
  list.GetBounds(-1);
  for (zorv::TBaseFlavour flavour : {zorv::TBaseFlavour::Hubdeck, zorv::TBaseFlavour::Annotation}) {
    zorv::TZorvPointFList back;
    back.LoadFromString(list.SaveToString(flavour));
    if (back.GetCount() != list.GetCount()) std::abort();
  }
  return 0;
}
