#include "screen_mark_command.h"

#include <filesystem>

#include "base/common_fn.h"
#include "base/sys_fn.h"
#include "command_hub.h"
#include "mouse_catcher.h"
#include "platform/vcl/forms.h"
#include "screen_mark_form.h"
#include "stroke_file.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToolNames[] = {"tctNone", "tctNormalPen", "tctNormalBoldPen", "tctEraser"};
// The sibling window that gets the foreground back when the marking ends.
constexpr int kForegroundSiblingEntry = 6;

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

TScreenMarkCommand::TScreenMarkCommand(TLog log, TFileInfoStore& records, TScreenMarkOffice office,
                                       std::function<void()> endHubdeck)
    : log_(std::move(log)),
      records_(records),
      office_(std::move(office)),
      endHubdeck_(std::move(endHubdeck)),
      strokes_(log_) {
  if (!endHubdeck_) endHubdeck_ = [] { vcl::Application().Terminate(); };
}

TScreenMarkCommand::~TScreenMarkCommand() { FreeForms(); }

std::string TScreenMarkCommand::StrokeFilePath() const {
  return hubdeck::StrokeFilePath(FActivityId, FViewFileId, FViewFilePageIndex);
}

int TScreenMarkCommand::ToolNumber(const std::string& toolName) {
  for (int i = 0; i < 4; ++i)
    if (toolName == kToolNames[i]) return i;
  return -1;
}

void TScreenMarkCommand::ChangePenCmd(const std::string& json) {
  log_(" (ChangePenCmd) " + json);
  int workTypeID = 0;
  try {
    workTypeID = TCommandHub::ReadInt(json, "workTypeID", 0);
  } catch (const std::exception&) {
    log_(" (ChangePenCmd) 解析JSON异常:" + json);
    return;
  }
  if (workTypeID < 0 || workTypeID > 3) {
    log_(" (ChangePenCmd) workTypeID " + std::to_string(workTypeID) + " names no tool; the tool stays as it is");
    return;
  }
  bool changed = false;
  if (workTypeID >= 1) {
    const int penSize = TCommandHub::ReadInt(json, "penSize", 8);
    const int penColor = TCommandHub::ReadInt(json, "penColor", 0);
    FLocalTreatment = TCommandHub::ReadInt(json, "localTreatment", 1) != 0;
    FScreenMode = TCommandHub::ReadInt(json, "screenMode", 1);
    const int activityId = TCommandHub::ReadInt(json, "activityID", 0);
    const int viewFileId = TCommandHub::ReadInt(json, "viewFileId", 0);
    int page = TCommandHub::ReadInt(json, "viewFilePageIndex", 0);

    std::string recordFileName;
    bool recordFound = false;
    {
      std::lock_guard lock(FileInfoLock());
      const int index = records_.IndexOfFileInfo(viewFileId);
      if (index >= 0 && records_.Records()) {
        const TFileInfo& info = *records_.Records()->FileInfoList()->GetItems(index);
        if (page == 0 || info.GoSlideIndex > 0) page = info.GoSlideIndex;
        log_(" (ChangePenCmd) 保存中取出的页码111111:oFileInfo.FileId:" + std::to_string(info.FileId));
        log_(" (ChangePenCmd) 保存中取出的页码111111:oFileInfo.FileName:" + info.FileName);
        log_(" (ChangePenCmd) 保存中取出的页码111111:oFileInfo.GoSlideIndex:" + std::to_string(info.GoSlideIndex));
        recordFileName = info.FileName;
        recordFound = true;
      }
    }
    if (recordFound) {
      if (office_.setForegroundSlideShowWindow) office_.setForegroundSlideShowWindow(recordFileName);
    } else if (office_.minimizePowerPointWindows) {
      office_.minimizePowerPointWindows();
    }

    // The strokes held belong to the page they were drawn on: another page is switched to
    // only after they are saved under their own page's path. The tool is applied to the new
    // page even when nothing was held: an eraser chosen on an empty page must appear on a
    // page that has strokes.
    if ((strokes_.StrokeFile() || FWorkTypeID > 0) &&
        (activityId != FActivityId || viewFileId != FViewFileId || page != FViewFilePageIndex)) {
      if (strokes_.StrokeFile()) LeaveHeldPage();
      changed = true;
    }
    FActivityId = activityId;
    FViewFileId = viewFileId;
    FViewFilePageIndex = page;
    log_(" (ChangePenCmd) 要切换到的页码FViewFilePageIndex:" + std::to_string(FViewFilePageIndex) +
         " iViewFilePageIndex:" + std::to_string(page));
    log_(" (ChangePenCmd) R:" + std::to_string(penColor & 0xFF) + "G:" + std::to_string((penColor >> 8) & 0xFF) +
         "B:" + std::to_string((penColor >> 16) & 0xFF));

    TPenTypeScreenMark penType = ptEraser;
    if (json.find("penType") != std::string::npos) {
      const std::string name = TCommandHub::ReadString(json, "penType");
      if (auto value = platform::EnumInfoOf<TPenTypeScreenMark>().ValueOf(name)) {
        penType = static_cast<TPenTypeScreenMark>(*value);
      } else {
        log_(" (ChangePenCmd) penType '" + name + "' names no pen type; the pen type stays " +
             platform::EnumInfoOf<TPenTypeScreenMark>().NameOf(FPenType));
        penType = FPenType;
      }
    }

    if (workTypeID == FWorkTypeID)
      changed |= penSize != FPenSize || penColor != FPenColor || penType != FPenType;
    FPenSize = penSize;
    FPenColor = penColor;
    FPenType = penType;
  }
  if (workTypeID != FWorkTypeID || changed) ApplyTool(workTypeID);
}

