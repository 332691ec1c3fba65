#include "base/program_options.h"

#include <cstdio>

namespace zorv {

const char* ProgramsVersion() { return CT_PROGRAMS_VERSION; }

std::optional<int> AnswerProgramOption(const std::string& program, const std::string& usage,
                                       const std::vector<std::string>& params) {
  if (params.empty()) return std::nullopt;
  const std::string& first = params[0];
  if (first == "-h" || first == "--help") {
    std::fputs(usage.c_str(), stdout);
    if (!usage.empty() && usage.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
  }
  if (first == "-V" || first == "--version") {
    std::printf("%s %s\n", program.c_str(), ProgramsVersion());
    std::fflush(stdout);
    return 0;
  }
  if (first.rfind("--", 0) == 0) {
    std::fprintf(stderr, "%s: unknown option %s (%s --help lists what it takes)\n", program.c_str(), first.c_str(),
                 program.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace zorv
