#pragma once
// Image gathering: while a board document is saved, its images register here instead of
// writing their bytes into the XML, and the bundle of all of them is written after the XML;
// while it is read, each image fetches its bytes from the bundle by GUID. One instance per
// process (ImageExGather), main thread only: the process-wide switch makes document saves
// and loads strictly one at a time.
//
// The document code brackets each phase:
//   save: BeginGather, write the XML (images call AddImage), EndGather(stream) (also when
//         writing the XML failed);
//   load: position the stream at the bundle, SetStream(stream), read the XML (images call
//         FindImage), ClearStream.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/image_ex.h"
#include "base/image_ex_list.h"

namespace zorv {

class TZorvImageExGather {
 public:
  TZorvImageExGather();
  ~TZorvImageExGather();
  TZorvImageExGather(const TZorvImageExGather&) = delete;
  TZorvImageExGather& operator=(const TZorvImageExGather&) = delete;

  bool Active() const { return active_; }

  // Saving: a fresh list of images (not owned), no stream bound, active.
  void BeginGather();
  // Adds the image unless that same object, or a picture of its GUID (which a reader could
  // never reach), is already listed; the image keeps its OnChange.
  void AddImage(TZorvImageEx* image);
  // Writes the listed images as a bundle at the stream's position, frees the list, inactive.
  void EndGather(std::ostream& stream);

  // Loading: binds the stream (not owned); its current position is the bundle's start.
  void SetStream(std::istream& stream);
  void ClearStream();
  // Loads the image's bytes from the bound bundle: the first entry whose GUID equals the
  // image's exactly (case matters), read through a temporary file named after the image's
  // FileExt. No such entry: the image keeps its properties and no picture. A malformed bundle
  // throws EImageBundleError (for an image whose entry lies before the fault, the entry is
  // read). Asserts that a stream is bound. The bundle is walked once, on the first lookup.
  void FindImage(TZorvImageEx& image);

 private:
  // Where an entry's data lies in the bound stream.
  struct TEntryPlace {
    std::int64_t Offset = 0;
    std::int64_t Size = 0;
  };
  void indexBundle();

  bool active_ = false;
  std::unique_ptr<TZorvImageExList> list_;
  // What the list holds, so that each image is added in constant time.
  std::unordered_set<const TZorvImageEx*> listed_;
  std::unordered_set<std::string> listedGUIDs_;
  std::istream* stream_ = nullptr;
  std::int64_t bundleStart_ = 0;
  // The bound bundle's first entry of every GUID, and the fault that ended the walk, if any.
  bool indexed_ = false;
  std::unordered_map<std::string, TEntryPlace> index_;
  std::string indexFault_;
};

// The process's gather, created on first use; images consult it only once it exists.
TZorvImageExGather& ImageExGather();

}  // namespace zorv
