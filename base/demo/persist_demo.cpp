// XML persistence on its main road: a list of strokes saved in both flavours of the base
// library and under both decimal separators, loaded back from a file and over HTTP, and a
// broken file ending its load with one change notice.
//
//   persist_demo <output folder>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/testing/persist_test_classes.h"
#include "platform/locale.h"
#include "platform/testing/loopback_http_server.h"

using namespace persisttest;

namespace {

void fill(TTestStrokeList& list) {
  auto red = std::make_unique<TTestStroke>();
  red->Caption = "";
  red->PenWidth = 2.5f;
  auto arrow = std::make_unique<TTestArrowStroke>();
  arrow->PenColor = 0xFF0000FF;
  arrow->PenType = ptHighlight;
  arrow->Caption = "arrow";
  arrow->Ratio = 1.5e-5;
  arrow->Styles = {fsBold, fsItalic};
  list.SelectedIndex = 1;
  list.Add(std::move(red));
  list.Add(std::move(arrow));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: persist_demo <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  TTestStrokeList list;
  fill(list);
  struct Setting {
    zorv::TBaseFlavour flavour;
    char separator;
    const char* file;
  } settings[] = {{zorv::TBaseFlavour::Hubdeck, '.', "/hubdeck-point.xml"},
                  {zorv::TBaseFlavour::Annotation, ',', "/annotation-comma.xml"}};
  for (const Setting& s : settings) {
    platform::FormatSettings fs;
    fs.decimalSeparator = s.separator;
    platform::ScopedFormatSettings scoped(fs);
    list.SaveToFile(dir + s.file, s.flavour);
    std::cout << "-- " << dir << s.file << "\n" << readFile(dir + s.file);
  }

  // Files of either flavour load under either separator.
  TTestStrokeList back;
  back.LoadFromFile(dir + "/annotation-comma.xml");
  std::cout << "loaded " << back.Count() << " strokes; the first keeps its caption \"" << back[0]->Caption
            << "\" (left out when empty), the second has ratio " << back[1]->Ratio << "\n";

  platform::testing::LoopbackHttpServer server({{"/strokes.xml", {200, readFile(dir + "/hubdeck-point.xml")}}});
  TTestStrokeList fetched;
  fetched.LoadFromURL(server.Url("/strokes.xml"));
  std::cout << "fetched " << fetched.Count() << " strokes from " << server.Url("/strokes.xml")
            << "; the first caption is \"" << fetched[0]->Caption << "\"\n";

  TTestStroke broken;
  int notices = 0;
  broken.OnChange = [&](platform::TObject*) { ++notices; };
  try {
    broken.LoadFromString("<TTestStroke Caption=\"kept\" PenColor=\"red\" Visible=\"False\"/>");
  } catch (const std::exception& e) {
    std::cout << "broken file: " << e.what() << "; caption \"" << broken.Caption << "\" was read before it, "
              << notices << " change notice\n";
  }
  return 0;
}
