#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/file_associations.h"
#include "platform/folders.h"
#include "platform/safe_save.h"

namespace platform {
namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct LessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      char x = fold(a[i]), y = fold(b[i]);
      if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
  }
};

bool sameNoCase(std::string_view a, std::string_view b) { return !LessNoCase{}(a, b) && !LessNoCase{}(b, a); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && sameNoCase(s.substr(0, prefix.size()), prefix);
}

const char* rootName(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser:
      break;
  }
  return "HKEY_CURRENT_USER";
}

constexpr std::string_view kShellFolders =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT\\";
constexpr std::string_view kOpenCommand = "\\shell\\open\\command";

// Values of "Shell Folders" that come from the XDG folders rather than the file.
std::optional<std::string> shellFolder(std::string_view key, std::string_view name) {
  if (!sameNoCase(key, kShellFolders)) return std::nullopt;
  if (sameNoCase(name, "AppData")) return folders::appData();
  if (sameNoCase(name, "Personal")) return folders::documents();
  return std::nullopt;
}

// File types under the classes root come from the desktop: ".ext" names the default
// application's desktop id (and its "Content Type"), "<id>.desktop\shell\open\command" its
// command. Returns the values of `full` when it is such a key, nullopt when it is not.
std::optional<std::vector<std::pair<std::string, std::string>>> associationKey(std::string_view full) {
  if (!startsWithNoCase(full, kClassesRoot)) return std::nullopt;
  std::string_view rest = full.substr(kClassesRoot.size());
  std::vector<std::pair<std::string, std::string>> values;
  if (rest.size() > 1 && rest.front() == '.' && rest.find('\\') == std::string_view::npos) {
    std::string mime = associations::mimeTypeOfExtension(rest);
    if (mime.empty()) return std::nullopt;
    values.emplace_back("Content Type", mime);
    if (std::string app = associations::defaultApplication(mime); !app.empty()) values.emplace_back("", app);
    return values;
  }
  std::size_t id = rest.find('\\');
  std::string_view desktopId = rest.substr(0, id);
  std::string_view below = id == std::string_view::npos ? std::string_view() : rest.substr(id);
  if (desktopId.size() <= 8 || !sameNoCase(desktopId.substr(desktopId.size() - 8), ".desktop")) return std::nullopt;
  if (!startsWithNoCase(kOpenCommand, below) || (below.size() < kOpenCommand.size() && !below.empty() &&
                                                  kOpenCommand[below.size()] != '\\'))
    return std::nullopt;
  std::string command = associations::openCommand(desktopId);
  if (command.empty()) return std::nullopt;
  if (below.size() == kOpenCommand.size()) values.emplace_back("", command);
  return values;
}

std::vector<std::string> systemValueNames(std::string_view full) {
  std::vector<std::string> names;
  if (sameNoCase(full, kShellFolders)) names = {"AppData", "Personal"};
  if (auto assoc = associationKey(full))
    for (auto& [n, v] : *assoc) names.push_back(n);
  return names;
}

// A value the system answers: shell folders always, file types when the file has none.
std::optional<std::string> systemValue(std::string_view full, std::string_view name) {
  if (auto folder = shellFolder(full, name)) return folder;
  if (auto assoc = associationKey(full))
    for (auto& [n, v] : *assoc)
      if (sameNoCase(n, name)) return v;
  return std::nullopt;
}

struct Value {
  bool isInteger = false;
  std::string text;
  std::int32_t number = 0;
};

struct Key {
  std::string name;  // as first written
  std::map<std::string, Value, LessNoCase> values;
};

// The whole file in memory: full key name -> key.
using Keys = std::map<std::string, Key, LessNoCase>;

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text starting at s[i] == '"'; advances i past the closing quote.
std::optional<std::string> unquote(std::string_view s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return out;
    }
    if (c == '\\') {
      if (++i >= s.size()) return std::nullopt;
      char e = s[i];
      out += e == 'r' ? '\r' : e == 'n' ? '\n' : e;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// Parses the file; lines it does not understand are skipped, so a damaged line costs that line.
Keys load(const std::string& path) {
  Keys keys;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  Key* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
      std::string name = line.substr(1, line.size() - 2);
      Key& k = keys[name];
      if (k.name.empty()) k.name = name;
      current = &k;
      continue;
    }
    if (!current) continue;
    std::size_t i = 0;
    std::string name;
    if (line[0] == '@') {
      i = 1;
    } else if (auto n = unquote(line, i)) {
      name = *n;
    } else {
      continue;
    }
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    Value v;
    if (line.compare(i, 6, "dword:") == 0) {
      std::string hex = line.substr(i + 6);
      if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
      v.isInteger = true;
      v.number = static_cast<std::int32_t>(std::stoul(hex, nullptr, 16));
    } else if (auto t = unquote(line, i); t && i == line.size()) {
      v.text = *t;
    } else {
      continue;
    }
    current->values[name] = std::move(v);
  }
  return keys;
}

