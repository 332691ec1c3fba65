#include "powerpoint_watch.h"

#include "command_hub.h"
#include "platform/class_info.h"

namespace hubdeck {

namespace office = platform::office;
namespace win = platform::win;

namespace {

// "Path" + separator + "Name" of a presentation, as PowerPoint names its file.
std::string pathOf(const std::shared_ptr<office::Presentation>& p) { return OfficeDocumentPath(p->Path(), p->Name()); }

}  // namespace

std::string OfficeDocumentPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + (folder.find('/') != std::string::npos ? "/" : "\\") + name;
}

std::string OfficeFolderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string OfficeNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void BringWindowForward(win::HWND window) {
  win::BringWindowToTop(window);
  win::SetForegroundWindow(window);
  win::ShowWindow(window, win::SW_SHOW);
}

TPowerPointWatch::TPowerPointWatch(TLog log, TFileInfoStore& records, const TCommandHub& hub, win::HWND mainWindow,
                                   platform::MainLoop* loop)
    : log_(std::move(log)), records_(records), hub_(hub), mainWindow_(mainWindow), loop_(loop) {}

TPowerPointWatch::~TPowerPointWatch() { closeWorks_.Stop(); }

TOfficeFileList TPowerPointWatch::OfficeFiles() const {
  std::lock_guard g(OfficeListLock());
  return FOfficeFileList;
}

void TPowerPointWatch::WatchOfficePPT(const std::string& json) {
  std::string name;
  try {
    name = TCommandHub::ReadFileName(json);
  } catch (const std::exception&) {
    log_(" (WatchOfficePPT) 解析JSON异常:" + json);
    return;
  }
  if (!IsExistingFile(name)) {
    log_(" (WatchOfficePPT) 找不到文件:" + name);
    return;
  }
  FSlideShowWindow.reset();
  FCurrentFileId = TCommandHub::ReadInt(json, "viewFileId", 1);
  FCurrentFileName = name;
  const int g = TCommandHub::ReadInt(json, "gotoSlide", 1);
  FCurrentSlideIndex = g;
  try {
    int s = 1;
    bool hasRecord = false;
    {
      std::lock_guard lock(FileInfoLock());
      const int index = records_.IndexOfFileInfo(FCurrentFileId);
      if (index >= 0 && records_.Records()) {
        hasRecord = true;
        const int r = records_.Records()->FileInfoList()->GetItems(index)->GoSlideIndex;
        if (g >= 2) s = g;
        else if (r > 0 && r != g) s = r;
        log_(" (WatchOfficePPT) FCurrentSlideIndex:" + std::to_string(g));
        log_(" (WatchOfficePPT) oFileInfo.GoSlideIndex:" + std::to_string(r));
        log_(" (WatchOfficePPT) iSlideIndex:" + std::to_string(s));
      }
    }
    if (!hasRecord && g > 0) s = g;
    records_.SaveFileInfoToXML(FCurrentFileId, name, s);
    DoWatchOfficePPT(name, s);
    SaveFileSlideShowInfo(name, FCurrentFileId);
  } catch (const std::exception& e) {
    log_(" (WatchOfficePPT) DoWatchOfficePPT error333333333:" + std::string(e.what()));
  }
}

void TPowerPointWatch::DoWatchOfficePPT(const std::string& path, int) {
  try {
    if (!ppt_) {
      ppt_ = office::officeServer().CreatePowerPoint();
      ppt_->SetEvents({[this](auto w) { SlideShowBegin(w); }, [this](auto w) { SlideShowNextSlide(w); },
                       [this](auto p) { SlideShowEnd(p); }, [this](auto p) { PresentationClose(p); }});
    }
    ppt_->Connect();
    ppt_->SetVisible(true);
  } catch (const std::exception&) {
    // No PowerPoint here: another program of the type may show it (WPS, LibreOffice).
    ppt_.reset();
    log_(" (DoWatchOfficePPT) OpenFileOtherFileExt 第三方打开Office文件(例:WPS)");
    OpenFileOtherFileExt(path, mainWindow_, loop_, log_);
    return;
  }
  std::string found;
  if (FindOpenPresentation(OfficeFolderOf(path), OfficeNameOf(path), found)) {
    log_(" (DoWatchOfficePPT) 已经打开的当前文件:" + found);
  } else {
    ppt_->Open(path, false, false, true);
    log_(" (DoWatchOfficePPT) 打开新的文件窗口");
  }
  try {
    auto active = ppt_->ActiveWindow();
    active->SetWindowState(office::ppWindowMaximized);
    BringWindowForward(active->HWND());
  } catch (const std::exception&) {
    log_(" (DoWatchOfficePPT) 最大化PPT窗口异常");
  }
  setForegroundSlideShowWindow(path);
}

