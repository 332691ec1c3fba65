#include "annotation/common/config_info.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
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
#include "platform/read_file.h"
#include "platform/utf.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/text_file.h"
#include "platform/win/named_objects.h"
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
  BkGraphicPos = boardctrl::bgpFill;
}

void TSpotlightInfo::SetDefaults() {
  Alpha = 255;
  BackColor = 0;
  ShapeClass = &boardctrl::PViewRegionClassOf<boardctrl::TCirclePViewRegion>();
}

void TSpotlightInfo::SetShapeClassName(const std::string& value) {
  const boardctrl::TPViewRegionClass* cls = boardctrl::PViewRegionClassList().FindClass(value);
  ShapeClass = cls ? cls : &boardctrl::PViewRegionClassOf<boardctrl::TEllipsePViewRegion>();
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
      fileName = SaveOrKeep(image);
      return TSnapshotDelivery::SavedForNoBoard;
    case somSaveToFile:
      fileName = SaveOrKeep(image);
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

std::string TSnapshotInfo::SaveOrKeep(zorv::TZorvImageEx& image) const {
  try {
    return SaveToNextFreeFile(image, SaveFolder());
  } catch (ESnapshotWriteError& e) {
    // The flash said it was taken: the picture is kept where it can be, never dropped.
    try {
      if (SaveFolder() != defaultSnapshotFolder()) e.SetKeptAt(SaveToNextFreeFile(image, defaultSnapshotFolder()));
    } catch (const std::exception& again) {
      platform::debugOutput(std::string("TSnapshotInfo: not kept in the default folder either: ") + again.what());
    }
    if (e.KeptAt().empty()) {
      try {
        image.CopyToClipboard();
        e.SetKeptAt(kSnapshotOnClipboard);
      } catch (const std::exception& again) {
        platform::debugOutput(std::string("TSnapshotInfo: not kept on the clipboard either: ") + again.what());
      }
    }
    throw;
  }
}

std::string TSnapshotInfo::SaveToNextFreeFile(zorv::TZorvImageEx& image) const {
  return SaveToNextFreeFile(image, SaveFolder());
}

std::string TSnapshotInfo::SaveToNextFreeFile(zorv::TZorvImageEx& image, const std::string& folder) const {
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
    : penData1_(std::make_unique<boardctrl::TRuvoPenData>()), penData2_(std::make_unique<boardctrl::TRuvoPenData>()) {
  for (boardctrl::TRuvoPenData* pens : {penData1_.get(), penData2_.get()})
    pens->SetLoadedWidthRange(kMinScreenMarkPenWidth, kMaxScreenMarkPenWidth);
  SetDefaults();
}

TScreenMarkInfo::~TScreenMarkInfo() = default;

void TScreenMarkInfo::LoadFromXmlNode(platform::XmlNode node) {
  struct PullSizesIn {
    TScreenMarkInfo& info;
    ~PullSizesIn() {
      const auto pull = [](const char* name, std::int32_t& size, int most) {
        const std::int32_t kept = std::clamp<std::int32_t>(size, kMinEraserSize, most);
        if (kept == size) return;
        platform::debugOutput(std::string("TScreenMarkInfo: ") + name + " " + std::to_string(size) + " replaced by " +
                              std::to_string(kept));
        size = kept;
      };
      pull("SmallEraserSize", info.SmallEraserSize, kMaxSmallEraserSize);
      pull("BigEraserSize", info.BigEraserSize, kMaxBigEraserSize);
    }
  } pullSizesIn{*this};
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

void TScreenMarkInfo::SetDefaults() {
  BigEraserSize = 100;
  EraserType = boardctrl::eteBigEraser;
  SmallEraserSize = 50;
  penData1_->SetDefaults();
  penData1_->NormalPenEx()->Brush()->SetSolidColor(0xFFFF0000);
  penData2_->SetDefaults();
  penData2_->SetStyle(boardctrl::bpsHighlightPen);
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
  return platform::ReadRegularFile(file, bytes.size()) == bytes;
}

struct KeptCopy {
  std::string path;   // empty when no copy could be kept
  bool made = false;  // written now, not found kept before
};

// A file that did not load whole is kept beside it, under a name no later copy takes
// ("Config.ini.bad", then "Config.ini.bad2", ...), once per content. With every name taken the
// newest copy gives way: the older ones stay, the file about to be saved over is kept, and
// settings can still be saved.
KeptCopy keepUnreadFile(const std::string& file, const std::string& bytes) {
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const fs::path copy = file + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    const bool taken = fs::exists(copy, ec);
    if (taken && sameBytes(copy, bytes)) return {copy.string()};
    if (taken && n < kMaxKeptCopies) continue;
    try {
      // Through a temporary file: a failed write keeps the copy that was there.
      platform::SaveFileSafely(copy, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
      platform::debugOutput("TConfigInfo: the file as it was is kept as " + copy.string() +
                            (taken ? " (in place of the newest kept copy)" : ""));
      return {copy.string(), true};
    } catch (const std::exception& e) {
      platform::debugOutput(std::string("TConfigInfo: ") + e.what());
    }
    break;
  }
  platform::debugOutput("TConfigInfo: no copy of " + file + " could be kept");
  return {};
}

}  // namespace

namespace {

// Counts of well-formed multi-byte UTF-8 sequences and of bytes that start none.
std::pair<std::size_t, std::size_t> utf8Sequences(std::string_view bytes) {
  std::size_t good = 0, bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length > 1 && vcl::IsValidUtf8(bytes.substr(i, length))) {
      ++good;
      i += length;
    } else {
      bad += length != 1;
      ++i;
    }
  }
  return {good, bad};
}

struct SettingsText {
  std::string text;    // UTF-8
  bool converted;      // from another encoding than UTF-8 (the next save writes UTF-8)
  bool damaged;        // bytes that are no character were replaced by U+FFFD
};

// The file's text by its byte-order mark; UTF-16 without one by its zero bytes (the document
// starts with an ASCII character, and UTF-8 text holds no zero byte); else UTF-8, or the
// Chinese ANSI code page (GBK) of a file written by hand, whichever the bytes are; a few bad
// bytes in UTF-8 text are replaced.
SettingsText settingsText(const std::string& bytes) {
  if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    const vcl::TDecodedText d = vcl::DecodeText((bytes[0] == '\0' ? "\xFE\xFF" : "\xFF\xFE") + bytes);
    return {d.Text, true, d.Text.find("\xEF\xBF\xBD") != std::string::npos};
  }
  const vcl::TDecodedText d = vcl::DecodeText(bytes);
  const bool replaced = d.Text.find("\xEF\xBF\xBD") != std::string::npos;
  switch (d.Encoding) {
    case vcl::TTextEncoding::Utf8:
      return {d.Text, false, false};
    case vcl::TTextEncoding::Ansi: {
      const auto [good, bad] = utf8Sequences(bytes);
      if (!replaced && good <= bad) return {d.Text, true, false};
      // UTF-8 with a broken byte (or bytes neither encoding reads): each one bad character.
      return {platform::utf16ToUtf8(platform::utf8ToUtf16(bytes)), true, true};
    }
    default:
      return {d.Text, d.Encoding != vcl::TTextEncoding::Utf8Bom, replaced};
  }
}

}  // namespace

