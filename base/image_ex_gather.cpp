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
  stream_ = nullptr;
  active_ = true;
}

void TZorvImageExGather::AddImage(TZorvImageEx* image) {
  if (!list_) {
    list_ = std::make_unique<TZorvImageExList>();
    list_->SetOwnsObjects(false);
  }
  if (list_->IndexOf(image) >= 0) return;
  // A reader finds the first entry of a GUID only: a second picture of that GUID (the same
  // picture placed twice) would be dead weight in the bundle.
  for (int i = 0; i < list_->Count(); ++i)
    if (!image->GetGUID().empty() && list_->GetItems(i)->GetGUID() == image->GetGUID()) return;
  // The list only carries the image to the bundle: the image keeps its owner's change handler
  // rather than one pointing into a list freed at EndGather.
  platform::TNotifyEvent ownHandler = image->OnChange;
  list_->Add(image);
  image->OnChange = std::move(ownHandler);
}

void TZorvImageExGather::EndGather(std::ostream& stream) {
  // Frees the list and ends gathering also when writing fails.
  std::unique_ptr<TZorvImageExList> list = std::move(list_);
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
  active_ = true;
}

void TZorvImageExGather::ClearStream() {
  stream_ = nullptr;
  active_ = false;
}

void TZorvImageExGather::FindImage(TZorvImageEx& image) {
  ZORV_ASSERT(active_ && stream_ != nullptr, "image gather: no bundle bound");
  // Every search starts at the bundle's start, so images may be read in any order.
  stream_->clear();
  stream_->seekg(bundleStart_);
  TImageBundleReader reader(*stream_);
  for (TImageBundleEntry entry; reader.Next(entry);) {
    if (entry.GUID == image.GetGUID()) {
      image.LoadFromFileBytes(reader.ReadData());
      return;
    }
  }
}

TZorvImageExGather& ImageExGather() {
  static TZorvImageExGather gather;
  return gather;
}

}  // namespace zorv
