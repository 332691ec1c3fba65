#include "platform/vcl/virtual_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/region.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"
#include "vcl_test_support.h"

namespace vcl {
namespace {

namespace gdip = platform::gdiplus;
using testing::Near;
using testing::Rgb;

class VirtualScreen : public platform::win::testing::FreshRuntime {
 protected:
  // A borderless form of one colour.
  static std::unique_ptr<TForm> plainForm(int x, int y, int w, int h, TColor color) {
    auto form = std::make_unique<TForm>();
    form->SetBorderStyle(bsNone);
    form->SetBounds(x, y, w, h);
    form->SetColor(color);
    return form;
  }
  const std::uint32_t desktop = ColorToArgb(clBackground) & 0xFFFFFF;
};

TEST_F(VirtualScreen, OverlappingLayeredWindowsComposeInZOrder) {
  auto red = plainForm(0, 0, 100, 100, clRed);
  auto blue = plainForm(50, 50, 100, 100, clBlue);
  red->Show();
  blue->Show();  // shown last: on top
  blue->SetAlphaBlend(true);
  blue->SetAlphaBlendValue(128);

  gdip::Bitmap shot = CaptureScreen(0, 0, 200, 200);
  testing::SavePicture(shot, "layered_windows");
  EXPECT_EQ(Rgb(shot, 25, 25), 0xFF0000u);
  // Half of blue over red, half of blue over the desktop.
  EXPECT_TRUE(Near(Rgb(shot, 75, 75), 0x7F0080u)) << std::hex << Rgb(shot, 75, 75);
  const std::uint32_t overDesk = (((desktop >> 16) & 0xFF) * 127 / 255) << 16 |
                                 (((desktop >> 8) & 0xFF) * 127 / 255) << 8 |
                                 (((desktop & 0xFF) * 127 + 255 * 128) / 255);
  EXPECT_TRUE(Near(Rgb(shot, 125, 125), overDesk)) << std::hex << Rgb(shot, 125, 125);
  EXPECT_EQ(Rgb(shot, 175, 175), desktop);
  // A copy without layered windows shows only the red one.
  shot = CaptureScreen(0, 0, 200, 200, false);
  EXPECT_EQ(Rgb(shot, 75, 75), 0xFF0000u);
  EXPECT_EQ(Rgb(shot, 125, 125), desktop);

  // A colour key leaves the blue window's blue pixels out; the mouse goes through them.
  blue->SetAlphaBlend(false);
  blue->SetTransparentColor(true);
  blue->SetTransparentColorValue(clBlue);
  shot = CaptureScreen(0, 0, 200, 200);
  EXPECT_EQ(Rgb(shot, 75, 75), 0xFF0000u);
  EXPECT_EQ(Rgb(shot, 125, 125), desktop);
  EXPECT_EQ(WindowFromScreenPoint(75, 75), red->Handle());
  EXPECT_EQ(WindowFromScreenPoint(125, 125), 0u);

  // Raising the red window puts it above; a window region clips it.
  blue->SetTransparentColor(false);
  red->BringToFront();
  gdip::Region left(gdip::RectF{0, 0, 60, 100});
  red->SetWindowRegion(&left);
  shot = CaptureScreen(0, 0, 200, 200);
  testing::SavePicture(shot, "region_and_z_order");
  EXPECT_EQ(Rgb(shot, 55, 55), 0xFF0000u);
  EXPECT_EQ(Rgb(shot, 75, 75), 0x0000FFu);
  EXPECT_EQ(Rgb(shot, 75, 25), desktop);
  EXPECT_EQ(WindowFromScreenPoint(75, 75), blue->Handle());
  EXPECT_EQ(WindowFromScreenPoint(55, 55), red->Handle());

  // A hidden window has no pixels.
  blue->Hide();
  shot = CaptureScreen(0, 0, 200, 200);
  EXPECT_EQ(Rgb(shot, 125, 125), desktop);
}

TEST_F(VirtualScreen, AnAlmostInvisibleCatcherStillTakesTheMouse) {
  // The screen-marking pair: a key-coloured overlay above a catcher of alpha 1.
  auto catcher = plainForm(0, 0, 200, 200, clSilver);
  catcher->SetAlphaBlend(true);
  catcher->SetAlphaBlendValue(1);
  auto overlay = plainForm(0, 0, 200, 200, static_cast<TColor>(0xF0CAA6));
  overlay->SetTransparentColor(true);
  overlay->SetTransparentColorValue(static_cast<TColor>(0xF0CAA6));
  overlay->SetFormStyle(fsStayOnTop);
  int catches = 0;
  catcher->OnMouseDown = [&](platform::TObject*, TMouseButton, TShiftState, int, int) { ++catches; };
  catcher->Show();
  overlay->Show();
  EXPECT_EQ(WindowFromScreenPoint(10, 10), catcher->Handle());
  SendMouseClick(mbLeft, 10, 10);
  EXPECT_EQ(catches, 1);
  // The catcher shows as almost nothing over the desktop.
  gdip::Bitmap shot = CaptureScreen(0, 0, 20, 20);
  EXPECT_TRUE(Near(Rgb(shot, 5, 5), desktop, 2));
}

// Each way of changing a key-coloured form's pixels right after a hit test read them: the next
// hit test sees the change (a dot drawn there takes the mouse, the dot gone lets it through).
struct PixelChange {
  const char* name;
  // Makes the pixels around (20, 20) of the form red, or the key colour again.
  std::function<void(TForm&, TPaintBox&, bool& formDot, bool red)> change;
};

constexpr TRect kDot{18, 18, 23, 23};

void DrawDot(gdip::Bitmap& bitmap, bool red) {
  gdip::Graphics g(bitmap);
  g.setClip(gdip::RectF{float(kDot.Left), float(kDot.Top), float(kDot.Width()), float(kDot.Height())});
  g.clear(red ? 0xFFFF0000u : 0xFFFFFFFFu);
}

TEST_F(VirtualScreen, AChangeJustMadeIsSeenByTheNextHitTest) {
  const PixelChange changes[] = {
      {"a child drawn on in a part",
       [](TForm&, TPaintBox& box, bool&, bool red) { DrawDot(*box.SurfaceBitmap(kDot), red); }},
      {"a child drawn on as a whole", [](TForm&, TPaintBox& box, bool&, bool red) { DrawDot(*box.SurfaceBitmap(), red); }},
      {"the form's paint, a part invalidated",
       [](TForm& form, TPaintBox&, bool& formDot, bool red) {
         formDot = red;
         form.Invalidate(Rect(10, 10, 30, 30));
       }},
      {"the form's paint, all of it invalidated",
       [](TForm& form, TPaintBox&, bool& formDot, bool red) {
         formDot = red;
         form.Invalidate();
       }},
  };
  for (const PixelChange& c : changes) {
    SCOPED_TRACE(c.name);
    // White is see-through; a paint box over all of the form shows nothing until drawn on.
    auto form = plainForm(100, 100, 60, 60, clWhite);
    form->SetTransparentColor(true);
    form->SetTransparentColorValue(clWhite);
    bool formDot = false;
    form->OnPaint = [&](platform::TObject*) {
      if (!formDot) return;
      form->Canvas()->Brush.Color = clRed;
      form->Canvas()->FillRect(kDot);
    };
    auto* box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetAlign(alClient);
    form->Show();
    EXPECT_EQ(WindowFromScreenPoint(120, 120), 0u);
    c.change(*form, *box, formDot, true);
    EXPECT_EQ(WindowFromScreenPoint(120, 120), form->Handle());
    EXPECT_EQ(WindowFromScreenPoint(130, 130), 0u);
    c.change(*form, *box, formDot, false);
    EXPECT_EQ(WindowFromScreenPoint(120, 120), 0u);
  }
}

// What a form shows at a point, asked while parts of it wait to be painted, is what its
// surface holds there once painted: an opaque child pixel answers at once, anything else has
// the form painted first.
TEST_F(VirtualScreen, AFormsShownPixelIsWhatItsPaintedSurfaceHoldsThere) {
  auto form = plainForm(0, 0, 90, 60, clWhite);
  form->SetBorderStyle(bsSingle);  // a frame: the children sit inside it
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 30, 30);
  panel->SetColor(clBlue);
  auto* inner = new TPaintBox(panel);  // half see-through in its middle, clear elsewhere
  inner->SetParent(panel);
  inner->SetBounds(5, 5, 20, 20);
  auto* box = new TPaintBox(form.get());  // an opaque dot and a half see-through one
  box->SetParent(form.get());
  box->SetBounds(40, 0, 40, 40);
  auto* hidden = new TPanel(form.get());
  hidden->SetParent(form.get());
  hidden->SetBounds(0, 35, 20, 20);
  hidden->SetColor(clBlack);
  hidden->Hide();
  auto* wide = new TPanel(form.get());  // too wide to compose: neither it nor its child shows
  wide->SetParent(form.get());
  wide->SetBounds(25, 45, gdip::kMaxDrawnBitmapSide + 1, 10);
  wide->SetColor(clBlack);
  auto* inWide = new TPaintBox(wide);
  inWide->SetParent(wide);
  inWide->SetBounds(0, 0, 10, 10);
  form->Show();
  const auto fill = [](TControl& c, TRect r, std::uint32_t argb) {
    gdip::Graphics g(*c.SurfaceBitmap(r));
    g.setClip(gdip::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
    g.clear(argb);
  };
  fill(*inner, {8, 8, 12, 12}, 0x8000FF00u);
  fill(*box, {5, 5, 10, 10}, 0xFFFF0000u);
  fill(*box, {20, 20, 25, 25}, 0x80FF00FFu);
  fill(*inWide, {0, 0, 10, 10}, 0xFF00FF00u);
  const TRect in = form->NonClientInsets();
  struct Case {
    const char* where;
    int x, y;  // client coordinates
  };
  const Case cases[] = {
      {"the panel", 2, 2},          {"the half see-through dot in the panel", 15, 15},
      {"the panel's clear box", 7, 7}, {"the box's opaque dot", 47, 7},
      {"the box's half dot", 62, 22},  {"the box's clear part", 70, 35},
      {"the form itself", 85, 50},     {"the hidden panel", 5, 40},
      {"a child of a panel too wide to compose", 28, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    form->Invalidate();
    panel->Invalidate();
    const auto asked = form->ShownPixel(in.Left + c.x, in.Top + c.y);
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, form->Surface()->pixel(in.Left + c.x, in.Top + c.y));
    EXPECT_EQ(form->ShownPixel(in.Left + c.x, in.Top + c.y), asked) << "asked again once painted";
  }
  EXPECT_EQ(form->ShownPixel(-1, 5), std::nullopt);
  EXPECT_EQ(form->ShownPixel(5, form->Height()), std::nullopt);
}

TEST_F(VirtualScreen, DesktopPictureLiesUnderEverything) {
  gdip::Bitmap picture(2, 1);
  picture.setPixel(0, 0, 0xFF102030);
  picture.setPixel(1, 0, 0xFF405060);
  SetDesktopPicture(&picture);
  struct Reset {
    ~Reset() { SetDesktopPicture(nullptr); }
  } reset;
  const int w = platform::win::GetScreenWidth();
  gdip::Bitmap shot = CaptureScreen();
  EXPECT_EQ(shot.width(), w);
  EXPECT_EQ(Rgb(shot, 0, 0), 0x102030u);
  EXPECT_EQ(Rgb(shot, w - 1, 0), 0x405060u);
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

namespace win = platform::win;

// A window without a form (another program's, as far as this process knows) that records what
// reaches it.
struct BareWindow {
  explicit BareWindow(win::Rect r) {
    hwnd = win::CreateWindow("OtherApp", "other", [this](win::HWND, win::UINT msg, win::WPARAM wp, win::LPARAM lp) {
      if (msg != win::WM_DESTROY) got.push_back({msg, wp, lp});
      return win::LRESULT{0};
    });
    win::MoveWindow(hwnd, r.left, r.top, r.width(), r.height());
    win::ShowWindow(hwnd, win::SW_SHOW);
  }
  ~BareWindow() { win::DestroyWindow(hwnd); }
  struct Msg {
    win::UINT msg;
    win::WPARAM wParam;
    win::LPARAM lParam;
    bool operator==(const Msg&) const = default;
  };
  win::HWND hwnd;
  std::vector<Msg> got;
};

TEST_F(VirtualScreen, InputForAWindowWithoutAFormArrivesAsItsWindowMessages) {
  BareWindow other({100, 50, 400, 300});
  win::SetForegroundWindow(other.hwnd);
  InjectedInputRecorder recorder;
  SendKeyDown(VK_CONTROL, {ssCtrl});
  SendKey('M', {ssCtrl}, u'm');
  SendKeyUp(VK_CONTROL);
  SendKeyDown(VK_MENU, {ssAlt});
  SendMouseClick(mbRight, 110, 70);
  SendMouseInput(MOUSEEVENTF_WHEEL, 0, 0, 120);
  win::PumpMessages();
  using M = BareWindow::Msg;
  const std::vector<M> expected = {
      {WM_KEYDOWN, VK_CONTROL, 1},       {WM_KEYDOWN, 'M', 1},
      {WM_CHAR, u'm', 1},                {WM_KEYUP, 'M', static_cast<win::LPARAM>(0xC0000001u)},
      {WM_KEYUP, VK_CONTROL, static_cast<win::LPARAM>(0xC0000001u)},
      {WM_SYSKEYDOWN, VK_MENU, 1},       {WM_RBUTTONDOWN, 0x0002, 10 | (20 << 16)},
      {WM_RBUTTONUP, 0, 10 | (20 << 16)}, {WM_MOUSEWHEEL, 120u << 16, 110 | (70 << 16)},
  };
  EXPECT_EQ(other.got, expected);
  EXPECT_EQ(recorder.Describe(), "v17 v77 'm ^77 ^17 v18 down R 110,70 up R 110,70 wheel 120");
  for (const InjectedInput& i : recorder.Inputs()) EXPECT_EQ(i.window, other.hwnd);
}

TEST_F(VirtualScreen, AKeyIsDownFromItsKeyDownToItsKeyUpWhereverItWent) {
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  SendKeyDown(VK_SHIFT, {ssShift});  // no foreground window takes it: still held
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  SendKey('A', {ssShift}, u'A');
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  EXPECT_FALSE(IsKeyDown('A'));
  SendKeyUp(VK_SHIFT);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  EXPECT_FALSE(IsKeyDown(0x1234));  // beyond the virtual keys
}

TEST_F(VirtualScreen, AbsoluteMouseInputMapsTheNormalisedRangeOntoTheScreen) {
  InjectedInputRecorder recorder;
  struct Case {
    int dx, dy;
    win::Point pixel;
  };
  // The default screen is 1920 x 1080.
  for (const Case& c : {Case{0, 0, {0, 0}}, Case{65535, 65535, {1919, 1079}}, Case{32768, 32768, {960, 540}},
                        Case{70000, -5, {1919, 0}}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    SendMouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, c.dx, c.dy);
    EXPECT_EQ(win::GetCursorPos(), c.pixel);
  }
  recorder.Clear();
  SendMouseInput(MOUSEEVENTF_MOVE, -19, 10);  // relative
  SendMouseInput(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0);
  EXPECT_EQ(recorder.Describe(), "move 1900,10 down L 1900,10 up L 1900,10");
}

TEST_F(VirtualScreen, LowLevelHooksSeeMouseInputFirstAndMaySwallowIt) {
  auto form = plainForm(0, 0, 200, 200, clRed);
  form->Show();
  std::vector<std::string> events;
  form->OnMouseDown = [&](platform::TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("form down " + std::to_string(x) + "," + std::to_string(y));
  };
  form->OnMouseUp = [&](platform::TObject*, TMouseButton, TShiftState, int, int) { events.push_back("form up"); };
  bool swallowPresses = true;
  const platform::win::HHOOK hook = platform::win::SetWindowsHookEx(
      platform::win::WH_MOUSE_LL, [&](int, platform::win::WPARAM msg, const platform::win::MSLLHOOKSTRUCT& e) -> LRESULT {
        // The pointer is at the event's point already.
        const platform::win::Point at = platform::win::GetCursorPos();
        events.push_back("hook " + std::to_string(msg) + " " + std::to_string(e.pt.x) + "," + std::to_string(e.pt.y) +
                         ((e.flags & platform::win::LLMHF_INJECTED) ? " injected" : "") +
                         (at.x == e.pt.x && at.y == e.pt.y ? "" : " pointer elsewhere") +
                         (msg == WM_MOUSEWHEEL ? " delta " + std::to_string(static_cast<std::int16_t>(e.mouseData >> 16)) : ""));
        return swallowPresses && msg != WM_MOUSEMOVE && msg != WM_MOUSEWHEEL;
      });
  InjectedInputRecorder recorder;
  SendMouseClick(mbLeft, 10, 20);
  swallowPresses = false;
  platform::win::SetCursorPos(30, 40);
  SendMouseInput(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_WHEEL, 0, 0, -120);
  EXPECT_EQ(events, (std::vector<std::string>{"hook 513 10,20", "hook 514 10,20", "hook 513 30,40 injected",
                                              "form down 30,40", "hook 514 30,40 injected", "form up",
                                              "hook 522 30,40 injected delta -120"}));
  // Swallowed input reached no window.
  EXPECT_EQ(recorder.Inputs()[0].window, 0u);
  EXPECT_EQ(recorder.Inputs()[2].window, form->Handle());
  platform::win::UnhookWindowsHookEx(hook);
}

TEST_F(VirtualScreen, FormsAnswerTheHitTestFromTheirFrame) {
  auto plain = plainForm(0, 0, 200, 200, clRed);
  auto framed = plainForm(300, 300, 200, 200, clBlue);
  framed->SetBorderStyle(bsSizeable);
  framed->SetBounds(300, 300, 200, 200);
  struct Case {
    TForm* form;
    int x, y;
    LRESULT code;
  };
  const Case cases[] = {{plain.get(), 100, 5, platform::win::HTCLIENT},    {plain.get(), 250, 5, platform::win::HTNOWHERE},
                        {framed.get(), 400, 310, platform::win::HTCAPTION}, {framed.get(), 400, 400, platform::win::HTCLIENT},
                        {framed.get(), 301, 400, platform::win::HTLEFT},    {framed.get(), 499, 499, platform::win::HTBOTTOMRIGHT},
                        {framed.get(), 301, 301, platform::win::HTTOPLEFT}, {framed.get(), 400, 498, platform::win::HTBOTTOM}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::win::SendMessage(c.form->Handle(), platform::win::WM_NCHITTEST, 0, platform::win::MakeLParam(c.x, c.y)),
              c.code)
        << c.x << "," << c.y;
}

}  // namespace
}  // namespace vcl
