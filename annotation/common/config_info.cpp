#include "annotation/common/config_info.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "annotation/common/common_fn.h"
#include "base/image_ex.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/safe_save.h"
#include "platform/system_info.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/text_file.h"
#include "platform/win/windows.h"

namespace annotation {

namespace fs = std::filesystem;
using zorv::TBaseFlavour;

ZORV_PUBLISHED(TMouseInfo, prop("Delay", &Self::Delay), prop("Mode", &Self::Mode))

ZORV_PUBLISHED(TRevealInfo,
               prop("Alpha", &Self::Alpha),
               prop("BackColor", &Self::BackColor),
               prop("BkGraphicFileName", &Self::BkGraphicFileName),
               prop("BkGraphicPos", &Self::BkGraphicPos))

ZORV_PUBLISHED(TSpotlightInfo,
               prop("Alpha", &Self::Alpha),
               prop("BackColor", &Self::BackColor),
               prop("ShapeClassName", &Self::GetShapeClassName, &Self::SetShapeClassName))

ZORV_PUBLISHED(TSoftbarInfo,
               prop("Alpha", &Self::Alpha),
               prop("AutoHideByBoard", &Self::AutoHideByBoard),
               prop("BarMode", &Self::BarMode),
               prop("NeedShow", &Self::NeedShow))

ZORV_PUBLISHED(TSnapshotInfo,
               prop("OutputMode", &Self::OutputMode),
               prop("PlaySound", &Self::PlaySound),
               prop("SaveAsPath", &Self::SaveAsPath),
               prop("ShowCamera", &Self::ShowCamera),
               prop("SnapshotMode", &Self::SnapshotMode))

ZORV_PUBLISHED(TScreenMarkInfo,
               prop("BigEraserSize", &Self::BigEraserSize),
               prop("EraserType", &Self::EraserType),
               prop("PenData1", &Self::PenData1),
               prop("PenData2", &Self::PenData2),
               prop("SmallEraserSize", &Self::SmallEraserSize))

ZORV_PUBLISHED(TConfigInfo,
               prop("CustomBtnInfoList", &Self::CustomBtnInfoList),
               prop("MouseInfo", &Self::MouseInfo),
               prop("R36F1List", &Self::R36F1List),
               prop("R36F2List", &Self::R36F2List),
               prop("R36F3List", &Self::R36F3List),
               prop("R36F4List", &Self::R36F4List),
               prop("R36FYBList", &Self::R36FYBList),
               prop("RevealInfo", &Self::RevealInfo),
               prop("ScreenMarkInfo", &Self::ScreenMarkInfo),
               prop("SnapshotInfo", &Self::SnapshotInfo),
               prop("SoftbarInfo", &Self::SoftbarInfo),
               prop("SpotlightInfo", &Self::SpotlightInfo),
               prop("SwitchIconIndex", &Self::SwitchIconIndex),
               prop("ToolBoxBtnInfoList", &Self::ToolBoxBtnInfoList),
               prop("WebSiteList", &Self::WebSiteList))

void TMouseInfo::SetDefaults() {
  Delay = 600;
  Mode = smmeDoublClick;
}

void TRevealInfo::SetDefaults() {
  Alpha = 255;
  BackColor = 0;
  BkGraphicFileName.clear();
  BkGraphicPos = bgpFill;
}

void TSpotlightInfo::SetDefaults() {
  Alpha = 255;
  BackColor = 0;
  ShapeClass = &PViewRegionClassOf<TCirclePViewRegion>();
}

void TSpotlightInfo::SetShapeClassName(const std::string& value) {
  const TPViewRegionClass* cls = PViewRegionClassList().FindClass(value);
  ShapeClass = cls ? cls : &PViewRegionClassOf<TEllipsePViewRegion>();
}

void TSoftbarInfo::SetDefaults() {
  Alpha = 220;
  AutoHideByBoard = true;
  BarMode = sbmeHorz;
  NeedShow = true;
}

namespace {

std::string defaultSnapshotFolder() { return TCommonfn::GetUserDocDir() + "Slides/"; }

}  // namespace

void TSnapshotInfo::SetDefaults() {
  OutputMode = somSaveToFile;
  PlaySound = false;
  SaveAsPath = defaultSnapshotFolder();
  ShowCamera = true;
  SnapshotMode = smeFullScreen;
}

namespace {

// The picture written, or ESnapshotWriteError with the file and the reason.
void writeSnapshot(zorv::TZorvImageEx& image, const std::string& file) {
  try {
    image.SaveToFileByExt(file, 100);
  } catch (const std::exception& e) {
    throw ESnapshotWriteError(file, e.what());
  }
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw ESnapshotWriteError(file, "the file was not made");
}

}  // namespace

TSnapshotDelivery TSnapshotInfo::OutputSnapshot(zorv::TZorvImageEx& image, std::string& fileName) const {
  fileName.clear();
  switch (OutputMode) {
    case somPasteToClipboard:
      image.CopyToClipboard();
      break;
    case somPasteToBoardExe:
      if (SendToBoard(image)) break;
      // The teacher's picture is not lost in a temporary folder: it goes where saved ones go.
      fileName = SaveToNextFreeFile(image);
      return TSnapshotDelivery::SavedForNoBoard;
    case somSaveToFile:
      fileName = SaveToNextFreeFile(image);
      break;
  }
  return TSnapshotDelivery::Delivered;
}

bool TSnapshotInfo::SendToBoard(zorv::TZorvImageEx& image) const {
  const std::string board = zorv::TZorvSysfn::GetExeDir() + "Board.exe";
  if (!platform::isExecutableFile(board)) {
    platform::debugOutput("TSnapshotInfo: no board program " + board);
    return false;
  }
  // The board program reads the file after we return, so it stays.
  const std::string file = zorv::TZorvSysfn::GetTempDir() + zorv::TZorvStrfn::NewGUIDText() + ".png";
  writeSnapshot(image, file);
  if (zorv::TZorvSysfn::ShellOpen(board, "Snapshot \"" + file + "\"", platform::win::SW_SHOW)) return true;
  platform::debugOutput("TSnapshotInfo: the board program " + board + " could not be started");
  std::error_code ec;
  fs::remove(file, ec);
  return false;
}

std::string TSnapshotInfo::SaveFolder() const {
  std::string folder = SaveAsPath;
  if (folder.empty()) return defaultSnapshotFolder();
  if (fs::path(folder).is_relative()) {
    // Taken inside the default folder, never above it: "a/../../b" climbs out.
    const fs::path inside = fs::path(folder).lexically_normal();
    if (!inside.empty() && *inside.begin() == "..") {
      platform::debugOutput("TSnapshotInfo: the snapshot folder \"" + folder +
                            "\" leaves the default folder; the default folder is used");
      return defaultSnapshotFolder();
    }
    const std::string inDefault = inside == "." ? defaultSnapshotFolder() : defaultSnapshotFolder() + inside.string();
    platform::debugOutput("TSnapshotInfo: the snapshot folder \"" + folder + "\" is no full path; taken as " + inDefault);
    folder = inDefault;
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string TSnapshotInfo::SaveToNextFreeFile(zorv::TZorvImageEx& image) const {
  const std::string folder = SaveFolder();
  platform::folders::ensureDir(folder);
  const platform::LocalTime today = platform::localNow();
  char date[32];
  std::snprintf(date, sizeof date, "PIC %04d-%02d-%02d ", today.year, today.month, today.day);
  std::error_code ec;
  std::string file;
  for (int n = 1;; ++n) {
    file = folder + date + std::to_string(n) + ".png";
    if (!fs::exists(file, ec)) break;
  }
  writeSnapshot(image, file);
  return file;
}

TScreenMarkInfo::TScreenMarkInfo()
    : penData1_(std::make_unique<TRuvoPenData>()), penData2_(std::make_unique<TRuvoPenData>()) {
  for (TRuvoPenData* pens : {penData1_.get(), penData2_.get()})
    pens->SetLoadedWidthRange(kMinScreenMarkPenWidth, kMaxScreenMarkPenWidth);
  SetDefaults();
}

TScreenMarkInfo::~TScreenMarkInfo() = default;

void TScreenMarkInfo::SetDefaults() {
  BigEraserSize = 100;
  EraserType = eteBigEraser;
  SmallEraserSize = 50;
  penData1_->SetDefaults();
  penData1_->NormalPenEx()->Brush()->SetSolidColor(0xFFFF0000);
  penData2_->SetDefaults();
  penData2_->SetStyle(bpsHighlightPen);
}

TConfigInfo::TConfigInfo()
    : customBtnInfoList_(std::make_unique<TCustomBtnInfoList>()),
      webSiteList_(std::make_unique<TWebSiteInfoList>()),
      r36F1List_(std::make_unique<TR36F1InfoList>()),
      r36F2List_(std::make_unique<TR36F2InfoList>()),
      r36F3List_(std::make_unique<TR36F3InfoList>()),
      r36F4List_(std::make_unique<TR36F4InfoList>()),
      r36FYBList_(std::make_unique<TR36FYBInfoList>()),
      mouseInfo_(std::make_unique<TMouseInfo>()),
      revealInfo_(std::make_unique<TRevealInfo>()),
      snapshotInfo_(std::make_unique<TSnapshotInfo>()),
      spotlightInfo_(std::make_unique<TSpotlightInfo>()),
      screenMarkInfo_(std::make_unique<TScreenMarkInfo>()),
      softbarInfo_(std::make_unique<TSoftbarInfo>()),
      toolBoxBtnInfoList_(std::make_unique<TToolBoxBtnInfoList>()) {
  SetDefaults();
  Load();
}

TConfigInfo::~TConfigInfo() = default;

std::string TConfigInfo::GetFileName() { return TCommonfn::GetUserDataDir() + "Config.ini"; }

void TConfigInfo::SetDefaults() {
  zorv::TUpdateScope update(*this);
  webSiteList_->SetDefaults();
  r36F1List_->SetDefaults();
  r36F2List_->SetDefaults();
  r36F3List_->SetDefaults();
  r36F4List_->SetDefaults();
  r36FYBList_->SetDefaults();
  customBtnInfoList_->Clear();
  mouseInfo_->SetDefaults();
  revealInfo_->SetDefaults();
  snapshotInfo_->SetDefaults();
  spotlightInfo_->SetDefaults();
  screenMarkInfo_->SetDefaults();
  softbarInfo_->SetDefaults();
  toolBoxBtnInfoList_->SetDefaults();
}

namespace {

constexpr int kMaxKeptCopies = 20;

bool sameBytes(const fs::path& file, const std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? kept == bytes : false;
}

// A file that did not load whole is kept beside it, under a name no later copy takes
// ("Config.ini.bad", then "Config.ini.bad2", ...), once per content. With every name taken the
// newest copy gives way: the older ones stay, the file about to be saved over is kept, and
// settings can still be saved. False when no copy could be written.
bool keepUnreadFile(const std::string& file, const std::string& bytes) {
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const fs::path copy = file + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    const bool taken = fs::exists(copy, ec);
    if (taken && sameBytes(copy, bytes)) return true;
    if (taken && n < kMaxKeptCopies) continue;
    try {
      // Through a temporary file: a failed write keeps the copy that was there.
      platform::SaveFileSafely(copy, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
      platform::debugOutput("TConfigInfo: the file as it was is kept as " + copy.string() +
                            (taken ? " (in place of the newest kept copy)" : ""));
      return true;
    } catch (const std::exception& e) {
      platform::debugOutput(std::string("TConfigInfo: ") + e.what());
    }
    break;
  }
  platform::debugOutput("TConfigInfo: no copy of " + file + " could be kept");
  return false;
}

}  // namespace

void TConfigInfo::Load() {
  const std::string file = GetFileName();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::string bytes;
  try {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.eof() && !in.good()) {
      platform::debugOutput("TConfigInfo: cannot read " + file);
      return;
    }
  } catch (const std::exception& e) {
    // A read that fails on the way (a folder of that name) throws from the stream's buffer.
    platform::debugOutput("TConfigInfo: cannot read " + file + ": " + e.what());
    return;
  }
  bool whole = true;
  std::string text;
  if (vcl::IsValidUtf8(bytes)) {
    text = bytes;
  } else {
    // Written by hand in the Chinese ANSI code page: read as such when every byte converts.
    text = platform::codePageToUtf8(bytes, platform::kAnsiCodePage);
    if (text.find("\xEF\xBF\xBD") != std::string::npos) {
      platform::debugOutput("TConfigInfo: " + file + " is neither UTF-8 nor GBK text; not read");
      unreadFileUnkept_ = !keepUnreadFile(file, bytes);
      return;
    }
    platform::debugOutput("TConfigInfo: " + file + " is GBK text, not UTF-8; read as GBK");
    whole = false;  // the next save writes it as UTF-8
  }
  zorv::TXmlLoadCheck check;
  try {
    LoadFromString(text);
  } catch (const std::exception& e) {
    platform::debugOutput("TConfigInfo: " + file + " read up to an error: " + e.what());
    whole = false;
  }
  for (const std::string& problem : check.Problems())
    platform::debugOutput("TConfigInfo: " + file + ": " + problem + "; the value is left as it was");
  if (!check.Problems().empty()) whole = false;
  unreadFileUnkept_ = !whole && !keepUnreadFile(file, bytes);
}

namespace {

// The settings file the person was last told could not be saved: a change made again and
// again (each pen stroke) is not answered with a box each time. Settings are the main
// thread's.
std::string& notSavedToldFor() {
  static std::string file;
  return file;
}

}  // namespace

bool TConfigInfo::Save(std::string* why) {
  const std::string file = GetFileName();
  const auto failed = [&](const std::string& reason) {
    platform::debugOutput("TConfigInfo: " + reason);
    if (why) *why = reason;
    return false;
  };
  // What the file holds beyond what was read would be lost with no copy of it anywhere.
  if (unreadFileUnkept_) return failed("not saved over " + file + ", which did not load whole and has no copy");
  try {
    // Through a temporary file renamed over the old one: a failed save keeps the old file.
    SaveToFile(file, TBaseFlavour::Annotation);
    if (notSavedToldFor() == file) notSavedToldFor().clear();  // the next failure is told again
    return true;
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return failed(what.find(file) != std::string::npos ? what : "cannot save " + file + ": " + what);
  }
}

TConfigInfo& ConfigInfo() {
  static TConfigInfo instance;
  return instance;
}

bool ChangeSettings(const std::function<bool(TConfigInfo&)>& change, std::string* why) {
  TConfigInfo& config = ConfigInfo();
  config.Load();
  if (!change(config)) return true;
  std::string reason;
  if (config.Save(&reason)) return true;
  if (why) *why = reason;
  // Logged by the save each time; told once until a save of this file works again.
  if (std::exchange(notSavedToldFor(), config.GetFileName()) == config.GetFileName()) return false;
  vcl::Application().Loop().post([text = kSettingsNotSavedText + ("\n" + reason)] { zorv::TZorvVclfn::ErrorBox(text); });
  return false;
}

}  // namespace annotation
