#pragma once
// The registry the programs read and write, kept in one per-user text file
// ($XDG_CONFIG_HOME/classroom-tools/registry). Several programs share it, so every write takes
// an exclusive lock (flock on a lock file beside it), reads the file again, changes it and
// replaces it atomically (temporary file + rename); reads never see a half-written file.
// Key and value names are compared ignoring ASCII case, as Windows does.
// The "Shell Folders" values `AppData` and `Personal` of the current user are answered from the
// XDG folders and cannot be overwritten. File types under the classes root (".ext" and
// "<app>.desktop\shell\open\command") are answered from the desktop's associations
// (platform/file_associations.h) unless the file holds the value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

// One open key at a time, like the VCL's TRegistry. Key paths use '\' between names; a path
// that begins with '\' is taken from the root, any other from the open key.
class Registry {
 public:
  explicit Registry(RegRoot root = RegRoot::CurrentUser) : root_(root) {}

  // Opens a key for reading and writing; a missing key is created (with its parents) when
  // `canCreate`, else the call fails. False also when the file cannot be written.
  bool openKey(std::string_view key, bool canCreate);
  // Opens an existing key for reading only: writes through it fail.
  bool openKeyReadOnly(std::string_view key);
  void closeKey();
  bool hasOpenKey() const { return open_; }
  // Path of the open key below the root, without leading '\'.
  const std::string& currentPath() const { return path_; }

  bool keyExists(std::string_view key) const;
  // Deletes the key with its subkeys and values.
  bool deleteKey(std::string_view key);
  std::vector<std::string> keyNames() const;    // subkeys of the open key
  std::vector<std::string> valueNames() const;  // values of the open key

  // Values of the open key. nullopt when there is no such value or it has the other type.
  bool valueExists(std::string_view name) const;
  std::optional<std::string> readString(std::string_view name) const;
  std::optional<std::int32_t> readInteger(std::string_view name) const;
  // False when no key is open, it is open read-only, or the file cannot be written.
  bool writeString(std::string_view name, std::string_view value);
  bool writeInteger(std::string_view name, std::int32_t value);
  bool deleteValue(std::string_view name);

  // The file the values live in.
  static std::string filePath();

 private:
  std::string resolve(std::string_view key) const;  // full key name with the root's name

  RegRoot root_;
  bool open_ = false;
  bool readOnly_ = false;
  std::string path_;
};

}  // namespace platform
