#pragma once
// A page's stroke file: AppData + "Varnel China/ScreenMarkData/<activity>/<YYYY-MM-DD>/<view
// file>/<page>.stos", the oldest copy of the kept days (so a page keeps writing the file it
// started with), else today's.

#include <memory>
#include <string>

#include "hub_log.h"
#include "screen_mark_info.h"

namespace hubdeck {

std::string StrokeFilePath(int activityId, int viewFileId, int page);
// The strokes of the file; an empty set when it does not exist. A file that cannot be read
// is set aside and the page starts empty.
std::unique_ptr<TResourceAppropriateFile> LoadStrokeFile(const std::string& path, const TLog& log);
// Writes the strokes (creating the folders) when there is at least one; an empty set writes
// nothing. True when written. A save that fails throws (platform::EXmlError) and leaves the
// file saved before as it was.
bool SaveStrokeFile(TResourceAppropriateFile* file, const std::string& path);
// Deletes the page's file when it exists.
void DeleteStrokeFile(const std::string& path);

}  // namespace hubdeck
