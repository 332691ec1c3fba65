#include "annotation/app/logic/office_line.h"

#include "platform/gdiplus/pen.h"

namespace annotation {

ZORV_PUBLISHED(TLine,
               prop("DownWnd", &Self::DownWnd),
               prop("LineType", &Self::LineType),
               prop("PenEx", &Self::PenEx),
               prop("Points", &Self::Points),
               prop("WndType", &Self::WndType))

ZORV_PUBLISHED(TLineList)

TLine::TLine() : penEx_(std::make_unique<zorv::TZorvPenEx>()), points_(std::make_unique<zorv::TZorvPointFList>()) {
  penEx_->SetWidth(8.0f);
  penEx_->Brush()->SetSolidColor(0xFFFF0000);
  penEx_->SetStartCap(platform::gdiplus::LineCapRound);
  penEx_->SetEndCap(platform::gdiplus::LineCapRound);
}

TLine::~TLine() = default;

void TLineList::AddLine(std::unique_ptr<TLine> line) {
  {
    std::lock_guard g(mutex_);
    Add(std::move(line));
  }
  added_.notifyAll();
}

}  // namespace annotation
