#pragma once
// Annotation's main form: a zero-size window that is never shown. It receives the commands of
// the program's own command line, of later starts (forwarded parameters), of sibling programs
// (the hard-toolbar messages) and of its tool windows' notices, and owns the tool windows
// (tool_forms.h): at most one of each popup, one settings dialog, one reveal, one spotlight
// and one overlay at a time. Its window class is "TMainForm{C390B18F-...}.UnicodeClass", the
// name sibling programs look for. Everything runs on the main thread.
//
// Make it with zorv::TBaseForm::New<TMainForm>(owner, toolForms, commandLine): its OnCreate
// hides the application window and runs the start's own command (the button name of the
// command line, then the parameter lines standing in the single-instance block).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotation/app/tool_forms.h"
#include "annotation/common/custom_btn_info.h"
#include "base/base_form.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace annotation {

class TConfigInfo;

class TMainForm : public zorv::TBaseForm {
  ZORV_CLASS(TMainForm, zorv::TBaseForm)
 public:
  // `commandLine`: this start's parameters (after the program path).
  TMainForm(vcl::TComponent* owner, TToolForms& toolForms, std::vector<std::string> commandLine);
  // Frees the overlay, the spotlight, the reveal and the settings dialog, in that order.
  ~TMainForm() override;

  // First start only: the first parameter as a hard-toolbar button name ("NormalPen",
  // "LongPressFirstPen" with an anchor side and a packed point, ...), sent to this window.
  void RunHardToolBarParam();
  // Parameter lines (trimmed): one THardToolBarCmdType value name (only hctNormalPen,
  // hctArtPen, hctEraser and hctEsc act); "ShortCut" and keys to play; or four items setting a
  // screen-marking pen (pen number, text, width, colour). Without lines, those standing in the
  // single-instance block.
  void RunParams(const std::optional<std::vector<std::string>>& lines = std::nullopt);

  // The tool-form operations.
  void ShowConfig(int page);
  void ShowPopup(TPopupKind kind, int number, const TPopupPlace& place);
  void ShowReveal();
  void ShowSpotlight();
  void RunScreenMarkTool(const std::string& mode);
  // A snapshot asked for while one is being marked cancels that one and starts once its
  // frozen screen has gone (the new picture never holds the old hint or outline).
  void DoSnapshot(bool fullScreen);
  // A snapshot that went elsewhere than asked or could not be written is told in a message
  // box (shown after the command that took it has returned), with the file's name and, for
  // one not written, where it was kept instead.
  void TakeSnapshot(TSnapshotModeEnum mode);
  std::string ResSnapshotSavedForNoBoard = "无法启动电子白板程序，快照已保存为图片：";
  std::string ResSnapshotNotSaved = "快照无法保存：";
  std::string ResSnapshotKeptAt = "快照已另存为：";
  std::string ResSnapshotKeptOnClipboard = "快照已复制到剪贴板。";
  // Drops every popup (toolbox, eraser, pen, snapshot, web-site, custom-function popup, in
  // that order) and hides the application window; false, when it reaches a busy pen popup,
  // with the popups before it already dropped.
  bool CloseLongPressPopups();
  // A message box shown from the loop, once the current message has been handled.
  void TellLater(std::string text, bool error);
  // Restores and raises the application, then hides its window again.
  void ShowApplication();
  void HideApplicationWindow();
  platform::win::HWND GetOverlayHandle();

  // Answers to the popups' choices.
  void PenChosen(int pen);
  void EraserTypeChosen(boardctrl::TEraserTypeEnum type);
  void SnapshotModeChosen(TSnapshotModeEnum mode);
  void WebSiteChosen(int index);
  void CustomFnChosen(int index, int list);

  // What the form holds (null when none).
  TToolPopup* Popup(TPopupKind kind) const { return popups_[static_cast<std::size_t>(kind)].Form; }
  TConfigDialog* ConfigDialog() const { return config_.Form; }
  TCoverWindow* Reveal() const { return reveal_.Form; }
  TCoverWindow* Spotlight() const { return spotlight_.Form; }
  TOverlayWindow* Overlay() const { return overlay_.Form; }
  bool LargePopupIcons() const { return largePopupIcons_; }
  boardctrl::TBoardPenStyleEnum RememberedPenStyle() const { return rememberedPenStyle_; }

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  // A tool window held, with the serial of its making: a notice of a window the form no
  // longer holds (freed, dropped, replaced) is ignored.
  template <class T>
  struct Held {
    T* Form = nullptr;
    unsigned Serial = 0;
  };

  void FormCreate();
  // Reads the forwarded parameters and queues their command on the loop (any thread); the
  // hand-over's answer, or nullopt off the loop for a command only the loop may answer.
  std::optional<platform::win::LRESULT> QueueForwardedParams();
  // The pen (1 or 2) the parameter lines choose; 0 for none.
  static int PenOf(const std::vector<std::string>& lines);
  // Whether that pen marks the screen live by those settings (the overlay's hook takes the
  // mouse).
  static bool MarksLive(int pen, const TConfigInfo& config);
  // For such lines, the mouse buttons taken for the overlay to come (loop thread); whether
  // they were taken now.
  static bool TakeButtonsFor(const std::vector<std::string>& lines);
  // Runs forwarded lines on the loop; buttons taken for them and not taken over by an overlay
  // are given back after.
  void RunForwardedParams(const std::weak_ptr<bool>& alive, const std::vector<std::string>& lines, bool reserved);
  vcl::LRESULT WMHardToolBarCmd(vcl::WPARAM wParam, vcl::LPARAM lParam);
  vcl::LRESULT WMHardToolBarPointCmd(vcl::WPARAM wParam, vcl::LPARAM lParam);
  void WMScreenMarkPenBegin();
  void WMScreenMarkPenEnd();
  void ApplyPopupIconSize();
  void RunPenParams(const std::vector<std::string>& items);

  TPopupNotices PopupNotices(TPopupKind kind, int number, unsigned serial);
  TOverlayNotices OverlayNotices(unsigned serial);
  void ShowCover(Held<TCoverWindow>& shown, Held<TCoverWindow>& other, bool reveal);
  void CoverClosed(Held<TCoverWindow>& cover, unsigned serial);
  void FreeOverlay();
  void FreeOverlayWhenBlank();
  // A pen, eraser or tool choice: to the tool-selection window when there is one (lParam
  // `tool`), else `code` to the board program when it answers, else to this window.
  void RouteToolChoice(int tool, int code);
  void ListItemChosen(TBaseCustomBtnInfoList& list, int index);

  TToolForms& toolForms_;
  std::vector<std::string> commandLine_;
  unsigned serial_ = 0;
  std::array<Held<TToolPopup>, kPopupKindCount> popups_{};
  Held<TConfigDialog> config_;
  Held<TCoverWindow> reveal_, spotlight_;
  Held<TOverlayWindow> overlay_;
  boardctrl::TBoardPenStyleEnum rememberedPenStyle_ = boardctrl::bpsNormalPen;
  bool largePopupIcons_ = false;
  bool snapshotRunning_ = false;
  // A snapshot asked for while one ran (whether full screen), taken once that one is done.
  std::optional<bool> snapshotAgain_;
  platform::MainLoop* loop_ = nullptr;
  // Commands queued from a hand-over run only while the form lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace annotation
