#include "base/image_ex_list.h"

#include <istream>
#include <sstream>

#include "base/image_bundle.h"
#include "platform/debug_output.h"

namespace zorv {

ZORV_PUBLISHED(TZorvImageExList)

void TZorvImageExList::SaveToStream(std::ostream& stream, TBaseFlavour) {
  TImageBundleWriter writer(stream);
  for (int i = 0; i < Count(); ++i) {
    TZorvImageEx* image = GetItems(i);
    std::ostringstream data;
    image->SaveToStream(data);
    // Without kept bytes the image writes PNG data: tag it so, or it would read back as
    // nothing but a file icon.
    const bool keptBytes = !image->GetFileExt().empty() && !image->GetBytes().empty();
    const std::string ext = keptBytes || data.tellp() <= 0 ? image->GetFileExt() : ".PNG";
    writer.Add(image->GetGUID(), ext, std::move(data).str());
  }
  writer.Finish();
}

void TZorvImageExList::LoadFromStream(std::istream& stream) {
  Clear();
  TImageBundleReader reader(stream);
  for (TImageBundleEntry entry; reader.Next(entry);) {
    auto image = std::make_unique<TZorvImageEx>();
    if (TZorvImageEx::IsSafeFileExt(entry.FileExt)) {
      image->SetFileExt(entry.FileExt);
      image->LoadFromFileBytes(reader.ReadData());
      image->SetFileExt(entry.FileExt);
    } else {
      platform::debugOutput("image bundle: entry " + entry.GUID + " with extension \"" + entry.FileExt +
                            "\" refused; its image stays empty");
    }
    image->SetGUID(entry.GUID);
    Add(std::move(image));
  }
}

}  // namespace zorv
