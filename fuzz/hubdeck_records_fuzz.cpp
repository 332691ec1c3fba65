// A user's document records as Hubdeck finds them on disk: the input, split at its first NUL
// byte, is today's copy and the copy of the day before (when there is a NUL). The store reads
// the newest copy that reads whole (a damaged one is set aside) and skips values that are no
// number; whatever it read, a record it saves then is found by a store that reads the folder
// anew.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data_folders.h"
#include "file_info_store.h"
#include "scratch_folder.h"

namespace {

void write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

constexpr int kUser = 1;
constexpr int kSavedFileId = 424'242;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder scratch("fuzz-hubdeck-records");
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string folder = hubdeck::TFileInfoStore::UserFolder(kUser);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  const auto dates = hubdeck::KeptDates();  // oldest first
  const std::size_t cut = input.find('\0');
  write(folder + dates.back() + "/" + hubdeck::TFileInfoStore::kFileName, input.substr(0, cut));
  if (cut != std::string::npos)
    write(folder + dates[dates.size() - 2] + "/" + hubdeck::TFileInfoStore::kFileName, input.substr(cut + 1));

  const hubdeck::TLog quiet = [](const std::string&) {};
  hubdeck::TFileInfoStore store(quiet);
  store.SetUserId(kUser);
  if (!store.Records()) std::abort();
  store.SaveFileInfoToXML(kSavedFileId, "lesson.pptx", 3);
  hubdeck::TFileInfoStore reread(quiet);
  reread.SetUserId(kUser);
  const int index = reread.IndexOfFileInfo(kSavedFileId);
  if (index < 0 || reread.Records()->FileInfoList()->GetItems(index)->GoSlideIndex != 3) std::abort();
  return 0;
}
