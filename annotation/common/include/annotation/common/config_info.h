#pragma once
// Annotation's settings tree, saved as XML in "Config.ini" of the user data folder (the name
// says INI, the content is XML rooted at "TConfigInfo"). One process-wide instance
// (ConfigInfo()); the settings dialog works on another instance and every instance reads and
// writes the same file, the last save winning.
//
// A load never resets first: what the file does not mention keeps its value, so a reload after
// another window saved never reverts anything. Each value is loaded on its own: one that
// cannot be converted, is out of its range or names no value of its enumeration is written to
// the debugger output and left as it was, and the rest loads. Only a regular file is read, up
// to platform::kMaxUserTextFileBytes (a FIFO or a link to a device is refused unread, and a
// larger file is never saved over). The text is read by its byte-order mark; UTF-16 without one
// by its zero bytes; a file in the Chinese ANSI code page (GBK) instead of UTF-8 is read as such;
// bytes that are no character (a byte gone bad) are each read as U+FFFD; all of them are saved
// as UTF-8. Malformed XML (a file cut short) keeps what was read whole before the error: the
// root's values and the sections that ended before it. Each time a file does not load whole or
// is in another encoding, it is kept beside as "Config.ini.bad" (then "Config.ini.bad2", ...:
// a copy is never written over) before a later save can replace it; when no copy can be kept,
// Save refuses. When a copy of a file that lost settings is made, the person is told where it
// lies (kSettingsDamagedText, from the loop).
// Saves are whole-file (temporary file and rename), so a failed save keeps the old file; the
// failure is written to the debugger output.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "annotation/common/custom_btn_info.h"
#include "base/xml_persistent.h"
#include "boardctrl/foundation/pen_data.h"
#include "boardctrl/foundation/pview_regions.h"
#include "boardctrl/foundation/ruvo_types.h"

namespace zorv {
class TZorvImageEx;
}
namespace platform::win {
class NamedMutex;
}

namespace annotation {

ZORV_ENUM(TSwitchMouseModeEnum, smmeSystemDefault, smmeDoublClick, smmeThreeClick, smmeRightClick)
ZORV_ENUM(TSideBarModeEnum, sbmeHorz, sbmeVert)
ZORV_ENUM(TSnapshotOutputMode, somPasteToClipboard, somPasteToBoardExe, somSaveToFile)
ZORV_ENUM(TSnapshotModeEnum, smeFullScreen, smeRectangle, smeEllipse, smeHeartShape, smePolygon)

// The settings handed to the outside mouse-mode program.
class TMouseInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TMouseInfo, zorv::TXmlPersistent)
 public:
  TMouseInfo() { SetDefaults(); }
  void SetDefaults();
  std::int32_t Delay = 600;
  TSwitchMouseModeEnum Mode = smmeDoublClick;
};

// The page cover of the reveal tool.
class TRevealInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TRevealInfo, zorv::TXmlPersistent)
 public:
  TRevealInfo() { SetDefaults(); }
  void SetDefaults();
  std::uint8_t Alpha = 255;
  std::int32_t BackColor = 0;  // a COLORREF (red in the low byte)
  std::string BkGraphicFileName;
  boardctrl::TBkGraphicPosEnum BkGraphicPos = boardctrl::bgpFill;
};

// The dimmed surround of the spotlight and the shape of its lit area.
class TSpotlightInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TSpotlightInfo, zorv::TXmlPersistent)
 public:
  TSpotlightInfo() { SetDefaults(); }
  void SetDefaults();
  std::uint8_t Alpha = 255;
  std::int32_t BackColor = 0;  // a COLORREF
  // The shape class; never null.
  const boardctrl::TPViewRegionClass* ShapeClass = nullptr;
  std::string GetShapeClassName() const { return ShapeClass->ClassName(); }
  // The registered shape of that name (any case); the ellipse for any other text.
  void SetShapeClassName(const std::string& value);
};

// The settings of the outside soft-toolbar program.
class TSoftbarInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TSoftbarInfo, zorv::TXmlPersistent)
 public:
  TSoftbarInfo() { SetDefaults(); }
  void SetDefaults();
  std::uint8_t Alpha = 220;
  bool AutoHideByBoard = true;
  TSideBarModeEnum BarMode = sbmeHorz;
  bool NeedShow = true;
};

// A snapshot picture that could not be written: the file it was meant for and why, and where
// the picture was kept instead (a file in the default folder, kSnapshotOnClipboard, or "" when
// it could not be kept).
class ESnapshotWriteError : public std::runtime_error {
 public:
  ESnapshotWriteError(std::string file, std::string reason)
      : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}
  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }
  const std::string& KeptAt() const { return keptAt_; }
  void SetKeptAt(std::string where) { keptAt_ = std::move(where); }

 private:
  std::string file_, reason_, keptAt_;
};

