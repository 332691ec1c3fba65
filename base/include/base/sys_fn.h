#pragma once
// System routines every program uses: folders and paths, stream compression, and (in their
// own source files) the window helpers and persistence transfer. A holder of static members,
// never instantiated; members are grouped by the file that implements them.
//
// Folders are the XDG folders of the platform layer (platform/folders.h); results that name a
// folder end with '/' where noted, as callers append file names directly.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/enum_info.h"
#include "platform/xml.h"

namespace platform {
class TObject;
}

namespace zorv {

// A zlib stream that cannot be compressed or decompressed (corrupt or truncated data).
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZorvSysfn {
 public:
  TZorvSysfn() = delete;

  // --- Folders and paths (sys_fn_folders.cpp). Never throw: a missing folder gives "".
  // Creates the folder part of `filePath` with all missing parents.
  static void ForceFileDir(std::string_view filePath);
  // The user's application-data folder ("Shell Folders" value AppData), with trailing '/'.
  static std::string GetAppDataDir();
  // The user's documents folder ("Shell Folders" value Personal), with trailing '/'.
  static std::string GetPersonalDir();
  // The path when it exists (there are no short names to expand here), else "".
  static std::string GetLongPath(std::string_view path);
  // Folder of the program or shared library holding `addressInModule` (nullptr: the
  // program), with trailing '/'.
  static std::string GetModuleDir(const void* addressInModule);
  static std::string GetExeDir();   // the running program's folder, with trailing '/'
  static std::string GetTempDir();  // the temporary folder, with trailing '/'
  // The folder of the system's programs, without trailing '/'.
  static std::string GetSystemDir();
  // The folder the system's programs live under, with trailing '/'.
  static std::string GetWindowsDir();

  // --- Compression (sys_fn_compress.cpp): one zlib stream, level 9.
  // The target is replaced by the result. DecompressStream throws EZlibError on a corrupt or
  // truncated stream and leaves the target empty then. An empty source gives an empty target.
  static void CompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target);
  static void DecompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target);

  // --- Published properties and XML (sys_fn_xml.cpp)
  // Reads the published properties of any object with a property table from the element
  // (the rules of TXmlPersistent). A null object does nothing.
  static void LoadObjFromXmlNode(platform::TObject* obj, platform::XmlNode node);
  // Writes them into the element, for the flavour of the element's document.
  static void SaveObjToXmlNode(platform::TObject* obj, platform::XmlNode node);
  // Replaces the list by the value names of the enumeration, lowest ordinal first.
  static void GetEnumNames(const platform::TEnumInfo& type, std::vector<std::string>& list);
};

}  // namespace zorv
