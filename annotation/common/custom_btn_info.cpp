#include "annotation/common/custom_btn_info.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "annotation/common/common_fn.h"
#include "annotation/common/config_info.h"
#include "annotation/common/config_str.h"
#include "annotation/common/param_cmds.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/debug_output.h"
#include "platform/system_info.h"
#include "platform/vcl/forms.h"
#include "platform/class_info.h"
#include "platform/launcher.h"
#include "platform/main_loop.h"
#include "platform/win/windows.h"

namespace annotation {

namespace fs = std::filesystem;
using zorv::TZorvSysfn;

ZORV_PUBLISHED(TCustomBtnInfo,
               prop("Hint", &Self::Hint),
               prop("Hotkey", &Self::Hotkey),
               prop("Op", &Self::Op),
               prop("Param", &Self::Param),
               prop("Path", &Self::Path))

ZORV_PUBLISHED(TBaseCustomBtnInfoList, prop("DefaultIndex", &Self::GetDefaultIndex, &Self::SetDefaultIndex))
ZORV_PUBLISHED(TCustomBtnInfoList)
ZORV_PUBLISHED(TWebSiteInfoList)
ZORV_PUBLISHED(TR36F1InfoList)
ZORV_PUBLISHED(TR36F2InfoList)
ZORV_PUBLISHED(TR36F3InfoList)
ZORV_PUBLISHED(TR36F4InfoList)
ZORV_PUBLISHED(TR36FYBInfoList)

ZORV_PUBLISHED(TToolBoxBtnInfo,
               prop("FileName", &Self::GetFileName, &Self::SetFileName),
               prop("Parameters", &Self::Parameters),
               prop("ToolName", &Self::ToolName),
               prop("WorkingDir", &Self::WorkingDir))

ZORV_PUBLISHED(TToolBoxBtnInfoList, prop("SelectedIndex", &Self::SelectedIndex))

namespace {

// ASCII letters in either case, as the parameter words are.
bool containsText(std::string_view text, std::string_view part) {
  auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// Without the blanks and control characters at either end.
std::string trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool startsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::SameText(text.substr(0, prefix.size()), prefix);
}

// "scheme:..." of an address (two letters at least, so a drive letter is none).
bool hasScheme(std::string_view path) {
  const std::size_t colon = path.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// A relative name is taken from the program folder, as the program folder was the current one
// when the entry ran; our own current folder never counts. A bare program name that is not
// there is looked up on the system path, as the shell did. Addresses stay as they are.
std::string inProgramFolder(const std::string& path) {
  if (path.empty() || fs::path(path).is_absolute() || hasScheme(path)) return path;
  const fs::path inFolder = (fs::path(TZorvSysfn::GetExeDir()) / path).lexically_normal();
  std::error_code ec;
  if (path.find('/') == std::string::npos && !fs::exists(inFolder, ec))
    if (std::optional<std::string> onPath = platform::findProgramInPath(path)) return *onPath;
  return inFolder.string();
}

std::unique_ptr<TCustomBtnInfo> namedEntry(TCustomBtnOpEnum op) {
  const TConfigStr& s = ConfigStr();
  switch (op) {
    case cboViewSlides:
      return std::make_unique<TCustomBtnInfo>(op, s.CustomBtnViewSlides);
    case cboViewSessions:
      return std::make_unique<TCustomBtnInfo>(op, s.CustomBtnViewSessions);
    case cboBoardDesktopMode:
      return std::make_unique<TCustomBtnInfo>(op, s.CustomBtnDesktopMode);
    case cboPlayback:
      return std::make_unique<TCustomBtnInfo>(op, s.CustomBtnPlayback);
    case cboLock:
      return std::make_unique<TCustomBtnInfo>(op, s.CustomBtnLock);
    default:
      return std::make_unique<TCustomBtnInfo>(op, "");
  }
}

void fill(TBaseCustomBtnInfoList& list, std::initializer_list<TCustomBtnOpEnum> ops, int defaultIndex) {
  zorv::TUpdateScope update(list);
  list.Clear();
  for (TCustomBtnOpEnum op : ops) list.Add(namedEntry(op));
  list.SetDefaultIndex(defaultIndex);
}

// A handler still running after this long has given the target to an application: its exit
// code is then the application's, no answer about the opening.
constexpr platform::Millis kHandlerAnswerMs = 10'000;

// The message box the shell shows for a target it cannot open, from the loop (after the click
// or command that asked has been handled).
void tellCannotOpen(const std::string& target, bool address, bool there, const std::string& why) {
  platform::debugOutput("Annotation: cannot open " + target + " (" + why + ")");
  const std::string text = (address ? "无法打开网址“" : "无法打开“") + target + "”。" +
                           (there ? std::string() : "\n找不到该文件，请确定文件名是否正确。");
  vcl::Application().Loop().post([text] { zorv::TZorvVclfn::ErrorBox(text); });
}

}  // namespace

void OpenOrTell(const std::string& target, const std::string& parameters, bool mustExist) {
  if (target.empty()) return;  // nothing named, nothing to open
  const bool address = startsWithText(target, "http://") || startsWithText(target, "https://");
  std::error_code ec;
  const bool there = !mustExist || fs::exists(target, ec);
  int handler = -1;
  if (!there || !TZorvSysfn::ShellOpen(target, parameters, platform::win::SW_SHOW, &handler)) {
    tellCannotOpen(target, address, there, there ? "the start failed" : "no such file");
    return;
  }
  if (handler <= 0) return;  // a program started: what it does now is its own
  // The handler's answer is heard from the loop, which keeps running meanwhile.
  const platform::Millis asked = platform::nowMs();
  platform::MainLoop& loop = vcl::Application().Loop();
  loop.post([target, address, handler, asked, &loop] {
    platform::launcher().whenExited(handler, loop, [=](std::optional<int> code) {
      if (code && *code != 0 && platform::nowMs() - asked < kHandlerAnswerMs)
        tellCannotOpen(target, address, true, "the handler ended with code " + std::to_string(*code));
    });
  });
}

void TCustomBtnInfo::Execute() const {
  if (Op == cboCustom)
    RunCustom();
  else
    ExecuteParamCmd(Op);
}

void TCustomBtnInfo::RunCustom() const {
  const bool fromBoard = containsText(Param, "isFromBoard");
  if (!fromBoard) {
    if (Path.empty() && Param.empty()) return;
    // The parameter text is Param in double quotes: one argument.
    OpenOrTell(inProgramFolder(Path), Param.empty() ? "" : "\"" + Param + "\"", false);
    return;
  }
  std::string tool = "tttPreparation";
  if (containsText(Param, "platform=class"))
    tool = "tttTeaching";
  else if (containsText(Param, "platform=scanQRCode"))
    tool = "tttScanCode";
  const std::string exeDir = TZorvSysfn::GetExeDir();
  // The JSON command is one argument as it stands (a parameter text would lose its quotes).
  std::vector<std::string> argv{exeDir + kTeachingPlatformControl,
                                R"({"toolName":")" + tool + R"(","userId":-1,"platform":"softbar"})"};
  if (tool == "tttScanCode") argv.push_back(ConfigInfo().SnapshotInfo()->SaveFolder());
  platform::launcher().startProgram(argv, exeDir);
}

int TBaseCustomBtnInfoList::GetDefaultIndex() {
  if (Count() == 0)
    defaultIndex_ = -1;
  else if (defaultIndex_ < 0)
    defaultIndex_ = 0;
  else if (defaultIndex_ >= Count())
    defaultIndex_ = Count() - 1;
  return defaultIndex_;
}

void TBaseCustomBtnInfoList::Delete(int index) {
  TXmlObjectList::Delete(index);
  if (index < defaultIndex_)
    --defaultIndex_;
  else if (index == defaultIndex_)
    defaultIndex_ = 0;
}

void TBaseCustomBtnInfoList::Exchange(int index1, int index2) {
  TXmlObjectList::Exchange(index1, index2);
  if (defaultIndex_ == index1)
    defaultIndex_ = index2;
  else if (defaultIndex_ == index2)
    defaultIndex_ = index1;
}

void TBaseCustomBtnInfoList::ExecuteDefault() {
  const int index = GetDefaultIndex();
  if (index >= 0) GetItems(index)->Execute();
}

void TBaseCustomBtnInfoList::ExecuteItem(std::uint8_t index) {
  if (index < Count()) GetItems(index)->Execute();
}

void TCustomBtnInfoList::SetDefaults() { fill(*this, {cboViewSlides, cboViewSessions}, -1); }

void TCustomBtnInfoList::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  TBaseCustomBtnInfoList::LoadFromXmlNode(node);
  Clear();
}

void TWebSiteInfoList::SetDefaults() {
  zorv::TUpdateScope update(*this);
  Clear();
  Add(NewWebSiteInfo());
  SetDefaultIndex(0);
}

void TWebSiteInfoList::ExecuteDefault() {
  const int index = GetDefaultIndex();
  if (index < 0) return;
  std::string url = trimmed(GetItems(index)->Path);
  if (!startsWithText(url, "http://") && !startsWithText(url, "https://")) url = "http://" + url;
  OpenOrTell(url, "", false);
}

void TR36F1InfoList::SetDefaults() { fill(*this, {cboViewSlides, cboBoardDesktopMode}, 0); }
void TR36F2InfoList::SetDefaults() { fill(*this, {cboViewSessions}, 0); }
void TR36F3InfoList::SetDefaults() { fill(*this, {cboPlayback, cboCustom}, 0); }
void TR36F4InfoList::SetDefaults() { fill(*this, {cboCustom}, 0); }
void TR36FYBInfoList::SetDefaults() { fill(*this, {cboLock}, 0); }

std::unique_ptr<TCustomBtnInfo> NewWebSiteInfo() {
  const TConfigStr& s = ConfigStr();
  auto info = std::make_unique<TCustomBtnInfo>();
  if (IsChineseUI()) {
    info->Path = s.WebsiteUrl;
    info->Hint = s.CustomBtnInternetTitle;
  } else {
    info->Path = s.TeachingPortalUrl;
    info->Hint = "Resource";
  }
  return info;
}

void TToolBoxBtnInfo::SetFileName(const std::string& value) {
  if (value == fileName_) return;
  fileName_ = value;
  fullPath_.clear();
}

const std::string& TToolBoxBtnInfo::GetFullPath() const {
  if (fullPath_.empty() && !fileName_.empty()) {
    const fs::path name(fileName_);
    fullPath_ = (name.is_absolute() ? name : fs::path(TZorvSysfn::GetExeDir()) / name).lexically_normal().string();
  }
  return fullPath_;
}

void TToolBoxBtnInfo::Run() const { OpenOrTell(GetFullPath(), Parameters, true); }

void TToolBoxBtnInfoList::SetDefaults() {
  zorv::TUpdateScope update(*this);
  Clear();
  const TConfigStr& s = ConfigStr();
  const std::string exeDir = TZorvSysfn::GetExeDir();
  auto add = [&](const std::string& file, const std::string& caption, const std::string& workingDir) {
    auto info = std::make_unique<TToolBoxBtnInfo>();
    info->SetFileName(file);
    info->ToolName = caption;
    info->WorkingDir = workingDir;
    Add(std::move(info));
  };
  add(exeDir + "Keyboard.exe", s.TitleOSK, exeDir);
  add(exeDir + "Clock.exe", s.TitleClock, exeDir);
  add(exeDir + "Dice.exe", s.TitleDice, exeDir);
  add(exeDir + "Marquee.exe", s.CustomBtnMarquee, exeDir);
  const std::string capture = TCommonfn::GetCapturePath();
  if (!capture.empty()) add(capture, s.CustomBtnGlimra, fs::path(capture).parent_path().string() + "/");
  add(exeDir + "Ruler.exe", s.TitleRuler, exeDir);
  add(exeDir + "Notaly.exe", s.Notaly, exeDir);
  add(exeDir + "Camorin.exe", s.Camorin, exeDir);
  SelectedIndex = 0;
}

void TToolBoxBtnInfoList::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  TXmlObjectListOf<TToolBoxBtnInfo>::LoadFromXmlNode(node);
  if (Count() == 0) SetDefaults();
}

}  // namespace annotation