// KeptAt of a snapshot that could be kept only on the clipboard.
inline constexpr const char* kSnapshotOnClipboard = "clipboard";

// Where a snapshot went.
enum class TSnapshotDelivery {
  Delivered,        // as OutputMode says
  SavedForNoBoard,  // the board program could not be started: saved as a picture file instead
};

// The screen snapshot tool.
class TSnapshotInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TSnapshotInfo, zorv::TXmlPersistent)
 public:
  TSnapshotInfo() { SetDefaults(); }
  void SetDefaults();
  TSnapshotOutputMode OutputMode = somSaveToFile;
  bool PlaySound = false;
  std::string SaveAsPath;  // the user documents folder + "Slides/"
  bool ShowCamera = true;
  TSnapshotModeEnum SnapshotMode = smeFullScreen;

  // Delivers a captured image by OutputMode: onto the clipboard; to the board program as a
  // temporary PNG (which stays for it); or as "PIC YYYY-MM-DD n.png" (today's local date, the
  // lowest free n from 1) in SaveAsPath, whose name comes back in fileName (empty otherwise).
  // When the board program cannot be started the picture is saved as a picture-file snapshot
  // is, fileName names it, and OutputMode stays as it is. A picture that cannot be written
  // raises ESnapshotWriteError, with fileName empty and the board program not started; a
  // picture file that cannot be written in SaveFolder is first kept in the default folder,
  // else on the clipboard, and the error says where.
  TSnapshotDelivery OutputSnapshot(zorv::TZorvImageEx& image, std::string& fileName) const;
  // The folder snapshots go to, ending in '/': SaveAsPath; an empty one is the default folder,
  // and a relative one is taken inside the default folder (logged), never in whatever folder
  // the program happens to run in; one that climbs out of the default folder is refused
  // (logged) and the default folder used.
  std::string SaveFolder() const;
  // False when the board program could not be started (its temporary picture is removed).
  bool SendToBoard(zorv::TZorvImageEx& image) const;
  std::string SaveToNextFreeFile(zorv::TZorvImageEx& image) const;
  std::string SaveToNextFreeFile(zorv::TZorvImageEx& image, const std::string& folder) const;
  // SaveToNextFreeFile in SaveFolder; when that fails, the picture is kept in the default
  // folder, else on the clipboard, and the ESnapshotWriteError raised says where.
  std::string SaveOrKeep(zorv::TZorvImageEx& image) const;
};

// What the person is told when settings could not be saved; the reason follows on a line of
// its own.
inline constexpr const char* kSettingsNotSavedText = "设置无法保存：";
// What the person is told once when the settings file was damaged (settings it held are lost);
// the kept copy's path follows on a line of its own.
inline constexpr const char* kSettingsDamagedText = "设置文件已损坏，只读出了其中完好的设置。原文件已另存为：";

// The widths the screen-marking pens' bars offer (the pen popup's and the settings page's);
// a loaded width outside them is pulled in.
constexpr int kMinScreenMarkPenWidth = 1, kMaxScreenMarkPenWidth = 50;
// The eraser sizes the eraser page's bars offer; a loaded size outside them is pulled in.
constexpr int kMinEraserSize = 1, kMaxSmallEraserSize = 100, kMaxBigEraserSize = 200;

// The two screen-marking pens and the overlay's eraser.
class TScreenMarkInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TScreenMarkInfo, zorv::TXmlPersistent)
 public:
  TScreenMarkInfo();
  ~TScreenMarkInfo() override;
  void SetDefaults();
  // An eraser size outside its bar's range is pulled to the nearer end (logged), also after a
  // load that stopped at an error: an eraser of no size erases nothing.
  void LoadFromXmlNode(platform::XmlNode node) override;
  std::int32_t BigEraserSize = 100;
  boardctrl::TEraserTypeEnum EraserType = boardctrl::eteBigEraser;
  std::int32_t SmallEraserSize = 50;
  boardctrl::TRuvoPenData* PenData1() const { return penData1_.get(); }
  boardctrl::TRuvoPenData* PenData2() const { return penData2_.get(); }

 private:
  std::unique_ptr<boardctrl::TRuvoPenData> penData1_, penData2_;
};

class TConfigInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TConfigInfo, zorv::TXmlPersistent)

 public:
  // Every part with its defaults, then Load.
  TConfigInfo();
  ~TConfigInfo() override;

  TCustomBtnInfoList* CustomBtnInfoList() const { return customBtnInfoList_.get(); }
  TWebSiteInfoList* WebSiteList() const { return webSiteList_.get(); }
  TR36F1InfoList* R36F1List() const { return r36F1List_.get(); }
  TR36F2InfoList* R36F2List() const { return r36F2List_.get(); }
  TR36F3InfoList* R36F3List() const { return r36F3List_.get(); }
  TR36F4InfoList* R36F4List() const { return r36F4List_.get(); }
  TR36FYBInfoList* R36FYBList() const { return r36FYBList_.get(); }
  TMouseInfo* MouseInfo() const { return mouseInfo_.get(); }
  TRevealInfo* RevealInfo() const { return revealInfo_.get(); }
  TSnapshotInfo* SnapshotInfo() const { return snapshotInfo_.get(); }
  TSpotlightInfo* SpotlightInfo() const { return spotlightInfo_.get(); }
  TScreenMarkInfo* ScreenMarkInfo() const { return screenMarkInfo_.get(); }
  TSoftbarInfo* SoftbarInfo() const { return softbarInfo_.get(); }
  TToolBoxBtnInfoList* ToolBoxBtnInfoList() const { return toolBoxBtnInfoList_.get(); }
  std::int32_t SwitchIconIndex = 0;  // no default routine touches it

  // The user data folder + "Config.ini".
  static std::string GetFileName();
  // Every part back to its defaults; the custom buttons are cleared, SwitchIconIndex stays.
  void SetDefaults();
  // See the top of this file. Nothing when the file is missing.
  void Load();
  // How the bytes of a settings file read.
  struct TSettingsRead {
    bool damaged = false;    // settings were lost: bytes that are no character, an XML error, values left out
    bool converted = false;  // in another encoding than UTF-8 (the next save writes UTF-8)
  };
  // Reads settings from the bytes of a settings file as Load does (by their encoding, keeping
  // what parsed before an error, leaving values that do not convert as they were); what went
  // wrong goes to the debugger output, naming `file`. Load then keeps a copy of such a file.
  TSettingsRead ReadSettingsBytes(const std::string& bytes, const std::string& file);
  // False (and logged) when the file could not be written; the old file is kept then, and
  // `why` (when given) says what failed, naming the file.
  bool Save(std::string* why = nullptr);

 private:
  std::unique_ptr<TCustomBtnInfoList> customBtnInfoList_;
  std::unique_ptr<TWebSiteInfoList> webSiteList_;
  std::unique_ptr<TR36F1InfoList> r36F1List_;
  std::unique_ptr<TR36F2InfoList> r36F2List_;
  std::unique_ptr<TR36F3InfoList> r36F3List_;
  std::unique_ptr<TR36F4InfoList> r36F4List_;
  std::unique_ptr<TR36FYBInfoList> r36FYBList_;
  std::unique_ptr<TMouseInfo> mouseInfo_;
  std::unique_ptr<TRevealInfo> revealInfo_;
  std::unique_ptr<TSnapshotInfo> snapshotInfo_;
  std::unique_ptr<TSpotlightInfo> spotlightInfo_;
  std::unique_ptr<TScreenMarkInfo> screenMarkInfo_;
  std::unique_ptr<TSoftbarInfo> softbarInfo_;
  std::unique_ptr<TToolBoxBtnInfoList> toolBoxBtnInfoList_;
  // The last load found a file it did not read whole and could keep no copy of it.
  bool unreadFileUnkept_ = false;
};

// The process's settings, made (and loaded) on first use.
TConfigInfo& ConfigInfo();

// Held from the load through the change to the save of one change of Config.ini
// (ChangeSettings, the settings dialog's Apply): the user's programs change the file one at a
// time, so none loses another's change. The user's named mutex, which the kernel frees when
// its holder dies; holds nested in one process are one. A holder that keeps it past
// kConfigLockLimit (a program that hangs) is logged and the change goes on unguarded.
class TConfigFileLock {
 public:
  TConfigFileLock();
  ~TConfigFileLock();
  TConfigFileLock(const TConfigFileLock&) = delete;
  TConfigFileLock& operator=(const TConfigFileLock&) = delete;

 private:
  std::unique_ptr<platform::win::NamedMutex> mutex_;
};
inline constexpr std::string_view kConfigMutexName = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}Config.ini";
inline constexpr std::int64_t kConfigLockLimit = 5000;  // ms

// One change of the process's settings: reloaded first (the board program, the popups and the
// settings dialog write the same file, and a save writes the whole of it), changed by `change`,
// and saved when `change` answers that it changed something, all under TConfigFileLock. False only when that save failed
// (logged by Save; the old file is kept and `why`, when given, says what failed): the person's
// choice is then not kept, and they are told in a message box as the settings dialog tells it,
// from the loop once the choice has been handled. A save of the same file that keeps failing is
// told once, and again only after a save of it has worked.
bool ChangeSettings(const std::function<bool(TConfigInfo&)>& change, std::string* why = nullptr);

}  // namespace annotation
