// Arbitrary bytes loaded as a persisted object (a settings or document file): the load may
// fail with its documented errors, never crash or leak; what loads saves and loads again in
// both flavours.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "base/testing/persist_test_classes.h"
#include "base/xml_object_list.h"

using namespace persisttest;

namespace {

template <class T>
void loadSaveLoad(std::string_view text) {
  T obj;
  try {
    obj.LoadFromString(text);
  } catch (const std::exception&) {
    return;  // conversion, XML and assertion errors are the documented outcomes of bad input
  }
  for (zorv::TBaseFlavour flavour : {zorv::TBaseFlavour::Hubdeck, zorv::TBaseFlavour::Annotation}) {
    T again;
    again.LoadFromString(obj.SaveToString(flavour));  // what we write must load: no catch here
    std::unique_ptr<zorv::TXmlPersistent> copy = again.Clone();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the class, the rest is the file.
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: loadSaveLoad<TTestStroke>(text); break;
    case 1: loadSaveLoad<TTestStrokeList>(text); break;
    case 2: loadSaveLoad<TTestShapeList>(text); break;
    default: loadSaveLoad<TTestPage>(text); break;
  }
  return 0;
}
