#pragma once
// TPicture: holds one graphic of any registered format and picks its class for a file: by the
// file's extension, or by the data's signature when the data says another registered format
// (a renamed file) or the extension is not registered. Registered at start: .bmp, .png,
// .jpg/.jpeg/.jpe/.jfif, .gif, .ico, .emf, .wmf. Controls showing a picture (TImage) follow its
// OnChange.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/vcl/graphics.h"

namespace vcl {

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

class TPicture : public platform::TPersistent {
  ZORV_CLASS(TPicture, platform::TPersistent)

 public:
  TPicture();
  ~TPicture() override;

  // Null while the picture is empty.
  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Throws EInvalidGraphic for a missing or unreadable file and for data of no registered
  // format ("Unknown picture file extension (.xyz)"); the picture is unchanged then.
  void LoadFromFile(const std::string& fileName);
  // Picks the format by the data's signature.
  void LoadFromStream(std::istream& stream);
  void SaveToFile(const std::string& fileName) const;

  // A copy of another picture's graphic, or of a graphic; null empties the picture.
  void Assign(const platform::TPersistent* source) override;

  // Adds or replaces the class for an extension (with its dot, any case).
  static void RegisterFileFormat(const std::string& extension, const std::string& description, TGraphicFactory factory);
  // The class registered for the extension, or null.
  static TGraphicFactory FactoryForExtension(const std::string& extension);
  // The open dialog's filter of the registered formats: "All (*.bmp;...)|*.bmp;...", then one
  // "Description (*.ext)|*.ext" pair per extension, in extension order.
  static std::string GraphicFilter();

  // Fires when the picture takes another graphic, and when its graphic changes (the graphic's
  // own OnChange belongs to the picture while it holds it).
  platform::TNotifyEvent OnChange;

 private:
  void loadBytes(const std::string& bytes, TGraphicFactory factory);
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace vcl
