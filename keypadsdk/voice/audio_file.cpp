#include "keypadsdk/audio_file.h"

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/keypad_media_files.h"

namespace keypad {

CAudioFileHelper::CAudioFileHelper(std::string folder, std::string stem, std::string ext, bool replace)
    : folder_(std::move(folder)), stem_(std::move(stem)), ext_(std::move(ext)), replace_(replace),
      path_(folder_ + stem_ + ext_) {}

CAudioFileHelper::~CAudioFileHelper() { close(nullptr); }

bool CAudioFileHelper::open() {
  if (file_) return true;
  if (replace_) {
    path_ = folder_ + stem_ + ext_;
    file_ = std::fopen(path_.c_str(), "wb");
  } else {
    file_ = createNewMediaFile(folder_, stem_, ext_, path_);
  }
  return file_ != nullptr;
}

bool CAudioFileHelper::write(const std::uint8_t* bytes, std::size_t n) {
  return file_ && std::fwrite(bytes, 1, n, file_) == n;
}

void CAudioFileHelper::close(IAudioEncoder* encoder) {
  if (!file_) return;
  if (encoder && encoder->getType() == IAudioEncoder::kWav) {
    const long size = std::ftell(file_);
    int len = 0;
    if (size >= 0 && encoder->finishHeader(size) == 0) {
      const std::uint8_t* header = encoder->getHeader(&len);
      if (header && len > 0 && std::fseek(file_, 0, SEEK_SET) == 0) std::fwrite(header, 1, static_cast<std::size_t>(len), file_);
    }
  }
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace keypad
