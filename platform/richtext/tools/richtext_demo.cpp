// Demo: a short Chinese text in two fonts and colours, read from RTF and drawn into a
// transparent picture, saved as PNG in the folder given.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/richtext/rich_text_renderer.h"
#include "platform/richtext/rtf_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: richtext_demo <output folder>\n");
    return 2;
  }
  using namespace platform::richtext;
  // As a Chinese word processor writes it: the font names and the first line in code page 936,
  // the second line as Unicode escapes.
  const std::string_view rtf =
      R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Tahoma;}})"
      R"({\colortbl ;\red192\green0\blue0;\red0\green90\blue180;}\uc1)"
      R"(\pard\qc\sa120\f0\fs40\cf1\b \'bb\'a5\'b6\'af\'b0\'d7\'b0\'e5\b0\par)"
      R"(\pard\li240\f1\fs28\cf2 Rich text: \u20320?\u22909?\u65292?\u21516?\u23398?\u20204?\u65281? )"
      R"({\i\ul italic}, {\strike struck} and {\highlight1\cf0 marked}.\par})";
  const auto document = readRtf(rtf);
  if (!document) return 1;
  std::printf("read %zu paragraphs: %s\n", document->paragraphs.size(), document->plainText().c_str());
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "richtext.png";
  renderRichText(*document, 420, 130).save(file, platform::gdiplus::ImageFormat::Png);
  std::printf("drawn at 420 x 130 into %s\n", file.c_str());
  return 0;
}
