#pragma once
// One recording file of a voice keypad's stream.

#include <cstdint>
#include <cstdio>
#include <string>

namespace keypad {

class IAudioEncoder;

class CAudioFileHelper {
 public:
  // `replace`: the file of that name is overwritten (the overWriteAudioData setting); else a
  // taken name gets a suffix (keypad_media_files.h).
  CAudioFileHelper(std::string folder, std::string stem, std::string ext, bool replace);
  ~CAudioFileHelper();
  CAudioFileHelper(const CAudioFileHelper&) = delete;
  CAudioFileHelper& operator=(const CAudioFileHelper&) = delete;

  bool open();
  bool isOpen() const { return file_ != nullptr; }
  // The folder plus the file name (the one used once open).
  std::string fullPath() const { return path_; }
  bool write(const std::uint8_t* bytes, std::size_t n);
  // Rewrites a WAV encoder's header for the final size, then closes the file.
  void close(IAudioEncoder* encoder);

 private:
  std::string folder_, stem_, ext_;
  bool replace_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace keypad