std::string serialize(const Keys& keys) {
  std::ostringstream out;
  out << "; Registry values of the classroom tools for this user. Written by the programs.\n";
  for (const auto& [full, key] : keys) {
    out << "\n[" << key.name << "]\n";
    for (const auto& [name, v] : key.values) {
      out << (name.empty() ? std::string("@") : quote(name)) << '=';
      if (v.isInteger) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<std::uint32_t>(v.number));
        out << hex << '\n';
      } else {
        out << quote(v.text) << '\n';
      }
    }
  }
  return out.str();
}

// Runs `change` on the file's contents under the write lock and replaces the file when it
// reports a change. False when the folder, lock or file cannot be written.
bool mutate(const std::function<bool(Keys&)>& change) {
  std::string path = Registry::filePath();
  std::string dir = path.substr(0, path.rfind('/'));
  if (!folders::ensureDir(dir)) return false;
  int lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return false;
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }  // closing releases the flock
  } unlock{lockFd};
  while (::flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  Keys keys = load(path);
  if (!change(keys)) return true;
  try {
    // The file holds the user's settings of every program: private, as a new one is made.
    SaveFileSafely(path, [&](std::ostream& out) { out << serialize(keys); }, 0600);
  } catch (const ESaveError&) {
    return false;
  }
  return true;
}

