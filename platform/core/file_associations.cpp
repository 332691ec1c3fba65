#include "platform/file_associations.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "platform/ini_lines.h"

namespace platform::associations {
namespace {

std::vector<std::string> splitList(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(sep, start);
    if (end == std::string::npos) end = s.size();
    if (end > start) out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> envDirs(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return splitList(v && *v ? v : fallback, ':');
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Value of `key` in `section` of a desktop-style INI file (its first one); "" when absent.
std::string iniValue(const std::string& path, std::string_view section, std::string_view key) {
  std::optional<std::string> found;
  ini::Reader reader({.blanks = ini::Dialect::Blanks::AroundEquals, .headers = ini::Dialect::Headers::Opening,
                      .comment = '#'},
                     [&](const std::string& s, std::string k, std::string v) {
                       if (!found && s == section && k == key) found = std::move(v);
                     });
  std::ifstream in(path);
  std::string line;
  while (!found && std::getline(in, line)) reader.line(line);
  return found.value_or(std::string());
}

std::string desktopFile(std::string_view id) {
  if (id.empty() || id.find('/') != std::string_view::npos || id.find("..") != std::string_view::npos) return {};
  for (const auto& d : dataDirs()) {
    std::string path = d + "/applications/" + std::string(id);
    if (std::ifstream(path).good()) return path;
  }
  return {};
}

}  // namespace

std::vector<std::string> dataDirs() {
  std::vector<std::string> dirs{folders::appData()};
  for (auto& d : envDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) dirs.push_back(d);
  return dirs;
}

std::string mimeTypeOfExtension(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (extension.empty()) return {};
  const std::string wanted = "*." + lower(extension);
  std::string best;
  int bestWeight = -1;
  for (const auto& d : dataDirs()) {
    std::ifstream in(d + "/mime/globs2");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      auto parts = splitList(line, ':');  // weight:type:glob[:flags]
      if (parts.size() < 3) continue;
      bool caseSensitive = parts.size() > 3 && parts[3].find("cs") != std::string::npos;
      bool match = caseSensitive ? parts[2] == "*." + std::string(extension) : lower(parts[2]) == wanted;
      if (!match) continue;
      int weight = std::atoi(parts[0].c_str());
      if (weight > bestWeight) {
        bestWeight = weight;
        best = parts[1];
      }
    }
    if (!best.empty()) break;  // the user's database overrides the system's
  }
  return best;
}

std::string defaultApplication(std::string_view mimeType) {
  if (mimeType.empty()) return {};
  std::vector<std::string> lists;
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  for (const auto& name : splitList(desktop ? desktop : "", ':'))
    lists.push_back(folders::config() + "/" + lower(name) + "-mimeapps.list");
  lists.push_back(folders::config() + "/mimeapps.list");
  for (const auto& d : envDirs("XDG_CONFIG_DIRS", "/etc/xdg")) lists.push_back(d + "/mimeapps.list");
  for (const auto& d : dataDirs()) lists.push_back(d + "/applications/mimeapps.list");
  const std::string type(mimeType);
  for (const char* section : {"Default Applications", "Added Associations"}) {
    for (const auto& list : lists)
      for (const auto& id : splitList(iniValue(list, section, type), ';'))
        if (!desktopFile(id).empty()) return id;
  }
  for (const auto& d : dataDirs())
    for (const auto& id : splitList(iniValue(d + "/applications/mimeinfo.cache", "MIME Cache", type), ';'))
      if (!desktopFile(id).empty()) return id;
  return {};
}

std::string openCommand(std::string_view desktopId) {
  std::string path = desktopFile(desktopId);
  if (path.empty() || iniValue(path, "Desktop Entry", "Hidden") == "true") return {};
  std::string exec = iniValue(path, "Desktop Entry", "Exec");
  if (exec.empty()) return {};
  // Field codes: one file or URL becomes "%1"; the others carry nothing we have.
  std::string out;
  bool target = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 >= exec.size()) {
      out += exec[i];
      continue;
    }
    char code = exec[++i];
    if (code == '%') {
      out += '%';
    } else if ((code == 'f' || code == 'F' || code == 'u' || code == 'U') && !target) {
      out += "\"%1\"";
      target = true;
    } else if ((out.empty() || out.back() == ' ') && i + 1 < exec.size() && exec[i + 1] == ' ') {
      ++i;  // a dropped code that stood alone as an argument takes its blank along
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!target) out += " \"%1\"";
  return out;
}

}  // namespace platform::associations
