#include "unpack_archive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/launcher.h"

namespace unpackdeck {

namespace fs = std::filesystem;

std::string UnpackerProgram() {
  const char* program = std::getenv("CT_UNPACKER_PROGRAM");
  return program && *program ? program : "/usr/bin/bsdtar";
}

std::string TargetFolder(const std::string& archive) {
  const fs::path path(archive);
  fs::path folder = path.parent_path() / zorv::TZorvStrfn::FileNameNoExt(archive);
  return folder.string() + "/";
}

std::vector<std::string> UnpackerArguments(const std::string& archive, const std::string& target) {
  // Never -P: it would let ".." and absolute entry names out of the target folder.
  return {UnpackerProgram(), "-x", "--no-same-owner", "--no-same-permissions", "-C", target, "-f", archive};
}

int RunUnpacker(const std::vector<std::string>& argv) {
  platform::Launcher& launcher = platform::launcher();
  platform::StartResult started = launcher.startProgram(argv, zorv::TZorvSysfn::GetExeDir());
  if (!started.ok()) {
    std::fprintf(stderr, "unpackdeck: %s\n", started.error.c_str());
    return kExitUnpackerMissing;
  }
  std::optional<int> code = launcher.waitForExit(started.pid, platform::kInfinite);
  if (code == 0) return 0;
  std::fprintf(stderr, "unpackdeck: the unpacker ended with %s\n",
               code ? ("exit code " + std::to_string(*code)).c_str() : "no exit code");
  return kExitUnpackFailed;
}

std::optional<int> UnpackArchive(const std::vector<std::string>& params) {
  if (params.size() != 1) return 0;
  std::string archive = zorv::TZorvStrfn::Trim(params[0]);
  if (zorv::TZorvStrfn::IndexOfText(zorv::TZorvStrfn::ExtractFileExt(archive), {".zip", ".rar"}, false) < 0) {
    zorv::TZorvSysfn::KillProcessByName(kSiblingUnpackerName);
    return std::nullopt;
  }
  // The unpacker runs in Unpackdeck's folder: a relative path means the current one, here.
  std::error_code ec;
  archive = fs::absolute(archive, ec).string();
  if (ec) {
    std::fprintf(stderr, "unpackdeck: no current folder for %s: %s\n", params[0].c_str(), ec.message().c_str());
    return kExitUnpackFailed;
  }
  const std::string target = TargetFolder(archive);
  fs::create_directories(target, ec);
  if (ec) std::fprintf(stderr, "unpackdeck: cannot create %s: %s\n", target.c_str(), ec.message().c_str());
  return RunUnpacker(UnpackerArguments(archive, target));
}

}  // namespace unpackdeck
