#include "office_window_max.h"

#include <algorithm>
#include <cctype>

#include "base/common_fn.h"
#include "client_report.h"
#include "command_hub.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/ending.h"
#include "powerpoint_watch.h"
#include "window_title.h"

namespace hubdeck {

namespace office = platform::office;
namespace win = platform::win;

namespace {

std::string lowerExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

win::HWND TOfficeWindowMax::CheckFileOpened(const std::string& path) {
  log_(" (CheckFileOpened) 开始查找打开的文件0000000");
  const std::string name = OfficeNameOf(path);
  const platform::Millis start = platform::nowMs();
  win::HWND shown = 0;
  // Looked for as the windows change, not on a timer; the program's end stops the wait at once.
  win::WaitForWindows(start + kCheckAttempts * kCheckIntervalMs, [&] {
    if (name.empty() || !IsExistingFile(path)) return false;
    for (win::HWND w : win::EnumWindows()) {
      const std::string title = ActivatedWindowTitle(win::GetWindowText(w));
      if (title.find(name) != std::string::npos) {
        log_(" (CheckFileOpened->FindOpenFileWindowsProc) 已经查找打开的文件名称:" + title);
        log_(" (CheckFileOpened) 已经查找打开的文件1111111111");
        shown = w;
        return true;
      }
    }
    return false;
  });
  if (shown) return shown;
  // In looks of the interval the wait stands for.
  const platform::Millis looks = (platform::nowMs() - start) / kCheckIntervalMs;
  log_(" (CheckFileOpened) 查找打开的文件次数:" + std::to_string(std::min<platform::Millis>(looks, kCheckAttempts)));
  return 0;
}

void TOfficeWindowMax::SetOfficeWindowMax(const std::string& json) {
  std::string path;
  try {
    path = TCommandHub::ReadFileName(json);
    log_(" (SetOfficeWindowMax) 解析JSON:" + json);
  } catch (const std::exception&) {
    log_(" (SetOfficeWindowMax) 解析JSON异常:" + json);
    return;
  }
  const std::string ext = lowerExtension(OfficeNameOf(path));
  log_(" (SetOfficeWindowMax) 文件格式:" + ext);
  if (ext == ".doc" || ext == ".docx") SetWordWindowMax(path);
  else if (ext == ".xls" || ext == ".xlsx") SetExcelWindowMax(path);
}

void TOfficeWindowMax::SetWordWindowMax(const std::string& path) {
  const std::string folder = OfficeFolderOf(path), name = OfficeNameOf(path);
  log_(" (SetOfficeWindowMax) 需要激活的Word文件:" + path);
  const win::HWND shown = CheckFileOpened(path);
  if (!shown) return;
  log_(" (SetOfficeWindowMax) 需要延时1秒关联Word");
  win::SleepRunningSent(kConnectDelayMs);
  if (platform::Ending()) return;
  std::shared_ptr<office::WordWindow> found;
  bool connected = false;
  try {
    if (!word_) word_ = office::officeServer().CreateWord();
    word_->SetEvents({[this](auto d, bool&) { WordDocumentBeforeClose(d); },
                      [this](auto d, bool&, bool&) { WordDocumentBeforeSave(d); }});
    word_->Connect();
    connected = true;
    const int count = word_->WindowsCount();
    log_(" (SetOfficeWindowMax) 需要激活的Word文件oWord.Windows.Count:" + std::to_string(count));
    for (int i = 1; i <= count; ++i) {
      auto window = word_->Window(i);
      auto document = window->Document();
      log_(" (SetOfficeWindowMax) 需要激活的Word文件:[" + std::to_string(i) + "]" +
           OfficeDocumentPath(document->Path(), document->Name()));
      if (platform::SameText(document->Path(), folder) && platform::SameText(document->Name(), name)) {
        log_(" (SetOfficeWindowMax) 激活Word文件:[index:" + std::to_string(i) + "]" +
             OfficeDocumentPath(document->Path(), document->Name()));
        window->Activate();
        document->Activate();
        found = window;
        break;
      }
    }
  } catch (const std::exception& e) {
    log_(" (SetOfficeWindowMax) 激活Word文件出错:" + std::string(e.what()));
  }
  if (!connected) return MaximiseFoundWindow(shown, " (SetOfficeWindowMax) Word窗口最大化:" + name);
  try {
    if (found) {
      log_(" (SetOfficeWindowMax) Word窗口最大化:" + name);
      found->SetWindowState(office::wdWindowStateMaximize);
      zorv::TCommonfn::ShellOpen(path);
    } else if (word_) {
      if (auto document = word_->ActiveDocument())
        if (auto window = document->ActiveWindow()) {
          window->SetWindowState(office::wdWindowStateMaximize);
          zorv::TCommonfn::ShellOpen(path);
        }
    }
  } catch (const std::exception& e) {
    log_(" (SetOfficeWindowMax) 激活Word文件出错:" + std::string(e.what()));
  }
}

void TOfficeWindowMax::SetExcelWindowMax(const std::string& path) {
  const std::string folder = OfficeFolderOf(path), name = OfficeNameOf(path);
  log_(" (SetOfficeWindowMax) 需要激活的Excel文件:" + path);
  const win::HWND shown = CheckFileOpened(path);
  if (!shown) return;
  log_(" (SetOfficeWindowMax) 需要延时1秒关联Excel");
  win::SleepRunningSent(kConnectDelayMs);
  if (platform::Ending()) return;
  if (!excel_) excel_ = office::officeServer().CreateExcel();
  excel_->SetEvents({[this](auto b, bool&) { ExcelWorkbookBeforeClose(b); }});
  try {
    excel_->Connect();
  } catch (const std::exception& e) {
    log_(" (SetOfficeWindowMax) oExcel.Connect出错:" + std::string(e.what()));
    return MaximiseFoundWindow(shown, " (SetOfficeWindowMax) Excel窗口最大化:" + name);
  }
  bool found = false;
  try {
    const int count = excel_->WorkbooksCount();
    log_(" (SetOfficeWindowMax) 需要激活的Excel文件oExcel.Workbooks.Count:" + std::to_string(count));
    for (int i = 1; i <= count; ++i) {
      auto book = excel_->Workbooks(i);
      if (platform::SameText(book->Path(), folder) && platform::SameText(book->Name(), name)) {
        book->Activate();
        found = true;
        break;
      }
    }
  } catch (const std::exception& e) {
    log_(" (SetOfficeWindowMax) 激活Excel文件出错:" + std::string(e.what()));
  }
  try {
    if (found) {
      log_(" (SetOfficeWindowMax) Excel窗口最大化:" + name);
      excel_->SetWindowState(office::xlMaximized);
      zorv::TCommonfn::ShellOpen(path);
    } else if (excel_->ActiveWorkbook()) {
      log_(" (SetOfficeWindowMax) 找到Excel活动窗口:" + name);
      excel_->SetWindowState(office::xlMaximized);
      zorv::TCommonfn::ShellOpen(path);
    } else {
      log_(" (SetOfficeWindowMax) 没有找到Excel活动窗口:" + name);
    }
  } catch (const std::exception& e) {
    log_(" (SetOfficeWindowMax) 激活Excel文件出错:" + std::string(e.what()));
  }
}

void TOfficeWindowMax::MaximiseFoundWindow(win::HWND window, const std::string& logLine) {
  log_(logLine);
  win::ShowWindow(window, win::SW_SHOWMAXIMIZED);
}

void TOfficeWindowMax::WordDocumentBeforeClose(const std::shared_ptr<office::WordDocument>& d) {
  try {
    log_(" (WordDocumentBeforeClose) 将要关闭的Word文件:" + OfficeDocumentPath(d->Path(), d->Name()));
  } catch (const std::exception& e) {
    log_(" (WordDocumentBeforeClose) Error:" + std::string(e.what()));
  }
}

void TOfficeWindowMax::WordDocumentBeforeSave(const std::shared_ptr<office::WordDocument>& d) {
  try {
    log_(" (WordDocumentBeforeSave) 将要保存的Word文件:" + OfficeDocumentPath(d->Path(), d->Name()));
  } catch (const std::exception& e) {
    log_(" (WordDocumentBeforeSave) Error:" + std::string(e.what()));
  }
}

void TOfficeWindowMax::ExcelWorkbookBeforeClose(const std::shared_ptr<office::Workbook>& b) {
  try {
    hub_.ReportOfficeClosed(OfficeDocumentPath(b->Path(), b->Name()));
  } catch (const std::exception& e) {
    log_(" (ExcelWorkbookBeforeClose) Error:" + std::string(e.what()));
  }
}

}  // namespace hubdeck
