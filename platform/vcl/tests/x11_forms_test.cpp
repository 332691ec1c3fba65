// Forms on a real X server: each case starts an Xvfb of its own, shows forms there and looks
// at them through a second connection, as another client of the server would.

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/image.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace vcl {
namespace {

namespace win = platform::win;
namespace gdip = platform::gdiplus;
using platform::x11::testing::XServer;

template <class T>
struct Freed {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

class X11 : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(ConnectDisplay(server.name()));
    display = CurrentXDisplay();
    c = server.connection();
  }
  void TearDown() override { DisconnectDisplay(); }

  // Lets the program run what is due and handle what the server sent, until both are quiet.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      Application().ProcessMessages();
      display->Sync();
    }
  }

  std::unique_ptr<TForm> form(TFormBorderStyle border, int x, int y, int w, int h, TColor color) {
    auto f = std::make_unique<TForm>();
    f->SetBorderStyle(border);
    f->SetBounds(x, y, w, h);
    f->SetColor(color);
    return f;
  }

  xcb_window_t xwindow(TCustomForm& f) { return display->XWindow(f.Handle()); }

  bool viewable(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  bool overrideRedirect(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->override_redirect;
  }
  // Root position and size.
  win::Rect geometry(xcb_window_t w) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, server.root(), 0, 0), nullptr));
    if (!g || !t) return {};
    return {t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
  }
  xcb_atom_t atom(const std::string& name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return r ? r->atom : 0;
  }
  std::string textProperty(xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!p) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(p.get())), xcb_get_property_value_length(p.get()));
  }
  std::vector<xcb_atom_t> atomsProperty(xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!p) return {};
    const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
    return std::vector<xcb_atom_t>(v, v + xcb_get_property_value_length(p.get()) / 4);
  }
  // The window's pixels as the server holds them (0xAARRGGBB; alpha only at depth 32).
  std::vector<std::uint32_t> image(xcb_window_t w, int width, int height) {
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<std::uint16_t>(width),
                         static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < width * height * 4) return {};
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
    std::memcpy(px.data(), xcb_get_image_data(r.get()), px.size() * 4);
    return px;
  }
  // Which pixels a shape of the window covers.
  std::vector<std::uint8_t> shapeMask(xcb_window_t w, xcb_shape_kind_t kind, int width, int height) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    Reply<xcb_shape_get_rectangles_reply_t> r(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, kind), nullptr));
    if (!r) return mask;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
      for (int y = std::max<int>(0, rects[i].y); y < std::min<int>(height, rects[i].y + rects[i].height); ++y)
        for (int x = std::max<int>(0, rects[i].x); x < std::min<int>(width, rects[i].x + rects[i].width); ++x)
          mask[static_cast<std::size_t>(y) * width + x] = 1;
    return mask;
  }

  XServer server;
  std::shared_ptr<platform::x11::XDisplay> display;
  xcb_connection_t* c = nullptr;
};

