#pragma once
// Button entries and the lists the settings keep of them, and the toolbox programs. An entry
// starts a program or opens a document or address (cboCustom), or runs one of the fixed
// command operations (see param_cmds.h). Each R36 list holds the choices of one key of the
// hardware tool bar; its DefaultIndex is the choice the key runs.
//
// Programs are started with an argument vector: a custom entry's Param is one argument (as a
// quoted parameter text would be), a relative Path is taken from the program folder.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"

namespace annotation {

ZORV_ENUM(TCustomBtnOpEnum, cboCustom, cboShowDesktop, cboMyComputer, cboResManager, cboWinKey, cboIEExporer,
          cboSaveCmd, cboCloseCmd, cboSpotlight, cboViewSlides, cboViewSessions, cboGlimra, cboMarquee,
          cboBoardDesktopMode, cboPlayback, cboLock)

// The outside teaching-platform controller, in the program folder.
inline constexpr const char* kTeachingPlatformControl = "ZorvSoftbarTeachingPlatformControl.exe";

class TCustomBtnInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TCustomBtnInfo, zorv::TXmlPersistent)

 public:
  TCustomBtnInfo() = default;
  TCustomBtnInfo(TCustomBtnOpEnum op, std::string hint) : Hint(std::move(hint)), Op(op) {}

  std::string Hint;
  std::string Hotkey;  // kept for the tool bars; Execute does not use it
  TCustomBtnOpEnum Op = cboCustom;
  std::string Param;
  std::string Path;

  // cboCustom: RunCustom; every other operation: its command operation.
  void Execute() const;
  // Opens Path with Param as one argument; with "isFromBoard" in Param, starts the
  // teaching-platform controller with a JSON command instead (Path unused). Empty Path and
  // Param do nothing. Failures of the start are not reported.
  void RunCustom() const;
};

class TBaseCustomBtnInfoList : public zorv::TXmlObjectListOf<TCustomBtnInfo> {
  ZORV_CLASS(TBaseCustomBtnInfoList, zorv::TXmlObjectListOf<TCustomBtnInfo>)

 public:
  // -1 for an empty list; otherwise the stored index clamped into the list, stored back.
  int GetDefaultIndex();
  // Stored as given; reading corrects it.
  void SetDefaultIndex(int value) { defaultIndex_ = value; }

  // Deleting before the default moves it down by one; deleting the default makes entry 0 the
  // default.
  void Delete(int index);
  // The default follows its entry.
  void Exchange(int index1, int index2);

  // Runs the default entry; nothing when there is none.
  virtual void ExecuteDefault();
  // Runs the entry at the index when there is one.
  virtual void ExecuteItem(std::uint8_t index);
  // Clears the list and adds the list's default entries.
  virtual void SetDefaults() = 0;

 protected:
  TBaseCustomBtnInfoList() = default;

 private:
  int defaultIndex_ = -1;
};

// The free custom buttons. A load clears them: the tool bars build these buttons themselves
// and the file's entries are not used.
class TCustomBtnInfoList : public TBaseCustomBtnInfoList {
  ZORV_CLASS(TCustomBtnInfoList, TBaseCustomBtnInfoList)

 public:
  TCustomBtnInfoList() { SetDefaults(); }
  void SetDefaults() override;
  void LoadFromXmlNode(platform::XmlNode node) override;
};

// The addresses of the internet button; the default entry opens with "http://" put in front
// when it has no scheme.
class TWebSiteInfoList : public TBaseCustomBtnInfoList {
  ZORV_CLASS(TWebSiteInfoList, TBaseCustomBtnInfoList)

 public:
  TWebSiteInfoList() { SetDefaults(); }
  void SetDefaults() override;
  void ExecuteDefault() override;
};

#define ANNOTATION_R36_LIST(Class)                 \
  class Class : public TBaseCustomBtnInfoList {    \
    ZORV_CLASS(Class, TBaseCustomBtnInfoList)      \
   public:                                         \
    Class() { SetDefaults(); }                     \
    void SetDefaults() override;                   \
  };

ANNOTATION_R36_LIST(TR36F1InfoList)   // view slides, desktop mode
ANNOTATION_R36_LIST(TR36F2InfoList)   // view sessions
ANNOTATION_R36_LIST(TR36F3InfoList)   // playback, an empty custom entry
ANNOTATION_R36_LIST(TR36F4InfoList)   // an empty custom entry
ANNOTATION_R36_LIST(TR36FYBInfoList)  // lock

#undef ANNOTATION_R36_LIST

// The default web-site entry: the teaching-resource page in the Chinese user interface, the
// teaching portal ("Resource") in the others.
std::unique_ptr<TCustomBtnInfo> NewWebSiteInfo();

class TToolBoxBtnInfo : public zorv::TXmlPersistent {
  ZORV_CLASS(TToolBoxBtnInfo, zorv::TXmlPersistent)

 public:
  TToolBoxBtnInfo() = default;

  const std::string& GetFileName() const { return fileName_; }
  // A different name forgets the full path found for the old one.
  void SetFileName(const std::string& value);
  std::string Parameters;
  std::string ToolName;
  std::string WorkingDir;  // kept for the settings dialog; Run does not use it

  // FileName made absolute against the program folder, found once and kept.
  const std::string& GetFullPath() const;
  // Starts the program with Parameters; a program that is not there, or cannot be started, is
  // told in a message box (OpenOrTell).
  void Run() const;

 private:
  std::string fileName_;
  mutable std::string fullPath_;
};

// The programs of the toolbox popup; a load that gives no entry brings the defaults back.
class TToolBoxBtnInfoList : public zorv::TXmlObjectListOf<TToolBoxBtnInfo> {
  ZORV_CLASS(TToolBoxBtnInfoList, zorv::TXmlObjectListOf<TToolBoxBtnInfo>)

 public:
  TToolBoxBtnInfoList() { SetDefaults(); }

  std::int32_t SelectedIndex = 0;  // the entry the hardware toolbox key runs

  // The eight programs of the program folder (the capture program only when it is installed),
  // then SelectedIndex 0.
  void SetDefaults();
  void LoadFromXmlNode(platform::XmlNode node) override;
};

// Opens a program, document or address as the shell does; when that cannot be done the person
// is told in a message box, as the shell would tell them (also when the desktop's handler starts
// and then fails). `mustExist`: the target names a file that must be there (a program of the
// tool box or a function list), where the opener would start and fail unseen.
void OpenOrTell(const std::string& target, const std::string& parameters, bool mustExist);

}  // namespace annotation
