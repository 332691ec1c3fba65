// Arbitrary bytes loaded as a persisted object (a settings or document file): the load may
// fail with its documented errors, never crash or leak; what loads saves and loads again in
// both flavours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "annotation/common/config_info.h"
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

// The settings dialog's save: what the loaded file changed from the defaults goes onto another
// copy as the file stands (TConfigInfo's save after OK), which must save and load again.
void assignChanges(std::string_view text) {
  annotation::TConfigInfo after;
  try {
    after.LoadFromString(text);
  } catch (const std::exception&) {
    return;
  }
  const annotation::TConfigInfo before;
  annotation::TConfigInfo onFile;
  onFile.AssignChanges(before, after);
  annotation::TConfigInfo again;
  again.LoadFromString(onFile.SaveToString(zorv::TBaseFlavour::Annotation));
  // And back: the defaults' differences from the file put onto a copy of it.
  annotation::TConfigInfo reverted;
  reverted.Assign(&after);
  reverted.AssignChanges(after, before);
  again.LoadFromString(reverted.SaveToString(zorv::TBaseFlavour::Annotation));
}

// Config.ini as the program loads it: a value that does not convert is reported and left at its
// default, the rest loads. What that load keeps must save and load again without any check.
void checkedLoadSaveLoad(std::string_view text) {
  annotation::TConfigInfo loaded;
  {
    zorv::TXmlLoadCheck check;
    try {
      loaded.LoadFromString(text);
    } catch (const std::exception&) {
      return;  // not a settings file at all
    }
  }
  annotation::TConfigInfo again;
  again.LoadFromString(loaded.SaveToString(zorv::TBaseFlavour::Annotation));
}

// Annotation's settings read the registry and make the user's folders: all of it in a scratch
// folder of this run, removed at exit.
class ScratchUser {
 public:
  ScratchUser() {
    const char* tmp = std::getenv("TMPDIR");
    root_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("persist-fuzz-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (root_ / "docs").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("CT_EXE_DIR", (root_ / "program").c_str(), 1);
  }
  ~ScratchUser() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

void isolateUserFolders() { static ScratchUser user; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the class ('4' Annotation's settings), the rest is the file.
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 8 == 4) {
    isolateUserFolders();
    loadSaveLoad<annotation::TConfigInfo>(text);
    checkedLoadSaveLoad(text);
    assignChanges(text);
    return 0;
  }
  switch (data[0] % 4) {
    case 0: loadSaveLoad<TTestStroke>(text); break;
    case 1: loadSaveLoad<TTestStrokeList>(text); break;
    case 2: loadSaveLoad<TTestShapeList>(text); break;
    default: loadSaveLoad<TTestPage>(text); break;
  }
  return 0;
}
