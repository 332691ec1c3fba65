#include "annotation/app/office/word_mark.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "annotation/app/logic/office_line.h"

namespace annotation {

namespace office = platform::office;
namespace win = platform::win;

namespace {

// Word names a freeform "vFreeForm <n>"; the strokes drawn here are named "SelfDraw <n>".
constexpr std::string_view kWordFreeformName = "vFreeForm";
constexpr std::string_view kSelfDrawName = "SelfDraw";

// The first occurrence of `what` in `text`, letter case ignored, replaced by `by`.
std::string replaceFirstIgnoringCase(std::string text, std::string_view what, std::string_view by) {
  const auto at = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  if (at != text.end()) text.replace(at, at + static_cast<std::ptrdiff_t>(what.size()), by);
  return text;
}

}  // namespace

bool TWordMark::IsWordWindow(win::HWND window) {
  return WindowClassIs(window, "_WwG") && WindowClassIs(win::GetParent(win::GetParent(window)), "_WwF");
}

std::shared_ptr<office::WordWindow> TWordMark::GetWordWindowObject(win::HWND window) {
  try {
    return office::officeServer().WordWindowFromHandle(window);
  } catch (const office::OfficeError&) {
    return nullptr;
  }
}

std::unique_ptr<office::WordApplication> TWordMark::ConnectWord() {
  return AttachRunning(office::officeServer().CreateWord());
}

bool TWordMark::DrawLine(const TLine& line) {
  if (line.Points()->Count() < kMinStrokePoints) return false;
  const auto window = GetWordWindowObject(line.DownWnd);
  if (!window) return false;
  try {
    const auto shapes = window->Document()->Shapes();
    // The screen pixel of the document's point (0,0): where Word shows a line drawn from there.
    int left = 0, top = 0, width = 0, height = 0;
    {
      const auto probe = shapes->AddLine(0, 0, 1, 1);
      try {
        window->GetPoint(left, top, width, height, *probe);
      } catch (const office::OfficeError&) {
        probe->Delete();
        throw;
      }
      probe->Delete();
    }
    const int zoom = window->ZoomPercentage();
    if (zoom <= 0) return false;
    const float factor = 100.0f / static_cast<float>(zoom);
    std::vector<zorv::PointF> points;
    for (const zorv::PointF& p : line.Points()->GetPointArray())
      points.push_back({(p.X - static_cast<float>(left)) * 0.75f * factor, (p.Y - static_cast<float>(top)) * 0.75f * factor});
    const auto shape = BuildStrokeFreeform(*shapes, points);
    shape->SetName(replaceFirstIgnoringCase(shape->Name(), kWordFreeformName, kSelfDrawName));
    const std::uint32_t argb = line.PenEx()->Brush()->GetSolidColor();
    shape->SetProperty("Line.ForeColor.RGB", WindowsColorOf(argb));
    shape->SetProperty("Line.Transparency", (255.0 - static_cast<double>(argb >> 24)) / 255.0);
    shape->SetProperty("Line.Weight", line.PenEx()->GetWidth() * 0.75f * factor);
    shape->SetProperty("Line.Style", office::msoLineSingle);
    return true;
  } catch (const office::OfficeError&) {
    return false;
  }
}

bool TWordMark::SmallScroll(int down, int toRight) {
  return SmallScrollActiveWindow(ConnectWord(), down, toRight);
}

}  // namespace annotation
