#pragma once
// The options every program answers by itself, before it looks for a running copy: a person
// asking for help or the version must not start a hidden resident program, nor hand a word to
// the running one. No command a program takes (a JSON command, an archive path, a button
// name) starts with "--", so such a first word is an option here.

#include <optional>
#include <string>
#include <vector>

namespace zorv {

// The version of the classroom tools the programs were built from.
const char* ProgramsVersion();

// `-h`/`--help` as the first parameter: `usage` on standard output, 0. `-V`/`--version`:
// "<program> <version>" on standard output, 0. Another first word starting with "--": an error
// naming it on standard error, 2. Anything else: nullopt, the program goes on.
std::optional<int> AnswerProgramOption(const std::string& program, const std::string& usage,
                                       const std::vector<std::string>& params);

}  // namespace zorv
