#include "file_info_store.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "base/common_fn.h"
#include "base/sys_fn.h"
#include "base/xml_persistent.h"
#include "data_folders.h"
#include "platform/read_file.h"

namespace hubdeck {
namespace {
namespace fs = std::filesystem;
}

std::string TFileInfoStore::UserFolder(int userId) {
  return ScreenMarkDataDir() + "ZorvOfficeFileInfo/" + std::to_string(userId) + "/";
}

std::string TFileInfoStore::FileInfoFilePath() const { return TodayDatedPath(UserFolder(userId_), kFileName); }

void TFileInfoStore::SetUserId(int id) {
  if (id != userId_) {
    std::lock_guard g(FileInfoLock());
    files_.reset();
    userId_ = id;
  }
  if (files_) return;
  std::unique_ptr<TResourceFiles> files;
  // Each day's file holds every record, so the newest copy that reads whole serves: a damaged
  // one (cut, not XML) is set aside and the day before is tried.
  for (const std::string& path : DatedCopiesNewestFirst(UserFolder(userId_), kFileName)) {
    if ((files = LoadRecords(path))) break;
  }
  if (!files) files = std::make_unique<TResourceFiles>();
  std::lock_guard g(FileInfoLock());
  files_ = std::move(files);
}

std::unique_ptr<TResourceFiles> TFileInfoStore::LoadRecords(const std::string& path) const {
  std::string why;
  const std::optional<std::string> text = platform::ReadRegularFile(path, platform::kMaxUserTextFileBytes, &why);
  if (!text) {
    log_(" (SetUserId) cannot read " + path + " (" + why + ")");
    return nullptr;
  }
  auto files = std::make_unique<TResourceFiles>();
  // A value that is no number (or out of range) is skipped: the record keeps the rest.
  zorv::TXmlLoadCheck check;
  try {
    if (text->empty()) throw std::runtime_error("empty file");
    if (std::string error = files->LoadWholePartsFromString(*text); !error.empty()) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    SetBrokenFileAside(path, "SetUserId", e.what(), log_);
    return nullptr;
  }
  for (const std::string& problem : check.Problems())
    log_(" (SetUserId) " + path + ": " + problem + "; the value is skipped");
  return files;
}

int TFileInfoStore::IndexOfFileInfo(int fileId) const {
  std::lock_guard g(FileInfoLock());
  if (!files_) return -1;
  const TFileInfoList& list = *files_->FileInfoList();
  for (int i = 0; i < list.Count(); ++i)
    if (list[i]->FileId == fileId) return i;
  return -1;
}

int TFileInfoStore::GetSavedSlideIndex(const std::string& fileName) const {
  std::lock_guard g(FileInfoLock());
  if (!files_) return -1;
  const TFileInfoList& list = *files_->FileInfoList();
  for (int i = 0; i < list.Count(); ++i)
    if (list[i]->FileName == fileName) return list[i]->GoSlideIndex;
  return -1;
}

void TFileInfoStore::SaveFileInfoToXML(int fileId, const std::string& fileName, int slide) {
  int i = IndexOfFileInfo(fileId);
  std::lock_guard g(FileInfoLock());
  try {
    if (!files_) files_ = std::make_unique<TResourceFiles>();
    TFileInfoList& list = *files_->FileInfoList();
    if (i < 0) {
      auto info = std::make_unique<TFileInfo>();
      info->FileId = fileId;
      info->FileName = fileName;
      info->GoSlideIndex = slide;
      list.Add(std::move(info));
    } else {
      list[i]->FileName = fileName;
      list[i]->GoSlideIndex = slide;
    }
    std::string path = FileInfoFilePath();
    zorv::TZorvSysfn::ForceFileDir(path);
    log_(" (SaveFileInfoToXML) 保存的页码111111:oFileInfo.FileId:" + std::to_string(fileId));
    log_(" (SaveFileInfoToXML) 保存的页码111111:oFileInfo.FileName:" + fileName);
    log_(" (SaveFileInfoToXML) 保存的页码111111:oFileInfo.GoSlideIndex:" + std::to_string(slide));
    files_->SaveToFile(path, zorv::TBaseFlavour::Hubdeck);
  } catch (const std::exception& e) {
    log_(" (SaveFileInfoToXML)Error:" + std::string(e.what()));
  }
}

void TFileInfoStore::ClearFileInfos(const std::string& folder) const {
  std::string dir = folder.empty() ? UserFolder(userId_) : folder;
  if (dir.back() != '/') dir += '/';
  const auto dates = KeptDates();
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A link to a folder counts as a folder (DeleteFolder removes the link, not its target).
    std::error_code sec;
    if (it->is_directory(sec)) names.push_back(it->path().filename().string());
  }
  for (const auto& name : names) {
    if (std::find(dates.begin(), dates.end(), name) != dates.end()) {
      log_("(ClearFileInfos) 保留的文件夹:" + dir + name);
    } else if (zorv::TCommonfn::DeleteFolder(dir + name, true)) {
      log_("(ClearFileInfos) 删除的文件夹:" + dir + name);
    } else {
      log_("(ClearFileInfos) 删除非当前日期文件夹error:" + dir + name);
    }
  }
}

}  // namespace hubdeck
