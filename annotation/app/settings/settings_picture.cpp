#include "annotation/app/settings/settings_picture.h"

#include <filesystem>
#include <system_error>

#include "annotation/common/config_info.h"
#include "base/sys_fn.h"
#include "platform/debug_output.h"
#include "platform/vcl/picture.h"

namespace annotation {

namespace fs = std::filesystem;

std::optional<std::string> CopyPictureToSettingsFolder(const std::string& chosen) {
  const fs::path source(chosen);
  if (!vcl::TPicture::FactoryForExtension(source.extension().string())) {
    platform::debugOutput("Annotation: not a picture file, not taken: " + chosen);
    return std::nullopt;
  }
  const fs::path target = fs::path(TConfigInfo::GetFileName()).parent_path() / source.filename();
  std::error_code error;
  if (fs::equivalent(source, target, error)) return target.filename().string();
  zorv::TZorvSysfn::ForceFileDir(target.string());
  error.clear();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  if (error) {
    platform::debugOutput("Annotation: cannot copy the picture " + chosen + " to " + target.string() + ": " +
                          error.message());
    return std::nullopt;
  }
  return target.filename().string();
}

}  // namespace annotation