TEST_F(X11, FormsAreMappedAtTheirBoundsWithTheirHints) {
  struct Case {
    const char* name;
    TFormBorderStyle border;
    bool stayOnTop, toolWindow;
    bool framed;
  };
  const Case cases[] = {
      {"borderless", bsNone, false, false, false},
      {"sizeable tool window", bsSizeToolWin, false, true, true},
      {"stay on top", bsNone, true, false, false},
      {"tool window style", bsSingle, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = form(k.border, 100, 50, 200, 120, clWhite);
    f->SetCaption(std::string("Caption ") + k.name);
    if (k.stayOnTop) f->SetFormStyle(fsStayOnTop);
    if (k.toolWindow && k.border != bsSizeToolWin) f->SetExStyle(f->ExStyle() | WS_EX_TOOLWINDOW);
    f->Show();
    settle();
    const xcb_window_t w = xwindow(*f);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(viewable(w));
    EXPECT_EQ(overrideRedirect(w), !k.framed);
    const TRect in = f->NonClientInsets();
    EXPECT_EQ(geometry(w), (win::Rect{100 + in.Left, 50 + in.Top, 300 - in.Right, 170 - in.Bottom}))
        << "the X window is the client area";
    const std::string cls = win::GetClassName(f->Handle());
    EXPECT_EQ(textProperty(w, "WM_CLASS"), cls + '\0' + cls + '\0');
    EXPECT_EQ(textProperty(w, "_NET_WM_NAME"), std::string("Caption ") + k.name);
    const auto states = atomsProperty(w, "_NET_WM_STATE");
    auto has = [&](const char* a) { return std::find(states.begin(), states.end(), atom(a)) != states.end(); };
    EXPECT_EQ(has("_NET_WM_STATE_ABOVE"), k.stayOnTop);
    EXPECT_EQ(has("_NET_WM_STATE_SKIP_TASKBAR"), k.toolWindow);
    EXPECT_EQ(atomsProperty(w, "_NET_WM_WINDOW_TYPE"),
              std::vector<xcb_atom_t>{atom(k.toolWindow ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL")});
    f->Hide();
    settle();
    EXPECT_FALSE(viewable(w));
  }
}

TEST_F(X11, MovesReachTheServerTheRegistryAndTheForm) {
  auto f = form(bsNone, 10, 20, 100, 80, clWhite);
  f->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  f->SetBounds(40, 30, 120, 90);
  settle();
  EXPECT_EQ(geometry(w), (win::Rect{40, 30, 160, 120}));
  // Another client moves it.
  const std::uint32_t values[] = {300, 200, 50, 60};
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  server.sync();
  settle();
  EXPECT_EQ(win::GetWindowRect(f->Handle()), (win::Rect{300, 200, 350, 260}));
  EXPECT_EQ(f->BoundsRect(), (TRect{300, 200, 350, 260}));
  EXPECT_EQ(geometry(w), (win::Rect{300, 200, 350, 260}));
}

TEST_F(X11, PixelsAreTheFormsBitmapAndOnlyChangesAreSentAgain) {
  auto f = form(bsSizeToolWin, 30, 40, 160, 120, clWhite);
  f->OnPaint = [&](platform::TObject*) {
    f->Canvas()->Brush.Color = clRed;
    f->Canvas()->FillRect({10, 30, 60, 70});
  };
  f->Show();
  settle();
  const TRect in = f->NonClientInsets();
  const int cw = f->ClientWidth(), ch = f->ClientHeight();
  const xcb_window_t w = xwindow(*f);
  const std::vector<std::uint32_t> shown = image(w, cw, ch);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(cw) * ch);
  gdip::Bitmap* surface = f->Surface();
  int differing = 0;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      if ((shown[static_cast<std::size_t>(y) * cw + x] & 0xFFFFFF) != (surface->pixel(x + in.Left, y + in.Top) & 0xFFFFFF))
        ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(display->LastSent(f->Handle()), (win::Rect{0, 0, cw, ch})) << "the first paint sends everything";

  // Drawing on the canvas outside a paint: only that rectangle goes again.
  f->Canvas()->Brush.Color = clBlue;
  f->Canvas()->FillRect({in.Left + 50, in.Top + 20, in.Left + 55, in.Top + 28});
  settle();
  EXPECT_EQ(display->LastSent(f->Handle()), (win::Rect{50, 20, 55, 28}));
  EXPECT_EQ(image(w, cw, ch)[static_cast<std::size_t>(22) * cw + 52] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(X11, TheShapeLeavesOutExactlyTheKeyPixels) {
  const TColor key = static_cast<TColor>(0xF0CAA6);
  auto f = form(bsNone, 0, 0, 64, 48, key);
  f->SetTransparentColor(true);
  f->SetTransparentColorValue(key);
  f->OnPaint = [&](platform::TObject*) {
    f->Canvas()->Brush.Color = clRed;
    f->Canvas()->FillRect({5, 6, 20, 30});
    f->Canvas()->FillRect({40, 10, 41, 11});
  };
  f->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  const auto bounding = shapeMask(w, XCB_SHAPE_SK_BOUNDING, 64, 48);
  const auto input = shapeMask(w, XCB_SHAPE_SK_INPUT, 64, 48);
  gdip::Bitmap* surface = f->Surface();
  int wrong = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool keyed = (surface->pixel(x, y) & 0xFFFFFF) == (ColorToArgb(key) & 0xFFFFFF);
      wrong += bounding[static_cast<std::size_t>(y) * 64 + x] == keyed;
      wrong += input[static_cast<std::size_t>(y) * 64 + x] == keyed;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(bounding[static_cast<std::size_t>(10) * 64 + 40], 1);
  EXPECT_EQ(bounding[static_cast<std::size_t>(10) * 64 + 41], 0);
}

TEST_F(X11, AlmostInvisibleWindowsTakeTheMouseWithoutShowing) {
  auto f = form(bsNone, 0, 0, 40, 30, clSilver);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(1);
  auto through = form(bsNone, 50, 0, 40, 30, clSilver);
  through->SetExStyle(through->ExStyle() | WS_EX_TRANSPARENT);
  f->Show();
  through->Show();
  settle();
  const auto bounding = shapeMask(xwindow(*f), XCB_SHAPE_SK_BOUNDING, 40, 30);
  const auto input = shapeMask(xwindow(*f), XCB_SHAPE_SK_INPUT, 40, 30);
  EXPECT_EQ(std::count(bounding.begin(), bounding.end(), 1), 0);
  EXPECT_EQ(std::count(input.begin(), input.end(), 1), 40 * 30);
  const auto passing = shapeMask(xwindow(*through), XCB_SHAPE_SK_INPUT, 40, 30);
  EXPECT_EQ(std::count(passing.begin(), passing.end(), 1), 0) << "WS_EX_TRANSPARENT lets the mouse through";
}

TEST_F(X11, WithACompositingManagerWindowsHavePremultipliedAlpha) {
  // The test's connection becomes the compositing manager and says so.
  const xcb_window_t owner = xcb_generate_id(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, server.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    screen->root_visual, 0, nullptr);
  xcb_set_selection_owner(c, owner, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
  xcb_client_message_event_t manager{};
  manager.response_type = XCB_CLIENT_MESSAGE;
  manager.format = 32;
  manager.window = server.root();
  manager.type = atom("MANAGER");
  manager.data.data32[1] = atom("_NET_WM_CM_S0");
  manager.data.data32[2] = owner;
  xcb_send_event(c, 0, server.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
  server.sync();
  const TColor key = static_cast<TColor>(0xF0CAA6);
  auto f = form(bsNone, 0, 0, 20, 10, key);
  f->SetTransparentColor(true);
  f->SetTransparentColorValue(key);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->OnPaint = [&](platform::TObject*) {
    f->Canvas()->Brush.Color = static_cast<TColor>(0x0040FF);  // red 255, green 64
    f->Canvas()->FillRect({0, 0, 10, 10});
  };
  f->Show();
  settle();
  ASSERT_TRUE(display->Composited());
  const xcb_window_t w = xwindow(*f);
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->depth, 32);
  const auto px = image(w, 20, 10);
  ASSERT_EQ(px.size(), 200u);
  EXPECT_EQ(px[5], 0x80802000u) << std::hex << px[5] << ": red 255 and green 64 at alpha 128";
  EXPECT_EQ(px[15], 0u) << "key pixels are fully transparent";

  // The manager leaves: the window is made again without alpha.
  xcb_destroy_window(c, owner);
  server.sync();
  settle();
  EXPECT_FALSE(display->Composited());
  Reply<xcb_get_geometry_reply_t> opaque(xcb_get_geometry_reply(c, xcb_get_geometry(c, xwindow(*f)), nullptr));
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->depth, 24);
}

TEST_F(X11, WithoutADisplayNothingIsShown) {
  DisconnectDisplay();
  auto f = form(bsNone, 0, 0, 30, 30, clWhite);
  f->Show();
  EXPECT_FALSE(CurrentXDisplay());
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr));
  ASSERT_TRUE(tree);
  EXPECT_EQ(xcb_query_tree_children_length(tree.get()), 0);
  display = nullptr;
}

}  // namespace
}  // namespace vcl
