#include "platform/crash_report.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

TEST(CrashReport, ErrorCodesFollowTheWindowsExceptionCodes) {
  struct Row {
    int signal, code;
    std::uintptr_t sp, fault;
    std::uint32_t want;
  } rows[] = {
      {SIGSEGV, SEGV_MAPERR, 0x7000000, 0x10, 0xC0000005},      // access violation
      {SIGSEGV, SEGV_ACCERR, 0x7000000, 0x6FFFFF8, 0xC00000FD},  // at the stack pointer: overflow
      {SIGSEGV, SI_USER, 0x7000000, 0, 0xC0000005},              // sent by kill
      {SIGBUS, BUS_ADRERR, 0, 0, 0xC0000006},
      {SIGBUS, BUS_ADRALN, 0, 0, 0x80000002},
      {SIGILL, ILL_ILLOPN, 0, 0, 0xC000001D},
      {SIGILL, ILL_PRVOPC, 0, 0, 0xC0000096},
      {SIGFPE, FPE_INTDIV, 0, 0, 0xC0000094},
      {SIGFPE, FPE_FLTDIV, 0, 0, 0xC000008E},
      {SIGFPE, SI_TKILL, 0, 0, 0xC0000090},
      {SIGABRT, SI_TKILL, 0, 0, 0x40000015},
  };
  for (const Row& r : rows) {
    CrashEvent e;
    e.signal = r.signal;
    e.code = r.code;
    e.sp = r.sp;
    e.faultAddress = r.fault;
    EXPECT_EQ(crashErrorCode(e), r.want) << r.signal << "/" << r.code;
  }
}

__attribute__((noinline)) std::uintptr_t faultingSpot() {
  return reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class CrashReportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.emplace("crash_report_test");
    dir = folder->path();
  }
  // Writes a report of `e`; returns what went to the console (also checked against the file).
  std::string report(const CrashEvent& e) {
    const auto console = dir / "console.txt";
    int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(writeCrashReport(e, (dir / "r.crashed").c_str(), fd), 1);
    ::close(fd);
    std::string text = readFile(console);
    EXPECT_EQ(readFile(dir / "r.crashed"), text);
    return text;
  }
  std::optional<testing::TestFolder> folder;
  std::filesystem::path dir;
};

TEST_F(CrashReportFile, ReportsCodesAndASymbolisedStack) {
  CrashEvent e;
  e.signal = SIGSEGV;
  e.code = SEGV_MAPERR;
  e.pc = faultingSpot();  // an address in this test's own code
  e.faultAddress = 8;
  auto lines = linesOf(report(e));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "*****************************Application crashed**************************************");
  EXPECT_EQ(lines[1], "ErrorCode: C0000005");
  char address[32];
  std::snprintf(address, sizeof address, "Address: %08lX", static_cast<unsigned long>(e.pc));
  EXPECT_EQ(lines[2], address);
  EXPECT_EQ(lines[3], "Flags: 00000001");
  // The Windows layout: the signal shows in the ErrorCode (one code per signal), no line of its own.
  EXPECT_EQ(lines[4], "CallStack: ");
  // module:[function](file:line) of the frame that faulted: this test body.
  EXPECT_EQ(lines[5].rfind("test_core:[", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find("ReportsCodesAndASymbolisedStack"), std::string::npos) << lines[5];
  EXPECT_NE(lines[5].find("crash_report_test.cpp:"), std::string::npos) << lines[5];
  EXPECT_EQ(lines.back(), std::string(80, '*'));
}

TEST_F(CrashReportFile, FramesOfOtherModulesAndOfNoModule) {
  void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  CrashEvent e;
  e.signal = SIGABRT;
  e.pc = reinterpret_cast<std::uintptr_t>(dlsym(libc, "getpid"));
  auto lines = linesOf(report(e));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "ErrorCode: 40000015");
  EXPECT_EQ(lines[5].rfind("libc.so.6:[", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find("getpid"), std::string::npos) << lines[5];
  dlclose(libc);

  e.pc = 0x10;  // in no module at all
  lines = linesOf(report(e));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[5], "N/A:[N/A](N/A:N/A)");
}

// A stripped library keeps only its exports' names: a fault in its internal code is named by
// none of them (the nearest export before it is another function), and an export still is.
TEST_F(CrashReportFile, FramesInAStrippedLibraryAreNamedOnlyInsideTheirOwnSymbol) {
  void* lib = dlopen(CT_STRIPPED_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto internalCode = reinterpret_cast<void* (*)()>(dlsym(lib, "strippedPluginInternalCode"));
  ASSERT_NE(internalCode, nullptr);
  const std::string module = std::filesystem::path(CT_STRIPPED_PLUGIN).filename().string();
  struct Case {
    const char* what;
    std::uintptr_t pc;
    std::string frame;
  } cases[] = {
      {"internal function", reinterpret_cast<std::uintptr_t>(internalCode()) + 1, module + ":[N/A](N/A:N/A)"},
      {"export", reinterpret_cast<std::uintptr_t>(dlsym(lib, "strippedPluginExport")) + 1,
       module + ":[strippedPluginExport](N/A:N/A)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CrashEvent e;
    e.signal = SIGSEGV;
    e.pc = c.pc;
    auto lines = linesOf(report(e));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], c.frame);
  }
  dlclose(lib);
}

TEST_F(CrashReportFile, AReportFileThatCannotBeCreatedLeavesTheConsoleReport) {
  const auto console = dir / "console.txt";
  int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CrashEvent e;
  e.signal = SIGILL;
  EXPECT_EQ(writeCrashReport(e, (dir / "missing" / "r.crashed").c_str(), fd), 1);
  ::close(fd);
  auto lines = linesOf(readFile(console));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "*************create crashed file failed!!!*************");
  EXPECT_EQ(lines[2], "ErrorCode: C000001D");
}

}  // namespace
}  // namespace platform