void TConfigInfo::Load() {
  const std::string file = GetFileName();
  std::string why;
  platform::ReadFailure failure{};
  // Only a regular file, up to a bound: a FIFO or a link to a device of that name cannot hold
  // the program up or fill its memory.
  const std::optional<std::string> read =
      platform::ReadRegularFile(file, platform::kMaxUserTextFileBytes, &why, &failure);
  if (!read) {
    if (failure == platform::ReadFailure::Missing) return;
    platform::debugOutput("TConfigInfo: cannot read " + file + ": " + why + "; the settings stay as they were");
    // What a file larger than any settings file holds is not saved over unread.
    unreadFileUnkept_ = failure == platform::ReadFailure::TooLarge;
    return;
  }
  const std::string& bytes = *read;
  const TSettingsRead result = ReadSettingsBytes(bytes, file);
  if (!result.damaged && !result.converted) {
    unreadFileUnkept_ = false;
    return;
  }
  const KeptCopy copy = keepUnreadFile(file, bytes);
  unreadFileUnkept_ = copy.path.empty();
  // The person learns that settings were lost, and where the file as it was lies, when its
  // copy is made (each window reloads the same file).
  if (result.damaged && copy.made)
    vcl::Application().Loop().post([text = kSettingsDamagedText + ("\n" + copy.path)] { zorv::TZorvVclfn::WarningBox(text); });
}

TConfigInfo::TSettingsRead TConfigInfo::ReadSettingsBytes(const std::string& bytes, const std::string& file) {
  const SettingsText decoded = settingsText(bytes);
  TSettingsRead result{decoded.damaged, decoded.converted};
  if (result.damaged) platform::debugOutput("TConfigInfo: " + file + " holds bytes that are no character; each is read as U+FFFD");
  else if (decoded.converted) platform::debugOutput("TConfigInfo: " + file + " is no UTF-8 text; read in its own encoding");
  zorv::TXmlLoadCheck check;
  try {
    if (std::string error = LoadWholePartsFromString(decoded.text); !error.empty()) {
      platform::debugOutput("TConfigInfo: " + file + " read up to an error (" + error + "); what came before it is kept");
      result.damaged = true;
    }
  } catch (const std::exception& e) {
    platform::debugOutput("TConfigInfo: " + file + " read up to an error: " + e.what());
    result.damaged = true;
  }
  for (const std::string& problem : check.Problems())
    platform::debugOutput("TConfigInfo: " + file + ": " + problem + "; the value is left as it was");
  if (!check.Problems().empty()) result.damaged = true;
  return result;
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

namespace {
int configLockDepth = 0;  // settings are the main thread's
}  // namespace

TConfigFileLock::TConfigFileLock() {
  if (configLockDepth++ > 0) return;
  mutex_ = std::make_unique<platform::win::NamedMutex>(std::string(kConfigMutexName));
  if (mutex_->valid() && mutex_->lock(kConfigLockLimit)) return;
  platform::debugOutput(mutex_->valid() ? "TConfigInfo: another program held the settings past the limit; changed unguarded"
                                        : "TConfigInfo: no settings lock (no runtime folder); changed unguarded");
  mutex_.reset();
}

TConfigFileLock::~TConfigFileLock() {
  --configLockDepth;
  if (mutex_) mutex_->unlock();
}

bool ChangeSettings(const std::function<bool(TConfigInfo&)>& change, std::string* why) {
  TConfigInfo& config = ConfigInfo();
  TConfigFileLock locked;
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
