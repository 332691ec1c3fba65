#include "boardctrl/model/document_paths.h"

#include <filesystem>
#include <utility>

namespace boardctrl {

namespace fs = std::filesystem;

namespace {

const TDocumentFileScope* innermostScope = nullptr;

}  // namespace

TDocumentFileScope::TDocumentFileScope(std::string docFileName)
    : docFileName_(std::move(docFileName)), outer_(innermostScope) {
  innermostScope = this;
}

TDocumentFileScope::~TDocumentFileScope() { innermostScope = outer_; }

const std::string& DocumentFileName() {
  static const std::string none;
  return innermostScope ? innermostScope->DocFileName() : none;
}

std::string DocumentFolder() {
  std::error_code ec;
  const std::string& doc = DocumentFileName();
  if (!doc.empty()) {
    const fs::path folder = fs::absolute(fs::path(doc), ec).parent_path();
    if (!ec && fs::is_directory(folder, ec)) return folder.string();
  }
  return fs::current_path(ec).string();
}

std::string DocumentRelativePath(const std::string& fileName) {
  if (fileName.empty() || DocumentFileName().empty() || !fs::path(fileName).is_absolute()) return fileName;
  const fs::path relative = fs::path(fileName).lexically_relative(DocumentFolder());
  return relative.empty() ? fileName : relative.string();
}

std::string ExpandDocumentPath(const std::string& fileName) {
  if (fileName.empty() || fs::path(fileName).is_absolute()) return fileName;
  return (fs::path(DocumentFolder()) / fileName).lexically_normal().string();
}

}  // namespace boardctrl