// Key names: no empty names, no line breaks (they would break the file's lines).
std::optional<std::string> normalizeKey(std::string_view key) {
  std::string out;
  std::size_t i = 0;
  while (i < key.size()) {
    std::size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    if (j > i) {
      std::string_view part = key.substr(i, j - i);
      if (part.find_first_of("\r\n[]") != std::string_view::npos) return std::nullopt;
      if (!out.empty()) out += '\\';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

bool keyExistsIn(const Keys& keys, std::string_view full) {
  if (startsWithNoCase(kShellFolders, full) &&
      (full.size() == kShellFolders.size() || kShellFolders[full.size()] == '\\'))
    return true;
  if (associationKey(full)) return true;
  if (keys.count(full)) return true;
  std::string prefix = std::string(full) + "\\";
  auto it = keys.lower_bound(prefix);
  return it != keys.end() && startsWithNoCase(it->first, prefix);
}

bool isValueNameValid(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

std::string Registry::filePath() { return folders::config() + "/classroom-tools/registry"; }

std::string Registry::resolve(std::string_view key) const {
  std::string base = rootName(root_);
  auto rel = normalizeKey(key);
  if (!rel) return {};
  std::string below = (!key.empty() && key.front() == '\\') || !open_ ? *rel
                      : rel->empty()                                  ? path_
                      : path_.empty()                                 ? *rel
                                                                      : path_ + "\\" + *rel;
  return below.empty() ? base : base + "\\" + below;
}

bool Registry::openKey(std::string_view key, bool canCreate) {
  std::string full = resolve(key);
  if (full.empty()) return false;
  Keys keys = load(filePath());
  if (!keyExistsIn(keys, full)) {
    if (!canCreate) return false;
    bool written = mutate([&](Keys& k) {
      // Parents exist implicitly through their children; only the key itself is stored.
      if (keyExistsIn(k, full)) return false;
      k[full].name = full;
      return true;
    });
    if (!written) return false;
  }
  std::string root = rootName(root_);
  path_ = full.size() > root.size() ? full.substr(root.size() + 1) : std::string();
  open_ = true;
  readOnly_ = false;
  return true;
}

bool Registry::openKeyReadOnly(std::string_view key) {
  std::string full = resolve(key);
  if (full.empty() || !keyExistsIn(load(filePath()), full)) return false;
  std::string root = rootName(root_);
  path_ = full.size() > root.size() ? full.substr(root.size() + 1) : std::string();
  open_ = true;
  readOnly_ = true;
  return true;
}

void Registry::closeKey() {
  open_ = false;
  readOnly_ = false;
  path_.clear();
}

bool Registry::keyExists(std::string_view key) const {
  std::string full = resolve(key);
  return !full.empty() && keyExistsIn(load(filePath()), full);
}

bool Registry::deleteKey(std::string_view key) {
  std::string full = resolve(key);
  if (full.empty() || full == rootName(root_)) return false;
  bool found = false;
  bool written = mutate([&](Keys& keys) {
    std::string prefix = full + "\\";
    for (auto it = keys.begin(); it != keys.end();) {
      if (sameNoCase(it->first, full) || startsWithNoCase(it->first, prefix)) {
        it = keys.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
  return written && found;
}

std::vector<std::string> Registry::keyNames() const {
  std::vector<std::string> names;
  if (!open_) return names;
  std::string full = resolve("");
  std::string prefix = full + "\\";
  std::map<std::string, bool, LessNoCase> seen;
  for (const auto& [k, key] : load(filePath())) {
    if (!startsWithNoCase(k, prefix)) continue;
    std::string rest = key.name.substr(prefix.size());
    std::string child = rest.substr(0, rest.find('\\'));
    if (!child.empty() && !seen.count(child)) {
      seen[child] = true;
      names.push_back(child);
    }
  }
  return names;
}

std::vector<std::string> Registry::valueNames() const {
  std::vector<std::string> names;
  if (!open_) return names;
  std::string full = resolve("");
  Keys keys = load(filePath());
  if (auto it = keys.find(full); it != keys.end())
    for (const auto& [name, v] : it->second.values) names.push_back(name);
  for (const auto& n : systemValueNames(full))
    if (std::find_if(names.begin(), names.end(), [&](const std::string& x) { return sameNoCase(x, n); }) ==
        names.end())
      names.push_back(n);
  return names;
}

bool Registry::valueExists(std::string_view name) const {
  if (!open_) return false;
  std::string full = resolve("");
  Keys keys = load(filePath());
  auto it = keys.find(full);
  return (it != keys.end() && it->second.values.count(name)) || systemValue(full, name);
}

std::optional<std::string> Registry::readString(std::string_view name) const {
  if (!open_) return std::nullopt;
  std::string full = resolve("");
  if (auto folder = shellFolder(full, name)) return folder;
  Keys keys = load(filePath());
  if (auto it = keys.find(full); it != keys.end()) {
    auto v = it->second.values.find(name);
    if (v != it->second.values.end()) return v->second.isInteger ? std::nullopt : std::optional(v->second.text);
  }
  return systemValue(full, name);
}

std::optional<std::int32_t> Registry::readInteger(std::string_view name) const {
  if (!open_) return std::nullopt;
  Keys keys = load(filePath());
  auto it = keys.find(resolve(""));
  if (it == keys.end()) return std::nullopt;
  auto v = it->second.values.find(name);
  if (v == it->second.values.end() || !v->second.isInteger) return std::nullopt;
  return v->second.number;
}

namespace {
bool writeValue(const std::string& full, std::string_view name, const Value& value) {
  if (!isValueNameValid(name) || shellFolder(full, name)) return false;
  return mutate([&](Keys& keys) {
    Key& k = keys[full];
    if (k.name.empty()) k.name = full;
    k.values[std::string(name)] = value;
    return true;
  });
}
}  // namespace

bool Registry::writeString(std::string_view name, std::string_view value) {
  if (!open_ || readOnly_) return false;
  Value v;
  v.text = value;
  return writeValue(resolve(""), name, v);
}

bool Registry::writeInteger(std::string_view name, std::int32_t value) {
  if (!open_ || readOnly_) return false;
  Value v;
  v.isInteger = true;
  v.number = value;
  return writeValue(resolve(""), name, v);
}

bool Registry::deleteValue(std::string_view name) {
  if (!open_ || readOnly_) return false;
  std::string full = resolve("");
  bool found = false;
  bool written = mutate([&](Keys& keys) {
    auto it = keys.find(full);
    if (it == keys.end()) return false;
    auto v = it->second.values.find(name);
    found = v != it->second.values.end();
    if (found) it->second.values.erase(v);
    return found;
  });
  return written && found;
}

}  // namespace platform
