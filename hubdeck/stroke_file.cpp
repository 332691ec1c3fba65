#include "stroke_file.h"

#include <filesystem>

#include "data_folders.h"

namespace hubdeck {

std::string StrokeFilePath(int activityId, int viewFileId, int page) {
  return OldestDatedPath(ScreenMarkDataDir() + std::to_string(activityId) + "/",
                         std::to_string(viewFileId) + "/" + std::to_string(page) + ".stos");
}

std::unique_ptr<TResourceAppropriateFile> LoadStrokeFile(const std::string& path, const TLog& log) {
  auto file = std::make_unique<TResourceAppropriateFile>();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return file;
  try {
    file->LoadFromFile(path);
  } catch (const std::exception& e) {
    SetBrokenFileAside(path, "InitResourceAppropriateFile", e.what(), log);
    file = std::make_unique<TResourceAppropriateFile>();
  }
  return file;
}

bool SaveStrokeFile(TResourceAppropriateFile* file, const std::string& path) {
  if (!file || file->OneStrokeInfoList()->Count() == 0) return false;
  file->SaveToFile(path, zorv::TBaseFlavour::Hubdeck);
  return true;
}

void DeleteStrokeFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace hubdeck
