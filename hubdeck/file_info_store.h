#pragma once
// The document records of one user, as Hubdeck holds them: loaded before every command for
// the command's user, written whole after every change, pruned to the kept days at start.
//
// The file lives under AppData + "Varnel China/ScreenMarkData/ZorvOfficeFileInfo/<user>/<date>/"
// "ZorvOfficeFileInfo.fis". The most recent copy of the kept days that reads whole is loaded
// and every save goes to today's folder, so the records of a user who works at least once
// every 8 days are carried forward instead of being dropped when their first folder ages out,
// and a damaged day's file falls back to the day before.

#include <memory>
#include <string>

#include "file_infos.h"
#include "hub_log.h"

namespace hubdeck {

class TFileInfoStore {
 public:
  explicit TFileInfoStore(TLog log) : log_(std::move(log)) {}

  int UserId() const { return userId_; }
  // The loaded records (null before the first SetUserId).
  TResourceFiles* Records() const { return files_.get(); }

  // Makes `id` the current user: another user's records are dropped first; when none are
  // loaded, the user's newest copy that reads whole is read: a damaged one (cut, not XML,
  // empty) is set aside and the next older tried; with none the user starts empty. A value that
  // is no number or out of range is skipped (logged), the rest of its record kept.
  void SetUserId(int id);
  // Where the current user's records are written: today's folder.
  std::string FileInfoFilePath() const;
  // Index of the first record with the file id, -1 when none.
  int IndexOfFileInfo(int fileId) const;
  // Slide of the first record whose file name equals the name exactly (case matters), -1
  // when none.
  int GetSavedSlideIndex(const std::string& fileName) const;
  // Adds or updates the record of the file id and writes the whole store; errors are logged.
  void SaveFileInfoToXML(int fileId, const std::string& fileName, int slide);
  // Deletes every sub-folder of `folder` not named by one of the kept dates, with all in it;
  // files directly in the folder stay. An empty folder means the current user's records folder.
  void ClearFileInfos(const std::string& folder) const;

  // The records folder of a user: ScreenMarkDataDir() + "ZorvOfficeFileInfo/<user>/".
  static std::string UserFolder(int userId);
  static constexpr const char* kFileName = "ZorvOfficeFileInfo.fis";

 private:
  // The records of one copy, or null when it cannot be read whole (then it is set aside).
  std::unique_ptr<TResourceFiles> LoadRecords(const std::string& path) const;

  TLog log_;
  int userId_ = 0;
  std::unique_ptr<TResourceFiles> files_;
};

}  // namespace hubdeck
