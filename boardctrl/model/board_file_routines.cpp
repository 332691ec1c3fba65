#include "boardctrl/model/board_file_routines.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "base/sys_fn.h"
#include "boardctrl/model/board_texts.h"
#include "platform/debug_output.h"
#include "platform/launcher.h"

namespace boardctrl {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPictureExtensions[] = {".jpg", ".jpeg", ".bmp", ".gif", ".wmf",
                                                   ".emf", ".png",  ".ico", ".tif", ".tiff"};

// How long a click waits for the document handler to say whether an application took the
// file; a handler still running then has found one.
constexpr platform::Millis kHandlerAnswerMs = 1000;

std::string LowerExtension(const std::string& fileName) {
  std::string ext = fs::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return ext;
}

TRuvoSysfn::TOpenResult Refuse(TRuvoSysfn::TOpenResult why, const std::string& fileName, const char* reason) {
  platform::debugOutput("board: " + fileName + " not opened: " + reason);
  return why;
}

}  // namespace

bool TRuvoSysfn::IsPictureFile(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), ext) != std::end(kPictureExtensions);
}

std::string TRuvoSysfn::RefusalText(TOpenResult result) {
  switch (result) {
    case TOpenResult::FileNotFound:
      return TRuvoStrs().CannotFindLinkFile;
    case TOpenResult::NoApplication:
      return TRuvoStrs().CannotFindApplication;
    case TOpenResult::Nothing:
    case TOpenResult::Opened:
      break;
  }
  return {};
}

TRuvoSysfn::TOpenResult TRuvoSysfn::OpenFile(const std::string& fileName) {
  if (fileName.empty()) return TOpenResult::Nothing;
  // A desktop entry starts its program (or opens its URL) whatever it says it is.
  if (LowerExtension(fileName) == ".desktop")
    return Refuse(TOpenResult::NoApplication, fileName, "a desktop entry");
  std::string target = fileName;
  std::string resolved;
  if (zorv::TZorvSysfn::ResolveShortcut(fileName, resolved)) target = resolved;
  std::error_code ec;
  if (!fs::exists(target, ec)) return Refuse(TOpenResult::FileNotFound, target, "no such file");
  if (LowerExtension(target) == ".desktop" || platform::isProgramFile(target))
    return Refuse(TOpenResult::NoApplication, target, "it would run as a program");
  platform::Launcher& launcher = platform::launcher();
  const platform::StartResult started = launcher.openDocument(target);
  if (!started.ok()) return Refuse(TOpenResult::NoApplication, target, started.error.c_str());
  const std::optional<int> code = launcher.waitForExit(started.pid, kHandlerAnswerMs);
  if (code && *code != 0) return Refuse(TOpenResult::NoApplication, target, "no application took it");
  return TOpenResult::Opened;
}

}  // namespace boardctrl
