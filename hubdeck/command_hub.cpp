#include "command_hub.h"

#include <cctype>
#include <stdexcept>

#include "base/json_str_to_value.h"
#include "client_report.h"
#include "data_folders.h"
#include "input_injection.h"
#include "office_window_max.h"
#include "powerpoint_watch.h"
#include "screen_mark_command.h"

namespace hubdeck {
namespace {

using platform::json::ISuperObject;
using platform::json::TSuperType;

std::string trimmed(const std::string& s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool isPlatformWord(const std::string& word) {
  return equalsIgnoringCase(word, "prepare") || equalsIgnoringCase(word, "class");
}

}  // namespace

TCommandHub::TCommandHub(TLog log, platform::win::HWND mainWindow, platform::MainLoop* loop,
                         std::function<void()> endHubdeck)
    : log_(std::move(log)), mainWindow_(mainWindow), loop_(loop), records_(log_) {
  powerPoint_ = std::make_unique<TPowerPointWatch>(log_, records_, *this, mainWindow_, loop_);
  officeWindowMax_ = std::make_unique<TOfficeWindowMax>(log_, *this);
  TScreenMarkOffice office{[this](const std::string& fileName) { powerPoint_->setForegroundSlideShowWindow(fileName); },
                           [this] { powerPoint_->MinimizePowerPointWindows(); },
                           [this](const std::string& strokeFilePath) {
                             SendInfoToClient(ReportPlatform(), "saveScreenMarkFailed",
                                              CloseOfficeEventInfo(strokeFilePath), log_);
                           }};
  screenMark_ = std::make_unique<TScreenMarkCommand>(log_, records_, std::move(office), std::move(endHubdeck));
}

TCommandHub::~TCommandHub() {
  // The close threads go before the state their reports read.
  powerPoint_->StopClosing();
}

void TCommandHub::StopOfficeClosing() { powerPoint_->StopClosing(); }

std::string TCommandHub::ReportPlatform() const { return isPlatformWord(FPlatform) ? FPlatform : "prepare"; }

void TCommandHub::ReportOfficeClosed(const std::string& path) const {
  if (!FIsFromBoard) SendInfoToClient(ReportPlatform(), "closeOfficeInfo", CloseOfficeEventInfo(path), log_);
}

std::string TCommandHub::ReadFileName(const std::string& json) { return UndoubleBackslashes(ReadString(json, "fileName")); }

int TCommandHub::ActivityId() const { return FActivityId; }

std::string TCommandHub::ReadString(const std::string& json, const std::string& key) {
  return zorv::TJSonStrToValue::GetValue(json, key, TSuperType::stString);
}

int TCommandHub::ReadInt(const std::string& json, const std::string& key, int defaultValue) {
  // The table of command defaults holds for missing members, so look for the member first
  // (the value helper itself answers "0" for a missing one).
  ISuperObject root = ISuperObject::SO(trimmed(json));
  if (root.DataType() != TSuperType::stObject || root.O(key).IsNil()) return defaultValue;
  std::int64_t v = 0;
  if (!platform::json::ValInt64(zorv::TJSonStrToValue::GetValue(json, key, TSuperType::stInt), v)) return defaultValue;
  return v < INT32_MIN || v > INT32_MAX ? defaultValue : static_cast<int>(v);
}

void TCommandHub::DoParseParams(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const std::string json = trimmed(lines[0]);
  try {
    FIsFromBoard = ReadInt(json, "isFromBoard", 0) == 1;
  } catch (const std::exception&) {
    // isFromBoard keeps its value when the text is no JSON.
  }
  if (lines.size() == 1) {
    std::string word;
    try {
      word = ReadString(json, "platform");
    } catch (const std::exception&) {
      word.clear();
    }
    if (word.empty()) {
      // A word written after the object on the same line.
      auto brace = json.find('}');
      if (brace != std::string::npos) word = trimmed(json.substr(brace + 1));
    }
    if (isPlatformWord(word)) FPlatform = word;
    else log_(" (DoParseParams) strHeadInfo参数不正确:" + json);
  } else if (lines.size() == 2) {
    FPlatform = trimmed(lines[1]);
  } else {
    FPlatform = "prepare";
  }
  log_(" (DoParseParams) 参数数量:" + std::to_string(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    log_(" (DoParseParams) 参数" + std::to_string(i) + ":" + trimmed(lines[i]));
  if (!isPlatformWord(FPlatform)) return;
  log_(" (DoParseParams) " + json + " " + FPlatform);
  ChooseTool(json);
}

void TCommandHub::ChooseTool(const std::string& json) {
  try {
    const std::string name = ReadString(json, "toolName");
    zorv::TToolType tool = zorv::tttScreenMark;
    if (name.empty()) {
      log_(" (ChooseTool) 没有正确解析出工具参数,使用默认值:tttScreenMark");
    } else {
      auto value = platform::EnumInfoOf<zorv::TToolType>().ValueOf(name);
      if (!value) throw std::invalid_argument("'" + name + "' is not a valid TToolType value");
      tool = static_cast<zorv::TToolType>(*value);
    }
    log_(" (ChooseTool) 工具:" + platform::EnumInfoOf<zorv::TToolType>().NameOf(tool));
    try {
      int userId = ReadInt(json, "userId", 0);
      log_(" (ChooseTool) 解析json userId:" + std::to_string(userId));
      records_.SetUserId(userId);
    } catch (const std::exception& e) {
      // A user's command must not vanish because of the records: it runs all the same.
      log_(" (ChooseTool) 解析json userId异常:" + std::string(e.what()));
    }
    FActivityId = ReadInt(json, "activityID", 0);
    switch (tool) {
      case zorv::tttScreenMark: screenMark_->ChangePenCmd(json); break;
      case zorv::tttWatchOfficePPT: powerPoint_->WatchOfficePPT(json); break;
      case zorv::tttOverSlideShowWindow: powerPoint_->EndSlideShow(); break;
      case zorv::tttOfficeWindowMax: officeWindowMax_->SetOfficeWindowMax(json); break;
      case zorv::tttSynchronizedFileStatus: powerPoint_->SynchronizedFileStatus(json); break;
      case zorv::tttFocusOnPPT: powerPoint_->SetFocusOnPPT(json); break;
      case zorv::tttSendKeys: ZorvSendKey(json, log_); break;
      case zorv::tttCleanScreenMark: screenMark_->CleanScreenMark(); break;
      case zorv::tttScreenPositionConversion: ScreenPositionConversion(json, log_); break;
      case zorv::tttZorvDelpSocketIO: StartPenSocketHelper(json, log_); break;
      case zorv::tttExportToPPT: ExportToPPT(json, log_); break;
      case zorv::tttNone:
      case zorv::tttPreparation:
      case zorv::tttTeaching:
      case zorv::tttScanCode:
      case zorv::tttPictureView:
      case zorv::tttSetDeviceId: break;
    }
  } catch (const std::exception& e) {
    log_(" (ChooseTool) Error:" + json);
    log_(" (ChooseTool) Error11:" + std::string(e.what()));
  }
}

void TCommandHub::ClearDataFolders() {
  records_.ClearFileInfos("");
  records_.ClearFileInfos(ScreenMarkDataDir() + std::to_string(ActivityId()) + "/");
}

}  // namespace hubdeck
