#include "base/image_ex_gather.h"

#include <istream>

#include "base/image_bundle.h"
#include "platform/assert.h"

namespace zorv {

TZorvImageExGather::TZorvImageExGather() {
  // Images reach the gather through the seam of TZorvImageEx, installed once the gather exists.
  ImageExGatherSeam& seam = ImageExGatherHooks();
  seam.Active = [this] { return active_; };
  seam.AddImage = [this](TZorvImageEx& image) { AddImage(&image); };
  seam.FindImage = [this](TZorvImageEx& image) { FindImage(image); };
}

TZorvImageExGather::~TZorvImageExGather() { ImageExGatherHooks() = {}; }

void TZorvImageExGather::BeginGather() {
  if (!list_) list_ = std::make_unique<TZorvImageExList>();
  list_->SetOwnsObjects(false);
  list_->Clear();
  listed_.clear();
  listedGUIDs_.clear();
  stream_ = nullptr;
  active_ = true;
}

void TZorvImageExGather::AddImage(TZorvImageEx* image) {
  if (!list_) {
    list_ = std::make_unique<TZorvImageExList>();
    list_->SetOwnsObjects(false);
  }
  if (listed_.contains(image)) return;
  // A reader finds the first entry of a GUID only: a second picture of that GUID (the same
  // picture placed twice) would be dead weight in the bundle.
  if (!image->GetGUID().empty() && !listedGUIDs_.insert(image->GetGUID()).second) return;
  listed_.insert(image);
  // The list only carries the image to the bundle: the image keeps its owner's change handler
  // rather than one pointing into a list freed at EndGather.
  platform::TNotifyEvent ownHandler = image->OnChange;
  list_->Add(image);
  image->OnChange = std::move(ownHandler);
}

void TZorvImageExGather::EndGather(std::ostream& stream) {
  // Frees the list and ends gathering also when writing fails.
  std::unique_ptr<TZorvImageExList> list = std::move(list_);
  listed_.clear();
  listedGUIDs_.clear();
  active_ = false;
  if (list) {
    list->SaveToStream(stream);
  } else {
    TImageBundleWriter(stream).Finish();
  }
}

void TZorvImageExGather::SetStream(std::istream& stream) {
  stream_ = &stream;
  bundleStart_ = static_cast<std::int64_t>(stream.tellg());
  indexed_ = false;
  index_.clear();
  indexFault_.clear();
  active_ = true;
}

void TZorvImageExGather::ClearStream() {
  stream_ = nullptr;
  indexed_ = false;
  index_.clear();
  indexFault_.clear();
  active_ = false;
}

void TZorvImageExGather::indexBundle() {
  indexed_ = true;
  stream_->clear();
  stream_->seekg(bundleStart_);
  try {
    TImageBundleReader reader(*stream_);
    for (TImageBundleEntry entry; reader.Next(entry);)
      index_.try_emplace(entry.GUID, TEntryPlace{static_cast<std::int64_t>(stream_->tellg()), entry.Size});
  } catch (const EImageBundleError& e) {
    // The entries before the fault are still read; a lookup past them reports it.
    indexFault_ = e.what();
  }
}

void TZorvImageExGather::FindImage(TZorvImageEx& image) {
  ZORV_ASSERT(active_ && stream_ != nullptr, "image gather: no bundle bound");
  if (!indexed_) indexBundle();
  const auto found = index_.find(image.GetGUID());
  if (found == index_.end()) {
    if (!indexFault_.empty()) throw EImageBundleError(indexFault_);
    return;
  }
  // The walk checked the entry's size against the stream.
  std::string data(static_cast<std::size_t>(found->second.Size), '\0');
  stream_->clear();
  stream_->seekg(found->second.Offset);
  stream_->read(data.data(), static_cast<std::streamsize>(data.size()));
  if (stream_->gcount() != found->second.Size) throw EImageBundleError("image bundle: an entry's data is cut short");
  image.LoadFromFileBytes(std::move(data));
}

TZorvImageExGather& ImageExGather() {
  static TZorvImageExGather gather;
  return gather;
}

}  // namespace zorv
