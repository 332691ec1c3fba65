#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/x11_testing/display_harness.h"
#include "platform/core_testing/child_process.h"

namespace platform::x11::testing {

UserFolders::UserFolders() {
  const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                         {"XDG_DATA_HOME", "data"},
                                                         {"XDG_CONFIG_HOME", "config"},
                                                         {"XDG_RUNTIME_DIR", "runtime"},
                                                         {"CT_EXE_DIR", "program"}};
  for (const auto& [variable, sub] : folders) {
    const std::filesystem::path dir = folder_.path() / sub;
    std::filesystem::create_directories(dir);
    variables_[variable] = dir.string();
  }
  ::chmod(variables_["XDG_RUNTIME_DIR"].c_str(), 0700);
}

void UserFolders::set(const std::string& name, const std::string& value) {
  unset_.erase(name);
  variables_[name] = value;
}

void UserFolders::unset(const std::string& name) {
  variables_.erase(name);
  unset_.insert(name);
}

Program::Program(Display& display, const std::filesystem::path& executable, std::vector<std::string> args,
                 std::shared_ptr<UserFolders> folders)
    : display_(display), executable_(executable), folders_(std::move(folders)) {
  pid_ = spawn(args);
}

Program::~Program() {
  if (running()) end();
}

pid_t Program::spawn(const std::vector<std::string>& args) {
  std::map<std::string, std::string> variables = folders_->variables();
  variables["DISPLAY"] = display_.name();
  std::vector<std::string> argv{executable_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = platform::testing::SpawnChild(argv, variables, folders_->root() / "program.log", folders_->unset());
  if (pid < 0) ADD_FAILURE() << "could not start " << executable_;
  return pid;
}

bool Program::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

int Program::startAgain(const std::vector<std::string>& args, std::chrono::milliseconds limit) {
  const pid_t pid = spawn(args);
  return pid > 0 ? platform::testing::WaitChild(pid, limit) : -1;
}

int Program::end(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return -1;
  const int code = platform::testing::EndChild(pid_, limit);
  pid_ = -1;
  return code;
}

std::string Program::log() const {
  return platform::testing::ChildOutput(folders_->root() / "program.log");
}

}  // namespace platform::x11::testing
