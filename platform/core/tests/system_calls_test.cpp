// The system calls the rest of the programs reach only through platform/core.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core_testing/test_folder.h"
#include "platform/private_file.h"
#include "platform/processes.h"
#include "platform/random_bytes.h"
#include "platform/system_info.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SystemInfo, MachineEnvironmentAndExecutables) {
#if defined(__x86_64__)
  EXPECT_EQ(machineArchitecture(), "x86_64");
#endif
  EXPECT_FALSE(machineArchitecture().empty());
  ::setenv("CT_SYSTEM_INFO_PROBE", "a value", 1);
  EXPECT_EQ(environmentValue("CT_SYSTEM_INFO_PROBE"), "a value");
  ::unsetenv("CT_SYSTEM_INFO_PROBE");
  EXPECT_EQ(environmentValue("CT_SYSTEM_INFO_PROBE"), "");
  // Windows' lookup ignores case.
  ::setenv("Ct_Probe_Case", "mixed", 1);
  struct Lookup {
    const char* name;
    const char* value;
  } lookups[] = {{"CT_PROBE_CASE", "mixed"}, {"ct_probe_case", "mixed"}, {"CT_PROBE_CAS", ""}, {"CT_PROBE_CASE_", ""}};
  for (const Lookup& l : lookups) EXPECT_EQ(environmentValueIgnoringCase(l.name), l.value) << l.name;
  ::unsetenv("Ct_Probe_Case");
  EXPECT_EQ(environmentValueIgnoringCase("CT_PROBE_CASE"), "");

  testing::TestFolder folder("system-info");
  const fs::path plain = folder / "notes.txt", program = folder / "run";
  std::ofstream(plain) << "text";
  std::ofstream(program) << "#!/bin/sh\n";
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
  struct Case {
    fs::path path;
    bool executable;
  } cases[] = {{plain, false}, {program, true}, {folder.path(), false}, {folder / "missing", false}};
  for (const Case& c : cases) EXPECT_EQ(isExecutableFile(c.path.string()), c.executable) << c.path;
}

TEST(SystemInfo, ThreadsHaveNumbersOfTheirOwnWithinTheProcess) {
  const int mainThread = currentThreadId();
  int other = 0;
  std::thread([&] { other = currentThreadId(); }).join();
  EXPECT_GT(other, 0);
  EXPECT_NE(other, mainThread);
  EXPECT_EQ(mainThread, currentProcessId()) << "the main thread carries the process's number";
}

TEST(Processes, AProcessDescendsFromTheOnesThatStartedIt) {
  // A process that has ended and been reaped is no one's descendant.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  struct Row {
    const char* what;
    int pid, ancestor;
    bool descends;
  };
  const Row rows[] = {
      {"itself", ::getpid(), ::getpid(), true},
      {"its parent's", ::getpid(), ::getppid(), true},
      {"not its child's", ::getppid(), ::getpid(), false},
      {"an ended process", gone, ::getppid(), false},
      {"not an ended process's", ::getpid(), gone, false},
  };
  for (const Row& r : rows) EXPECT_EQ(isProcessOrDescendant(r.pid, r.ancestor), r.descends) << r.what;
}

TEST(RandomBytes, AForkedChildIsOfAnotherForkGeneration) {
  const unsigned parent = forkGeneration();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(forkGeneration() != parent ? 0 : 1);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child answers its parent's number";
  EXPECT_EQ(forkGeneration(), parent) << "the parent keeps its own";
}

TEST(RandomBytes, FillTheWholeBufferAndDiffer) {
  unsigned char a[32] = {}, b[32] = {};
  ASSERT_TRUE(randomBytes(a, sizeof a));
  ASSERT_TRUE(randomBytes(b, sizeof b));
  EXPECT_NE(std::string(a, a + sizeof a), std::string(b, b + sizeof b));
  EXPECT_TRUE(randomBytes(a, 0));
}

TEST(PrivateFile, ANewFileIsTheUsersOnlyAndNothingPlantedIsWrittenThrough) {
  testing::TestFolder folder("private-file");
  const fs::path made = folder / "picture.png";
  writeNewPrivateFile(made.string(), std::string("\x89PNG\0bytes", 10));
  EXPECT_EQ(readAll(made), std::string("\x89PNG\0bytes", 10));
  struct stat st{};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_THROW(writeNewPrivateFile(made.string(), "again"), std::runtime_error) << "an existing file";
  const fs::path victim = folder / "victim", link = folder / "planted.png";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, link);
  EXPECT_THROW(writeNewPrivateFile(link.string(), "over"), std::runtime_error) << "a planted link";
  EXPECT_EQ(readAll(victim), "precious");
  EXPECT_THROW(writeNewPrivateFile((folder / "no folder" / "x").string(), "x"), std::runtime_error);
}

}  // namespace
}  // namespace platform
