#include "keypadsdk/keypad_media_files.h"

#include <cerrno>
#include <mutex>

#include "keypadsdk/library_lifetime.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_utils.h"
#include "platform/folders.h"

namespace keypad {

namespace {

// The file names of a second carry at most this many suffixes before a create gives up.
constexpr int kMaxNameSuffix = 999;

struct MediaFolders {
  std::mutex m;
  std::string root;  // empty: the library's folder
  std::string voice, picture;
};

MediaFolders& folders() {
  // Never destroyed: the last recordings are written as the library ends, at process exit
  // after the static objects of the library are gone.
  static auto* f = keptForTheLibrary(new MediaFolders);
  return *f;
}

std::string datedFolder(std::string& cached, const char* kind) {
  auto& f = folders();
  std::string path;
  {
    std::lock_guard g(f.m);
    if (cached.empty()) {
      std::string root = f.root.empty() ? platform::folders::moduleDir(reinterpret_cast<const void*>(&voiceFolder)) : f.root;
      cached = root + "/" + kind + "/" + todayText() + "/";
    }
    path = cached;
  }
  makeDirs(path);
  return path;
}

}  // namespace

void setKeypadMediaRoot(const std::string& root) {
  auto& f = folders();
  std::lock_guard g(f.m);
  f.root = root;
  f.voice.clear();
  f.picture.clear();
}

std::string keypadMediaRoot() {
  auto& f = folders();
  std::lock_guard g(f.m);
  return f.root.empty() ? platform::folders::moduleDir(reinterpret_cast<const void*>(&voiceFolder)) : f.root;
}

std::string voiceFolder() { return datedFolder(folders().voice, "voice"); }
std::string pictureFolder() { return datedFolder(folders().picture, "picture"); }

std::FILE* createNewMediaFile(const std::string& folder, const std::string& stem, const std::string& ext,
                              std::string& path) {
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    path = folder + stem + (n == 1 ? "" : "_" + std::to_string(n)) + ext;
    // "x": the create fails when the name exists, so two writers never share a file.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file || errno != EEXIST) return file;
  }
  errno = EEXIST;
  return nullptr;
}

}  // namespace keypad
