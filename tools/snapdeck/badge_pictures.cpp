#include "badge_pictures.h"

namespace snapdeck {
namespace {

void Caption(vcl::TCanvas& c, int width, int top, const char* text) {
  c.Brush.Style = vcl::bsClear;
  c.Font.SetName("微软雅黑");
  c.Font.SetHeight(-14);
  c.Font.SetColor(vcl::clBlack);
  c.TextOut((width - c.TextWidth(text)) / 2, top, text);
}

void Dot(vcl::TCanvas& c, int cx, int cy, int r, vcl::TColor color) {
  c.Brush.Style = vcl::bsSolid;
  c.Brush.Color = color;
  c.Pen.Color = color;
  c.Ellipse(cx - r, cy - r, cx + r, cy + r);
}

void Box(vcl::TCanvas& c, const vcl::TRect& r, vcl::TColor color) {
  c.Brush.Style = vcl::bsSolid;
  c.Brush.Color = color;
  c.FillRect(r);
}

void Draw(vcl::TCanvas& c, TBadgePicture picture, int w, int h) {
  Box(c, {0, 0, w, h}, vcl::clWhite);
  switch (picture) {
    case TBadgePicture::StartRecording:
      Dot(c, w / 2, h * 3 / 8, h / 4, kRecordRed);
      Caption(c, w, h * 11 / 16, "开始录制");
      break;
    case TBadgePicture::Pause:
      Box(c, {w / 4, h / 4, w / 4 + w / 6, h * 3 / 4}, kPauseGrey);
      Box(c, {w * 3 / 4 - w / 6, h / 4, w * 3 / 4, h * 3 / 4}, kPauseGrey);
      break;
    case TBadgePicture::Resume:
      Dot(c, w / 2, h / 2, w / 3, kDoneGreen);
      break;
    case TBadgePicture::Stop:
      Box(c, {w / 5, h / 2 - w * 3 / 10, w * 4 / 5, h / 2 + w * 3 / 10}, kRecordRed);
      break;
    case TBadgePicture::Uploading:
      Box(c, {w / 8, h / 4, w * 7 / 8, h / 2}, kUploadBlue);
      Caption(c, w, h * 11 / 16, "上传中");
      break;
    case TBadgePicture::UploadCompleted:
      Dot(c, w / 2, h * 3 / 8, h / 4, kDoneGreen);
      Caption(c, w, h * 11 / 16, "上传完成");
      break;
  }
}

}  // namespace

void MakeTopMost(vcl::TCustomForm& form) {
  form.SetFormStyle(vcl::fsStayOnTop);
  form.SetExStyle(form.ExStyle() | vcl::WS_EX_TOPMOST | vcl::WS_EX_TOOLWINDOW);
}

vcl::TPaintBox* MakeBadgePicture(vcl::TWinControl* parent, const char* name, TBadgePicture picture, int left, int top,
                                 int width, int height) {
  auto* box = new vcl::TPaintBox(parent);
  box->SetName(name);
  box->SetParent(parent);
  box->SetBounds(left, top, width, height);
  box->OnPaint = [box, picture](platform::TObject*) { Draw(*box->Canvas(), picture, box->Width(), box->Height()); };
  return box;
}

}  // namespace snapdeck