bool TPowerPointWatch::FindOpenPresentation(const std::string& folder, const std::string& name, std::string& foundPath) {
  const int count = ppt_->WindowsCount();
  for (int i = 1; i <= count; ++i) {
    auto window = ppt_->Window(i);
    auto p = window->Presentation();
    if (platform::SameText(p->Path(), folder) && platform::SameText(p->Name(), name)) {
      window->Activate();
      foundPath = p->Path();
      return true;
    }
  }
  return false;
}

void TPowerPointWatch::EndSlideShow() {
  if (FSlideShowWindow) {
    try {
      if (auto view = FSlideShowWindow->View()) view->Exit();
    } catch (const std::exception& e) {
      log_(" (EndSlideShow) Error:" + std::string(e.what()));
    }
  }
  FSlideShowWindow.reset();
}

void TPowerPointWatch::SetFocusOnPPT(const std::string& json) {
  const int id = TCommandHub::ReadInt(json, "viewFileId", -1);
  if (id < 0) return;
  std::lock_guard g(OfficeListLock());
  for (const TOfficeFileInfo& info : FOfficeFileList)
    if (info.Id == id) {
      BringWindowForward(info.ShowWindow);
      return;
    }
}

void TPowerPointWatch::SynchronizedFileStatus(const std::string& json) {
  std::string name;
  try {
    name = TCommandHub::ReadFileName(json);
  } catch (const std::exception&) {
    log_(" (SynchronizedFileStatus) 解析JSON异常:" + json);
    return;
  }
  FCurrentFileId = 0;
  int slide = 0;
  std::string showFile;
  std::string netAction;
  if (IsExistingFile(name)) {
    try {
      netAction = TCommandHub::ReadString(json, "netAction");
    } catch (const std::exception&) {
      log_(" (SynchronizedFileStatus) 没有填netAction:");
    }
  }
  if (ppt_) {
    try {
      auto w = ppt_->ActivePresentation()->SlideShowWindow();
      showFile = pathOf(w->Presentation());
      slide = w->View()->SlideIndex();
      {
        std::lock_guard g(OfficeListLock());
        for (const TOfficeFileInfo& info : FOfficeFileList)
          if (platform::SameText(info.FileName, showFile)) {
            FCurrentFileName = info.FileName;
            FCurrentFileId = info.Id;
            break;
          }
      }
      log_(" (SynchronizedFileStatus) 当前PPT:" + showFile);
    } catch (const std::exception& e) {
      log_(" (SynchronizedFileStatus) Error:" + std::string(e.what()));
      return;
    }
  }
  SynchronizeSlideIndex(slide, showFile, netAction);
}

int TPowerPointWatch::IsInOfficeFileList(const std::string& fileName) {
  std::lock_guard g(OfficeListLock());
  const int index = IndexOfOfficeFile(FOfficeFileList, fileName);
  if (index >= 0) {
    FCurrentFileName = FOfficeFileList[static_cast<std::size_t>(index)].FileName;
    FCurrentFileId = FOfficeFileList[static_cast<std::size_t>(index)].Id;
  }
  return index;
}

bool TPowerPointWatch::IsCurrentPresentation(const std::shared_ptr<office::Presentation>& p) const {
  return platform::SameText(p->Path(), OfficeFolderOf(FCurrentFileName)) &&
         platform::SameText(p->Name(), OfficeNameOf(FCurrentFileName));
}

