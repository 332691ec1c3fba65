#include "platform/vcl/picture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/gdiplus/metafile.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/metafile.h"
#include "platform/vcl/png_image.h"
#include "stream_bytes.h"

namespace vcl {

ZORV_PUBLISHED(TPicture)

namespace {

template <class G>
TGraphicFactory factoryOf() {
  return [] { return std::make_unique<G>(); };
}

struct Format {
  std::string description;
  TGraphicFactory factory;
};

struct Registry {
  std::mutex lock;
  std::map<std::string, Format> formats;  // lower-case extension with its dot
  Registry() {
    formats[".bmp"] = {"Bitmaps", factoryOf<TBitmap>()};
    formats[".png"] = {"Portable Network Graphics", factoryOf<TPngImage>()};
    for (const char* ext : {".jpg", ".jpeg", ".jpe", ".jfif"}) formats[ext] = {"JPEG Image File", factoryOf<TJPEGImage>()};
    formats[".gif"] = {"GIF Image", factoryOf<TGIFImage>()};
    formats[".ico"] = {"Icons", factoryOf<TIcon>()};
    formats[".emf"] = {"Enhanced Metafiles", factoryOf<TMetafile>()};
    formats[".wmf"] = {"Metafiles", factoryOf<TMetafile>()};
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The extension whose registered class reads data starting like this, or "".
std::string extensionBySignature(const std::string& data) {
  auto starts = [&](const char* prefix, std::size_t n) { return data.size() >= n && std::memcmp(data.data(), prefix, n) == 0; };
  if (starts("\x89PNG\r\n\x1A\n", 8)) return ".png";
  if (starts("\xFF\xD8\xFF", 3)) return ".jpg";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ".gif";
  if (starts("BM", 2) && data.size() >= 26) return ".bmp";
  if (starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4)) return ".ico";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  if (platform::gdiplus::Metafile::isMetafileData({bytes, data.size()})) return ".emf";
  return "";
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description, TGraphicFactory factory) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.formats[lower(extension)] = {description, std::move(factory)};
}

TGraphicFactory TPicture::FactoryForExtension(const std::string& extension) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.formats.find(lower(extension));
  return it == r.formats.end() ? nullptr : it->second.factory;
}

std::string TPicture::GraphicFilter() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  std::string all, each;
  for (const auto& [ext, format] : r.formats) {
    all += (all.empty() ? "*" : ";*") + ext;
    each += "|" + format.description + " (*" + ext + ")|*" + ext;
  }
  return "All (" + all + ")|" + all + each;
}

void TPicture::loadBytes(const std::string& bytes, TGraphicFactory factory) {
  std::unique_ptr<TGraphic> graphic = factory();
  std::istringstream in(bytes);
  graphic->LoadFromStream(in);
  SetGraphic(std::move(graphic));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_)
    graphic_->OnChange = [this](platform::TObject*) {
      if (OnChange) OnChange(this);
    };
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string bytes = ReadPictureFile(fileName);
  const std::string ext = detail::LowerExt(fileName);
  TGraphicFactory byExt = FactoryForExtension(ext);
  const std::string sniffed = extensionBySignature(bytes);
  TGraphicFactory bySignature = sniffed.empty() ? nullptr : FactoryForExtension(sniffed);
  if (!byExt && !bySignature) throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  // A file whose data is another registered format than its extension says loads as that
  // format; data without a known signature is left to the extension's class.
  if (byExt && bySignature) {
    const auto probe = byExt();
    const auto other = bySignature();
    if (probe->ClassType().ClassName() != other->ClassType().ClassName()) byExt = nullptr;
  }
  loadBytes(bytes, byExt ? byExt : bySignature);
}

void TPicture::LoadFromStream(std::istream& stream) {
  const std::vector<std::uint8_t> rest = detail::ReadRest(stream);
  const std::string bytes(rest.begin(), rest.end());
  TGraphicFactory factory = FactoryForExtension(extensionBySignature(bytes));
  if (!factory) throw EInvalidGraphic("Unknown picture format");
  loadBytes(bytes, factory);
}

void TPicture::SaveToFile(const std::string& fileName) const {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const platform::TPersistent* source) {
  const TGraphic* graphic = nullptr;
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    if (picture == this) return;
    graphic = picture->graphic_.get();
  } else if (source) {
    graphic = dynamic_cast<const TGraphic*>(source);
    if (!graphic) return TPersistent::Assign(source);
  }
  if (!graphic) {
    SetGraphic(nullptr);
    return;
  }
  // A new graphic of the source's own class, created through the class registry.
  std::unique_ptr<TGraphic> made;
  if (graphic->ClassType().CanCreate()) {
    std::unique_ptr<platform::TObject> object = graphic->ClassType().Create();
    if (auto* typed = dynamic_cast<TGraphic*>(object.get())) {
      object.release();
      made.reset(typed);
    }
  }
  if (!made) throw platform::EAssignError("Cannot assign a " + graphic->ClassName() + " to a TPicture");
  made->Assign(graphic);
  SetGraphic(std::move(made));
}

}  // namespace vcl
