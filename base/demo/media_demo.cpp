// Media and pictures on their main road: the first frame of a small video written here, the
// shell icons of a few kinds of file saved in the 256-colour icon layout, and a board-like
// document whose images are gathered into the bundle behind its XML and bound back from it; a
// cut copy of that document fails with one clean error.
//
//   media_demo <output folder>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "base/image_bundle.h"
#include "base/image_ex_gather.h"
#include "base/mm_fn.h"
#include "base/pic_fn.h"
#include "base/zorv_xml_file.h"
#include "video_writer.h"

using namespace zorv;

namespace {

void saveXmlAndBundle(const std::vector<TZorvImageEx*>& images, std::ostream& out, std::size_t& xmlSize) {
  ImageExGather().BeginGather();
  TZorvXmlFile doc(TBaseFlavour::Annotation);
  platform::XmlNode root = doc.CreateRoot("Page");
  for (TZorvImageEx* image : images) image->SaveToXmlNode(root.NodeNew("Image"));
  const std::string xml = doc.SaveToString();
  xmlSize = xml.size();
  out << xml;
  ImageExGather().EndGather(out);
}

int loadXmlAndBundle(const std::string& bytes, std::size_t xmlSize) {
  TZorvXmlFile doc(TBaseFlavour::Annotation);
  doc.LoadFromString(std::string_view(bytes).substr(0, xmlSize));
  std::istringstream in(bytes);
  in.seekg(static_cast<std::streamoff>(xmlSize));
  ImageExGather().SetStream(in);
  int shown = 0;
  try {
    for (platform::XmlNode n = doc.Root().FirstElement(); n; n = n.NextSiblingElement()) {
      TZorvImageEx image;
      image.LoadFromXmlNode(n);
      std::printf("  image %s %s %dx%d\n", image.GetGUID().c_str(), image.GetFileExt().c_str(), image.GetWidth(),
                  image.GetHeight());
      ++shown;
    }
  } catch (...) {
    ImageExGather().ClearStream();
    throw;
  }
  ImageExGather().ClearStream();
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: media_demo <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    // A video: red and blue halves; its thumbnail is the first frame at the top-left of 400 x 300.
    const std::string video = dir + "/clip.avi";
    zorv::testing::WriteTestVideo(video, 160, 120, 10, [](int, int x, int) { return x < 80 ? 0xFF0000u : 0x0000FFu; });
    auto frame = TZorvMMfn::GetVideoFrame(video, 400, 300);
    if (!frame) throw std::runtime_error("no frame from " + video);
    frame->SaveToFile(dir + "/clip_first_frame.bmp");
    std::printf("video: %s gives a %dx%d thumbnail -> clip_first_frame.bmp\n", video.c_str(), frame->Width(),
                frame->Height());
    std::printf("video: notes.pdf is %sa video\n", TZorvMMfn::IsVideoFile("notes.pdf") ? "" : "not ");

    for (const char* name : {"lesson.pptx", "notes.pdf", "song.mp3", "archive.zip"}) {
      TZorvIcon icon;
      TZorvPicfn::GetFileIcon(name, true, icon);
      const std::string file = dir + "/icons/" + name + ".ico";
      icon.SaveToFile(file);
      std::printf("icon: %s -> %s\n", name, file.c_str());
    }

    TZorvImageEx picture, thumb;
    picture.LoadFromFile(dir + "/clip_first_frame.bmp");
    thumb.LoadFromFile(video);
    std::ostringstream document;
    std::size_t xmlSize = 0;
    saveXmlAndBundle({&picture, &thumb, &picture}, document, xmlSize);
    const std::string bytes = document.str();
    std::ofstream(dir + "/page.doc", std::ios::binary) << bytes;
    std::printf("document: %zu bytes of XML, a bundle of %zu bytes (the image used twice is in it once)\n", xmlSize,
                bytes.size() - xmlSize);
    std::printf("document: %d images bound back\n", loadXmlAndBundle(bytes, xmlSize));
    try {
      loadXmlAndBundle(bytes.substr(0, bytes.size() - 10), xmlSize);
      std::printf("document: the cut copy loaded (unexpected)\n");
      return 1;
    } catch (const EImageBundleError& e) {
      std::printf("document: a cut copy fails cleanly: %s\n", e.what());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "media_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