void TPowerPointWatch::SaveFileSlideShowInfo(const std::string& fileName, int id) {
  if (IsInOfficeFileList(fileName) < 0) {
    TOfficeFileInfo info{id >= 0 ? id : 0, fileName, 0};
    if (FSlideShowWindow) {
      info.ShowWindow = FSlideShowWindow->HWND();
      log_(" (SaveFileSlideShowInfo) StrFileName9999999999:" + fileName);
      log_(" (SaveFileSlideShowInfo) HWND9999999999:" + std::to_string(info.ShowWindow));
    }
    std::lock_guard g(OfficeListLock());
    FOfficeFileList.push_back(std::move(info));
    return;
  }
  std::lock_guard g(OfficeListLock());
  log_(" (SaveFileSlideShowInfo) 保存的放映窗口句柄00000000000000000");
  if (!FSlideShowWindow) return;
  try {
    const int index = IndexOfOfficeFile(FOfficeFileList, fileName);
    if (index < 0) return;
    FOfficeFileList[static_cast<std::size_t>(index)].ShowWindow = FSlideShowWindow->HWND();
    log_(" (SaveFileSlideShowInfo) 保存的放映窗口句柄:" + std::to_string(FSlideShowWindow->HWND()));
  } catch (const std::exception& e) {
    log_(" (SaveFileSlideShowInfo) 保存的放映窗口句柄Error:" + std::string(e.what()));
  }
}

void TPowerPointWatch::setForegroundSlideShowWindow(const std::string& fileName) {
  log_(" (setForegroundSlideShowWindow) 要置前的文件:" + fileName);
  const int index = IsInOfficeFileList(fileName);
  if (index < 0) return;
  std::lock_guard g(OfficeListLock());
  if (static_cast<std::size_t>(index) >= FOfficeFileList.size()) {
    log_(" (setForegroundSlideShowWindow) Error iOFLIndex超出FOfficeFileList");
    return;
  }
  log_(" (setForegroundSlideShowWindow) iOFLIndex:[" + std::to_string(index) + "]FOfficeFileList.length:[" +
       std::to_string(FOfficeFileList.size()) + "]");
  BringWindowForward(FOfficeFileList[static_cast<std::size_t>(index)].ShowWindow);
}

void TPowerPointWatch::setSlideShowWindowHWNDZero(const std::string& fileName) {
  log_(" (setSlideShowWindowHWNDZero) 结束放映的文件:" + fileName);
  const int index = IsInOfficeFileList(fileName);
  log_(" (setSlideShowWindowHWNDZero) 结束放映的文件位置索引号:" + std::to_string(index));
  if (index < 0) return;
  std::lock_guard g(OfficeListLock());
  if (static_cast<std::size_t>(index) < FOfficeFileList.size()) FOfficeFileList[static_cast<std::size_t>(index)].ShowWindow = 0;
}

void TPowerPointWatch::SynchronizeSlideIndex(int slide, const std::string& fileName, const std::string&) {
  records_.SaveFileInfoToXML(FCurrentFileId, fileName.empty() ? FCurrentFileName : fileName, slide);
}

void TPowerPointWatch::SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& w) {
  try {
    const std::string showFile = pathOf(w->Presentation());
    const int saved = records_.GetSavedSlideIndex(showFile);
    int current = 0;
    try {
      current = w->View()->SlideIndex();
    } catch (const std::exception& e) {
      log_(" (SlideShowBegin) 2107L当前页放映Office_Slideindex Error" + std::string(e.what()));
    }
    log_(" (SlideShowBegin) 当前页:" + std::to_string(current));
    log_(" (SlideShowBegin) 打开的客户端平台:" + hub_.Platform());
    const bool inClass = platform::SameText(hub_.Platform(), "class");
    if (saved == -1 || saved == current) {
      FSlideShowWindow = w;
    } else {
      if (inClass) {
        try {
          log_(" (SlideShowBegin) 开始放映:" + std::to_string(saved));
          auto settings = ppt_->ActivePresentation()->SlideShowSettings();
          settings->SetShowType(office::ppShowTypeSpeaker);
          FSlideShowWindow = settings->Run();
          FSlideShowWindow->View()->GotoSlide(saved, false);
          log_(" (SlideShowBegin) 当前页放映句柄:" + std::to_string(FSlideShowWindow->HWND()));
        } catch (const std::exception& e) {
          log_(" (SlideShowBegin) 放映出现异常:" + std::string(e.what()));
        }
      }
      try {
        const win::HWND show = w->Presentation()->SlideShowWindow()->HWND();
        log_(" (SlideShowBegin)2122 当前页放映句柄:" + std::to_string(show));
        BringWindowForward(show);
      } catch (const std::exception& e) {
        log_(" (SlideShowBegin)2126 获取当前放映句柄异常:" + std::string(e.what()));
      }
    }
    if (inClass) SaveFileSlideShowInfo(showFile, -1);
  } catch (const std::exception& e) {
    // An event handler never raises into PowerPoint.
    log_(" (SlideShowBegin) Error:" + std::string(e.what()));
  }
}