bool TScreenMarkCommand::SaveHeldStrokes(const char* step) {
  const std::string path = StrokeFilePath();
  try {
    if (SaveStrokeFile(strokes_.StrokeFile(), path)) log_(std::string(" (") + step + ") strokes saved to " + path);
    return true;
  } catch (const std::exception& e) {
    log_(std::string(" (") + step + ") the strokes cannot be saved to " + path + ": " + e.what());
    if (office_.reportUnsavedStrokes) office_.reportUnsavedStrokes(path);
    return false;
  }
}

void TScreenMarkCommand::SaveHeldPage() { SaveHeldStrokes("SaveHeldPage"); }

void TScreenMarkCommand::LeaveHeldPage() {
  SaveHeldStrokes("LeaveHeldPage");
  if (overlay_) {
    overlay_->SetStrokeList(nullptr);
    overlay_->ClearMarks();
  }
  strokes_.FreeStrokeFile();
}

void TScreenMarkCommand::ApplyTool(int workTypeID) {
  if (workTypeID < 0 || workTypeID > 3) return;
  if (workTypeID == 0 && FWorkTypeID == 0) return;
  switch (workTypeID) {
    case 0: {
      // Strokes that could not be written stay held: the page's next tool paints them back
      // and its next tool none writes them again.
      const bool saved = SaveHeldStrokes("ApplyTool");
      SelectScreenMarkTool(kToolNames[0]);
      if (const platform::win::HWND sibling = zorv::TCommonfn::FindSiblingWindow(kForegroundSiblingEntry))
        zorv::TZorvSysfn::ForceForegroundWindow(sibling);
      if (overlay_) overlay_->SetStrokeList(nullptr);
      FreeForms();
      if (saved) strokes_.FreeStrokeFile();
      break;
    }
    case 3:
      // The eraser alone shows nothing new: only where there is something to erase.
      if (!overlay_ && !fileExists(StrokeFilePath())) break;
      [[fallthrough]];
    default:
      SelectScreenMarkTool(kToolNames[workTypeID]);
      strokes_.InitResourceAppropriateFile(StrokeFilePath(), overlay_.get());
      strokes_.ApplyStrokeBitmap(overlay_.get());
      break;
  }
  FWorkTypeID = workTypeID;
}

void TScreenMarkCommand::SelectScreenMarkTool(const std::string& toolName) {
  if (!overlay_) {
    ShowScreenMark(toolName);
    return;
  }
  const int number = ToolNumber(toolName);
  if (number >= 1) {
    overlay_->SetToolParams(number, 1, FPenSize, FPenColor, FPenType);
    BringFormsForward();
  }
  if (!overlay_->Drawing()) overlay_->SetTool(toolName);
}

void TScreenMarkCommand::ShowScreenMark(const std::string& toolName) {
  const int number = ToolNumber(toolName);
  FreeForms();
  overlay_.reset(zorv::TBaseForm::New<TScreenMarkForm>(nullptr, FScreenMode, FMarkedAreaWindow, FLocalTreatment, log_));
  catcher_.reset(zorv::TBaseForm::New<TBK>(nullptr, overlay_->Left(), overlay_->Top(), overlay_->Width(),
                                           overlay_->Height(), FScreenMode, FMarkedAreaWindow, false, log_));
  catcher_->SetBounds(overlay_->Left(), overlay_->Top(), overlay_->Width(), overlay_->Height());
  // The catcher takes the mouse only where the overlay covers the screen: what the overlay's
  // region leaves uncovered (the desktop panel's strip) stays the desktop's.
  catcher_->SetWindowRegion(overlay_->WindowRegion());

  // Hubdeck ends without saving the strokes.
  auto exitMarking = [this](platform::TObject*) { endHubdeck_(); };
  overlay_->OnExitMarking = exitMarking;
  catcher_->OnExitMarking = exitMarking;
  TScreenMarkForm* overlay = overlay_.get();
  catcher_->OnCatchMouseDown = [overlay](platform::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    overlay->pbTopCoverMouseDown(s, b, sh, x, y);
  };
  catcher_->OnCatchMouseMove = [overlay](platform::TObject* s, vcl::TShiftState sh, int x, int y) {
    overlay->pbTopCoverMouseMove(s, sh, x, y);
  };
  catcher_->OnCatchMouseUp = [overlay](platform::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    overlay->pbTopCoverMouseUp(s, b, sh, x, y);
  };

  overlay_->SetToolParams(number, 1, FPenSize, FPenColor, FPenType);
  catcher_->Show();
  overlay_->Show();
  BringFormsForward();
  if (!toolName.empty()) overlay_->SetTool(toolName);
}

void TScreenMarkCommand::CleanScreenMark() {
  const std::string path = StrokeFilePath();
  log_(" (CleanScreenMark) " + path);
  if (fileExists(path)) DeleteStrokeFile(path);
  if (FWorkTypeID > 0 && overlay_) overlay_->ClearMarks();
}

void TScreenMarkCommand::BringFormsForward() {
  if (catcher_) zorv::TZorvSysfn::ForceForegroundWindow(catcher_->Handle());
  zorv::TZorvSysfn::ForceForegroundWindow(overlay_->Handle());
  // Both are top-most here: forcing the overlay while it is in front does not raise it, so the
  // catcher is put back directly below it.
  if (catcher_)
    platform::win::SetWindowPos(catcher_->Handle(), overlay_->Handle(), 0, 0, 0, 0,
                                platform::win::SWP_NOMOVE | platform::win::SWP_NOSIZE | platform::win::SWP_NOACTIVATE);
}

void TScreenMarkCommand::FreeForms() {
  // The catcher first: its handlers lead to the overlay.
  catcher_.reset();
  overlay_.reset();
}

}  // namespace hubdeck
