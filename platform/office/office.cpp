#include "platform/office/office.h"

#include <atomic>

namespace platform::office {
namespace {

// The automation servers of Office are COM servers of Windows; no program here offers them,
// so every connection fails the way an unregistered server does, and callers fall back.
constexpr const char* kNoServer = "Office automation is not available on this system";

class UnavailablePowerPoint : public PowerPointApplication {
 public:
  void SetConnectKind(ConnectKind) override {}
  void Connect() override { throw OfficeError(kNoServer); }
  void SetVisible(bool) override { throw OfficeError(kNoServer); }
  void SetEvents(PowerPointEvents) override {}
  std::shared_ptr<Presentation> Open(const std::string&, bool, bool, bool) override { throw OfficeError(kNoServer); }
  int WindowsCount() override { throw OfficeError(kNoServer); }
  std::shared_ptr<DocumentWindow> Window(int) override { throw OfficeError(kNoServer); }
  std::shared_ptr<DocumentWindow> ActiveWindow() override { throw OfficeError(kNoServer); }
  std::shared_ptr<Presentation> ActivePresentation() override { throw OfficeError(kNoServer); }
};

class UnavailableWord : public WordApplication {
 public:
  void SetConnectKind(ConnectKind) override {}
  void Connect() override { throw OfficeError(kNoServer); }
  void SetEvents(WordEvents) override {}
  int WindowsCount() override { throw OfficeError(kNoServer); }
  std::shared_ptr<WordWindow> Window(int) override { throw OfficeError(kNoServer); }
  std::shared_ptr<WordDocument> ActiveDocument() override { throw OfficeError(kNoServer); }
  std::shared_ptr<WordWindow> ActiveWindow() override { throw OfficeError(kNoServer); }
};

class UnavailableExcel : public ExcelApplication {
 public:
  void SetConnectKind(ConnectKind) override {}
  void Connect() override { throw OfficeError(kNoServer); }
  void SetEvents(ExcelEvents) override {}
  int WorkbooksCount() override { throw OfficeError(kNoServer); }
  std::shared_ptr<Workbook> Workbooks(int) override { throw OfficeError(kNoServer); }
  std::shared_ptr<Workbook> ActiveWorkbook() override { throw OfficeError(kNoServer); }
  void SetWindowState(int) override { throw OfficeError(kNoServer); }
  std::shared_ptr<ExcelWindow> ActiveWindow() override { throw OfficeError(kNoServer); }
  std::shared_ptr<Worksheet> ActiveSheet() override { throw OfficeError(kNoServer); }
};

class UnavailableVisio : public VisioApplication {
 public:
  void SetConnectKind(ConnectKind) override {}
  void Connect() override { throw OfficeError(kNoServer); }
  std::shared_ptr<VisioWindow> ActiveWindow() override { throw OfficeError(kNoServer); }
  std::shared_ptr<VisioPage> ActivePage() override { throw OfficeError(kNoServer); }
  long BeginUndoScope(const std::string&) override { throw OfficeError(kNoServer); }
  void EndUndoScope(long, bool) override { throw OfficeError(kNoServer); }
};

class SystemOfficeServer : public OfficeServer {
 public:
  std::unique_ptr<PowerPointApplication> CreatePowerPoint() override { return std::make_unique<UnavailablePowerPoint>(); }
  std::unique_ptr<WordApplication> CreateWord() override { return std::make_unique<UnavailableWord>(); }
  std::unique_ptr<ExcelApplication> CreateExcel() override { return std::make_unique<UnavailableExcel>(); }
  std::unique_ptr<VisioApplication> CreateVisio() override { return std::make_unique<UnavailableVisio>(); }
  std::shared_ptr<WordWindow> WordWindowFromHandle(platform::win::HWND) override { return nullptr; }
};

std::atomic<OfficeServer*> installed{nullptr};

}  // namespace

OfficeServer& officeServer() {
  static SystemOfficeServer system;
  OfficeServer* s = installed.load();
  return s ? *s : system;
}

void setOfficeServer(OfficeServer* server) { installed.store(server); }

}  // namespace platform::office