void TPowerPointWatch::SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& w) {
  try {
    const int current = w->View()->SlideIndex();
    log_(" (SlideShowNextSlide) 当前页:" + std::to_string(current));
    if (FCurrentFileId <= 0 || current == FCurrentSlideIndex) return;
    auto p = w->Presentation();
    if (IsCurrentPresentation(p) || IsInOfficeFileList(pathOf(p)) >= 0) {
      FCurrentSlideIndex = current;
      SynchronizeSlideIndex(current, "", "");
    }
    const win::HWND show = p->SlideShowWindow()->HWND();
    log_(" (SlideShowNextSlide) 当前页放映句柄:" + std::to_string(show));
    BringWindowForward(show);
  } catch (const std::exception& e) {
    log_(" (SlideShowNextSlide) Error:" + std::string(e.what()));
  }
}

void TPowerPointWatch::SlideShowEnd(const std::shared_ptr<office::Presentation>& p) {
  log_(" (SlideShowEnd) 放映结束");
  try {
    setSlideShowWindowHWNDZero(pathOf(p));
  } catch (const std::exception& e) {
    log_(" (SlideShowEnd) Error:" + std::string(e.what()));
  }
  FSlideShowWindow.reset();
}

void TPowerPointWatch::PresentationClose(const std::shared_ptr<office::Presentation>& p) {
  log_(" (PresentationClose) 演示文稿关闭");
  try {
    const bool current = IsCurrentPresentation(p);
    // The current document is reported a little later, after PowerPoint let go of it.
    closeWorks_.Start(current ? FCurrentFileName : pathOf(p), current ? 2000 : 0,
                      [this](const std::string& fileName) { OfficeFileClosed(fileName); });
  } catch (const std::exception& e) {
    log_(" (PresentationClose) Error:" + std::string(e.what()));
  }
}

void TPowerPointWatch::OfficeFileClosed(const std::string& fileName) {
  FCurrentFileId = 0;
  hub_.ReportOfficeClosed(fileName);
  bool empty;
  {
    std::lock_guard g(OfficeListLock());
    empty = FOfficeFileList.empty();
  }
  if (empty) {
    FSlideShowWindow.reset();
    ppt_.reset();
  }
}

void TPowerPointWatch::MinimizePowerPointWindows() {
  if (!ppt_) return;
  log_(" (ChangePenCmd) 访问Office00000000000");
  try {
    const int count = ppt_->WindowsCount();
    for (int i = 1; i <= count; ++i) ppt_->Window(i)->SetWindowState(office::ppWindowMinimized);
    try {
      win::ShowWindow(ppt_->ActivePresentation()->SlideShowWindow()->HWND(), win::SW_MINIMIZE);
    } catch (const std::exception& e) {
      log_(" (ChangePenCmd) 访问Office Error 1111111:" + std::string(e.what()));
    }
  } catch (const std::exception& e) {
    log_(" (ChangePenCmd) 访问Office Error 22222222:" + std::string(e.what()));
  }
}

void TPowerPointWatch::LogPresentations() {
  if (!ppt_) {
    log_(" (Button2Click) PowerPoint is not connected");
    return;
  }
  try {
    auto p = ppt_->ActivePresentation()->SlideShowWindow()->Presentation();
    log_(" (Button2Click) " + p->Path() + " " + p->Name());
  } catch (const std::exception& e) {
    log_(" (Button2Click) Error:" + std::string(e.what()));
  }
  try {
    const int count = ppt_->WindowsCount();
    for (int i = 1; i <= count; ++i) {
      auto p = ppt_->Window(i)->Presentation();
      log_(" (Button2Click) " + p->Path() + " " + p->Name());
    }
  } catch (const std::exception& e) {
    log_(" (Button2Click) Error:" + std::string(e.what()));
  }
}

void TPowerPointWatch::LogActivatedShowWindow(win::HWND activated) {
  std::lock_guard g(OfficeListLock());
  for (const TOfficeFileInfo& info : FOfficeFileList)
    if (info.ShowWindow == activated && activated != 0) {
      if (platform::SameText(info.FileName, FCurrentFileName))
        log_(" (ZorvHCBTACTIVATE) 激活的是当前文件:" + info.FileName);
      else
        log_(" (ZorvHCBTACTIVATE) 激活的不是当前文件:" + info.FileName);
      return;
    }
}

}  // namespace hubdeck
