#include "annotation/common/config_info.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "annotation/common/common_fn.h"
#include "base/image_ex.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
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

void TSnapshotInfo::SetDefaults() {
  OutputMode = somSaveToFile;
  PlaySound = false;
  SaveAsPath = TCommonfn::GetUserDocDir() + "Slides/";
  ShowCamera = true;
  SnapshotMode = smeFullScreen;
}

void TSnapshotInfo::OutputSnapshot(zorv::TZorvImageEx& image, std::string& fileName) const {
  fileName.clear();
  switch (OutputMode) {
    case somPasteToClipboard:
      image.CopyToClipboard();
      break;
    case somPasteToBoardExe:
      SendToBoard(image);
      break;
    case somSaveToFile:
      fileName = SaveToNextFreeFile(image);
      break;
  }
}

void TSnapshotInfo::SendToBoard(zorv::TZorvImageEx& image) const {
  // The board program reads the file after we return, so it stays.
  const std::string file = zorv::TZorvSysfn::GetTempDir() + zorv::TZorvStrfn::NewGUIDText() + ".png";
  image.SaveToFileByExt(file, 100);
  const std::string exeDir = zorv::TZorvSysfn::GetExeDir();
  zorv::TZorvSysfn::ShellOpen(exeDir + "Board.exe", "Snapshot \"" + file + "\"", platform::win::SW_SHOW);
}

std::string TSnapshotInfo::SaveToNextFreeFile(zorv::TZorvImageEx& image) const {
  std::string folder = SaveAsPath;
  if (!folder.empty() && folder.back() != '/') folder += '/';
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
  image.SaveToFileByExt(file, 100);
  return file;
}

TScreenMarkInfo::TScreenMarkInfo()
    : penData1_(std::make_unique<TRuvoPenData>()), penData2_(std::make_unique<TRuvoPenData>()) {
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

void TConfigInfo::Load() {
  const std::string file = GetFileName();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  try {
    LoadFromFile(file);
  } catch (const std::exception& e) {
    platform::debugOutput("TConfigInfo: " + file + " read up to an error: " + e.what());
    fs::copy_file(file, file + ".bad", fs::copy_options::overwrite_existing, ec);
  }
}

bool TConfigInfo::Save() {
  const std::string file = GetFileName();
  try {
    // Through a temporary file renamed over the old one: a failed save keeps the old file.
    SaveToFile(file, TBaseFlavour::Annotation);
    return true;
  } catch (const std::exception& e) {
    platform::debugOutput("TConfigInfo: cannot save " + file + ": " + e.what());
    return false;
  }
}

TConfigInfo& ConfigInfo() {
  static TConfigInfo instance;
  return instance;
}

}  // namespace annotation
