// Forms on a real X server: each case starts an Xvfb of its own, shows forms there and looks
// at them through a second connection, as another client of the server would.

#include <set>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "x11_fixture.h"

namespace vcl {
namespace {

using namespace x11_testing;

TEST_F(X11, FormsAreMappedAtTheirBoundsWithTheirHints) {
  struct Case {
    const char* name;
    TFormBorderStyle border;
    bool stayOnTop, toolWindow;
    bool framed;
    bool overrideRedirect;  // only top-most borderless windows bypass the window manager
    bool topMostByCall = false;  // put in the top-most band by SetWindowPos once shown
  };
  const Case cases[] = {
      {"borderless", bsNone, false, false, false, false},
      {"sizeable tool window", bsSizeToolWin, false, true, true, false},
      {"stay on top", bsNone, true, false, false, true},
      {"tool window style", bsSingle, false, true, true, false},
      {"made top-most by a call", bsNone, true, true, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = form(k.border, 100, 50, 200, 120, clWhite);
    f->SetCaption(std::string("Caption ") + k.name);
    if (k.stayOnTop && !k.topMostByCall) f->SetFormStyle(fsStayOnTop);
    if (k.toolWindow && k.border != bsSizeToolWin) f->SetExStyle(f->ExStyle() | WS_EX_TOOLWINDOW);
    f->Show();
    if (k.topMostByCall)
      win::SetWindowPos(f->Handle(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    settle();
    const xcb_window_t w = xwindow(*f);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(viewable(w));
    EXPECT_EQ(overrideRedirect(w), k.overrideRedirect);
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

// Without a compositor a window shows from the moment it is mapped: it must never show a
// background of its own (a full-screen overlay would black out the screen) nor its key pixels.
TEST_F(X11, AWindowAppearsWithItsShapeAndPixelsNeverABlackBackground) {
  const std::uint32_t desk = 0x3060A0;
  xcb_change_window_attributes(c, server.root(), XCB_CW_BACK_PIXEL, &desk);
  xcb_clear_area(c, 0, server.root(), 0, 0, 0, 0);
  server.sync();
  auto f = form(bsNone, 100, 100, 200, 100, clSkyBlue);
  f->SetTransparentColorValue(clSkyBlue);
  f->SetTransparentColor(true);
  auto* panel = new TPanel(f.get());
  panel->SetParent(f.get());
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  panel->SetBounds(50, 25, 100, 50);
  std::vector<std::uint32_t> shown;
  platform::MainLoop& loop = Application().Loop();
  loop.post([&] {
    f->Show();
    // The server has what the program sent for the show, before its loop runs again.
    xcb_connection_t* program = display->Connection();
    std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    shown = image(server.root(), 400, 300);
    loop.quit();
  });
  loop.run();
  ASSERT_EQ(shown.size(), 400u * 300u);
  auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * 400 + x] & 0xFFFFFF; };
  EXPECT_TRUE(viewable(xwindow(*f)));
  EXPECT_EQ(at(110, 110), desk) << "a key pixel shows the desktop";
  EXPECT_EQ(at(290, 190), desk);
  EXPECT_EQ(at(200, 150), 0xFFFFFFu) << "the panel shows at once";
  EXPECT_EQ(at(151, 126), 0xFFFFFFu);
}

TEST_F(X11, MovesReachTheServerTheRegistryAndTheForm) {
  auto f = form(bsNone, 10, 20, 100, 80, clWhite);
  f->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  f->SetBounds(40, 30, 120, 90);
  settle();
  EXPECT_EQ(geometry(w), (win::Rect{40, 30, 160, 120}));
  // A worker thread moves it: the change reaches the server through the main thread.
  std::thread([&] { win::MoveWindow(f->Handle(), 70, 80, 120, 90); }).join();
  settle();
  EXPECT_EQ(geometry(w), (win::Rect{70, 80, 190, 170}));
  EXPECT_EQ(f->BoundsRect(), (TRect{70, 80, 190, 170}));
  // Another client moves it.
  const std::uint32_t values[] = {300, 200, 50, 60};
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  server.sync();
  settle();
  EXPECT_EQ(win::GetWindowRect(f->Handle()), (win::Rect{300, 200, 350, 260}));
  EXPECT_EQ(f->BoundsRect(), (TRect{300, 200, 350, 260}));
  EXPECT_EQ(geometry(w), (win::Rect{300, 200, 350, 260}));
  // Grown by another client: the form paints again at its new size, and that is shown.
  int paints = 0;
  f->OnPaint = [&](platform::TObject*) {
    ++paints;
    f->Canvas()->Brush.Color = clRed;
    f->Canvas()->FillRect(f->ClientRect());
  };
  const std::uint32_t grown[] = {300, 200, 250, 160};
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       grown);
  server.sync();
  settle();
  EXPECT_EQ(f->BoundsRect(), (TRect{300, 200, 550, 360}));
  EXPECT_GE(paints, 1);
  EXPECT_EQ(image(w, 250, 160).back() & 0xFFFFFF, 0xFF0000u);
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

TEST_F(X11, AnInvalidatedRectangleIsAllThatIsPaintedComparedAndSent) {
  auto f = form(bsSizeToolWin, 30, 40, 160, 120, clWhite);
  int paints = 0;
  f->OnPaint = [&](platform::TObject*) {
    // Every paint its own colour over the whole client area; the clip keeps it to its part.
    const TColor colours[] = {clRed, clBlue, clLime};
    f->Canvas()->Brush.Color = colours[paints++ % 3];
    f->Canvas()->FillRect({0, 0, f->Width(), f->Height()});  // window coordinates
  };
  f->Show();
  settle();
  const TRect in = f->NonClientInsets();
  const int cw = f->ClientWidth(), ch = f->ClientHeight();
  const xcb_window_t w = xwindow(*f);
  ASSERT_EQ(image(w, cw, ch)[static_cast<std::size_t>(5) * cw + 5] & 0xFFFFFF, 0xFF0000u);
  // A pixel changed behind the form's back is not compared, so not sent.
  f->Surface()->setPixel(in.Left + 100, in.Top + 60, 0xFF00FF00);
  f->Invalidate({in.Left + 20, in.Top + 10, in.Left + 30, in.Top + 25});
  settle();
  EXPECT_EQ(display->LastSent(f->Handle()), (win::Rect{20, 10, 30, 25}));
  const std::vector<std::uint32_t> shown = image(w, cw, ch);
  EXPECT_EQ(shown[static_cast<std::size_t>(12) * cw + 22] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown[static_cast<std::size_t>(30) * cw + 22] & 0xFFFFFF, 0xFF0000u) << "outside the rectangle";
  EXPECT_EQ(shown[static_cast<std::size_t>(60) * cw + 100] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(f->Surface()->pixel(in.Left + 40, in.Top + 40) & 0xFFFFFF, 0xFF0000u) << "the paint kept to its part";
  // The whole form: everything compared and sent.
  f->Invalidate();
  settle();
  EXPECT_EQ(display->LastSent(f->Handle()), (win::Rect{0, 0, cw, ch}));
}

// Rectangles invalidated far apart are painted, compared and sent each alone: a pixel changed
// behind the form's back between them (the probe) is not sent, as neither part holds it.
TEST_F(X11, RectanglesFarApartAreComparedAndSentEachAlone) {
  auto f = form(bsSizeToolWin, 30, 40, 160, 120, clWhite);
  int paints = 0;
  f->OnPaint = [&](platform::TObject*) {
    f->Canvas()->Brush.Color = paints++ == 0 ? clRed : clBlue;
    f->Canvas()->FillRect({0, 0, f->Width(), f->Height()});  // window coordinates
  };
  f->Show();
  settle();
  const TRect in = f->NonClientInsets();
  const int cw = f->ClientWidth(), ch = f->ClientHeight();
  ASSERT_GT(cw, 130);
  ASSERT_GT(ch, 80);
  const xcb_window_t w = xwindow(*f);
  ASSERT_EQ(image(w, cw, ch)[static_cast<std::size_t>(5) * cw + 5] & 0xFFFFFF, 0xFF0000u);
  f->Surface()->setPixel(in.Left + 70, in.Top + 40, 0xFF00FF00);
  f->Invalidate({in.Left + 10, in.Top + 10, in.Left + 20, in.Top + 20});
  f->Invalidate({in.Left + 110, in.Top + 60, in.Left + 120, in.Top + 70});
  settle();
  EXPECT_EQ(paints, 3) << "a paint each";
  const std::vector<std::uint32_t> shown = image(w, cw, ch);
  EXPECT_EQ(shown[static_cast<std::size_t>(15) * cw + 15] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown[static_cast<std::size_t>(65) * cw + 115] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown[static_cast<std::size_t>(40) * cw + 70] & 0xFFFFFF, 0xFF0000u) << "sent between the parts";
  // What the flush sent spans both parts.
  EXPECT_EQ(display->LastSent(f->Handle()), (win::Rect{10, 10, 120, 70}));
}

TEST_F(X11, TranslucentPixelsShowTheirStraightColourOnAnOpaqueWindow) {
  auto f = form(bsNone, 0, 0, 40, 10, clWhite);
  f->Show();
  settle();
  // Drawn as they are (no blending) over the form's pixels; what the server shows is the colour
  // without its alpha, as GDI+ reads the pixel, not the colour scaled down by the alpha.
  const struct {
    gdip::ARGB drawn;
    std::uint32_t shown;
  } cases[] = {
      {0xFF123456, 0x123456}, {0x80FF4000, 0xFF4000}, {0x40FFFFFF, 0xFFFFFF}, {0x01FF0000, 0xFF0000},
      {0x80000000, 0x000000}, {0x00000000, 0x000000},
  };
  const TRect area{0, 0, 6 * 5, 10};
  {
    gdip::Graphics g(*f->SurfaceBitmap(area));
    g.setCompositingMode(gdip::CompositingModeSourceCopy);
    for (int i = 0; i < 6; ++i) g.fillRectangle(gdip::Brush::solid(cases[i].drawn), gdip::RectF{5.0f * i, 0, 5, 10});
  }
  settle();
  const std::vector<std::uint32_t> shown = image(xwindow(*f), 40, 10);
  ASSERT_EQ(shown.size(), 400u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(shown[static_cast<std::size_t>(5) * 40 + 5 * i + 2] & 0xFFFFFF, cases[i].shown)
        << std::hex << "drawn " << cases[i].drawn;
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
  EXPECT_FALSE(platform::x11::CurrentXDisplay());
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr));
  ASSERT_TRUE(tree);
  EXPECT_EQ(xcb_query_tree_children_length(tree.get()), 0);
  display = nullptr;
}

// The root's shown children, bottom first, as another client follows them from the stacking
// events the server sends; what `bad` says of each new order is kept.
class StackWatch {
 public:
  StackWatch(xcb_connection_t* c, xcb_window_t root, std::function<bool(const std::vector<xcb_window_t>&)> bad)
      : c_(c), bad_(std::move(bad)) {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      Reply<xcb_get_window_attributes_reply_t> a(
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
      order_.push_back({children[i], a && a->map_state == XCB_MAP_STATE_VIEWABLE});
    }
  }
  // Follows the events the server sent so far; the orders `bad` found, each as it was.
  std::vector<std::string> follow() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
      switch (raw->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY:
          order_.push_back({reinterpret_cast<xcb_create_notify_event_t*>(raw)->window, false});
          break;
        case XCB_DESTROY_NOTIFY: erase(reinterpret_cast<xcb_destroy_notify_event_t*>(raw)->window); break;
        case XCB_MAP_NOTIFY: at(reinterpret_cast<xcb_map_notify_event_t*>(raw)->window, true); break;
        case XCB_UNMAP_NOTIFY: at(reinterpret_cast<xcb_unmap_notify_event_t*>(raw)->window, false); break;
        case XCB_CONFIGURE_NOTIFY: {
          auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
          const bool shown = erase(e->window);
          auto below = std::find_if(order_.begin(), order_.end(), [&](const Child& k) { return k.w == e->above_sibling; });
          order_.insert(below == order_.end() ? order_.begin() : below + 1, {e->window, shown});
          break;
        }
      }
      std::free(raw);
      std::vector<xcb_window_t> shown;
      for (const Child& k : order_)
        if (k.shown) shown.push_back(k.w);
      if (bad_(shown)) {
        std::string seen;
        for (xcb_window_t w : shown) seen += std::to_string(w) + " ";
        found_.push_back(seen);
      }
    }
    return found_;
  }

 private:
  struct Child {
    xcb_window_t w;
    bool shown;
  };
  bool erase(xcb_window_t w) {
    auto it = std::find_if(order_.begin(), order_.end(), [&](const Child& k) { return k.w == w; });
    if (it == order_.end()) return false;
    const bool shown = it->shown;
    order_.erase(it);
    return shown;
  }
  void at(xcb_window_t w, bool shown) {
    for (Child& k : order_)
      if (k.w == w) k.shown = shown;
  }
  xcb_connection_t* c_;
  std::function<bool(const std::vector<xcb_window_t>&)> bad_;
  std::vector<Child> order_;
  std::vector<std::string> found_;
};

// A top-most borderless form brought forward, or another one shown, goes below our dialog
// without ever lying above it on the server: a click that came in between would reach the
// top-most form instead of the dialog's button.
TEST_F(X11, TopMostFormsNeverLieAboveOurDialogEvenForAMoment) {
  auto dialog = form(bsDialog, 100, 100, 200, 120, clWhite);
  dialog->Show();
  auto band = form(bsNone, 0, 0, 400, 300, clRed);
  band->SetFormStyle(fsStayOnTop);
  band->Show();
  settle();
  const xcb_window_t box = xwindow(*dialog);
  std::set<xcb_window_t> topMost{xwindow(*band)};
  StackWatch watch(c, server.root(), [&](const std::vector<xcb_window_t>& shown) {
    const auto dialogAt = std::find(shown.begin(), shown.end(), box);
    return std::any_of(dialogAt, shown.end(), [&](xcb_window_t w) { return topMost.count(w) > 0; });
  });
  ASSERT_TRUE(watch.follow().empty()) << "the dialog starts above the top-most form";
  band->BringToFront();
  win::SetWindowPos(band->Handle(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  settle();
  auto other = form(bsNone, 50, 50, 300, 300, clBlue);
  other->SetFormStyle(fsStayOnTop);
  other->Show();
  topMost.insert(xwindow(*other));
  settle();
  server.sync();
  EXPECT_EQ(watch.follow(), std::vector<std::string>{}) << "dialog " << box;
}

// The window manager's close reaches the form as WM_CLOSE, also when the program read that
// message from the socket while it waited for a reply of its own (making a window), where the
// loop's poll() no longer sees it.
TEST_F(X11, AManagersCloseReachesTheFormAlsoWhenReadWithAReply) {
  auto framed = form(bsSizeToolWin, 10, 10, 120, 80, clWhite);
  int closes = 0;
  framed->OnClose = [&](platform::TObject*, TCloseAction&) { ++closes; };
  framed->Show();
  settle();
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = xwindow(*framed);
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, e.window, 0, reinterpret_cast<const char*>(&e));  // to the window's maker
  server.sync();
  // An almost invisible window is made (a reply is waited for) before the loop looks at the socket.
  auto catcher = form(bsNone, 200, 0, 50, 50, clSilver);
  catcher->SetAlphaBlend(true);
  catcher->SetAlphaBlendValue(1);
  catcher->Show();
  for (int i = 0; i < 4; ++i) Application().ProcessMessages();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(framed->Visible());
}

// The test plays a window manager: it announces itself on the root, sets the states a manager
// sets, and reads the requests a manager gets.
class X11Managed : public X11 {
 protected:
  void SetUp() override {
    X11::SetUp();
    const xcb_window_t check = server.root();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, server.root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                        32, 1, &check);
    server.sync();
    settle();
  }
  void setStates(xcb_window_t w, std::uint32_t wmState, std::vector<const char*> netStates) {
    const std::uint32_t state[2] = {wmState, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("WM_STATE"), atom("WM_STATE"), 32, 2, state);
    std::vector<xcb_atom_t> atoms;
    for (const char* n : netStates) atoms.push_back(atom(n));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    server.sync();
    settle();
  }
};

TEST_F(X11Managed, WhatTheManagerMinimizesMaximizesAndRestoresTheFormFollows) {
  auto f = form(bsSizeable, 40, 30, 300, 200, clWhite);
  auto borderless = form(bsNone, 400, 30, 100, 100, clWhite);
  f->Show();
  borderless->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  const HWND h = f->Handle();
  setStates(w, 3, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_TRUE(win::IsIconic(h));
  EXPECT_EQ(f->WindowState(), wsMinimized);
  EXPECT_TRUE(f->Visible()) << "a minimized form is still shown";
  setStates(w, 1, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  EXPECT_FALSE(win::IsIconic(h));
  EXPECT_TRUE(win::IsZoomed(h));
  EXPECT_EQ(f->WindowState(), wsMaximized);
  setStates(w, 1, {"_NET_WM_STATE_MAXIMIZED_VERT"});
  EXPECT_FALSE(win::IsZoomed(h)) << "maximized one way only is not maximized";
  EXPECT_EQ(f->WindowState(), wsNormal);
  // A window no manager frames keeps the states the program gave it.
  setStates(xwindow(*borderless), 3, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_FALSE(win::IsIconic(borderless->Handle()));
  EXPECT_EQ(borderless->WindowState(), wsNormal);
}

TEST_F(X11Managed, AFormsOwnStateChangesAreAskedOfTheManager) {
  auto f = form(bsSizeable, 40, 30, 300, 200, clWhite);
  f->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_change_window_attributes(c, server.root(), XCB_CW_EVENT_MASK, &mask);
  requests(w);

  f->SetWindowState(wsMaximized);
  settle();
  EXPECT_EQ(requests(w), std::vector<std::string>{"state 1 vert horz"});
  f->SetWindowState(wsMinimized);
  settle();
  EXPECT_EQ(requests(w), (std::vector<std::string>{"state 0 vert horz", "change 3 0 0"}));
  EXPECT_TRUE(viewable(w)) << "the manager iconifies it, not the program";
  xcb_unmap_window(c, w);  // as the manager does
  setStates(w, 3, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_EQ(f->WindowState(), wsMinimized);
  f->SetWindowState(wsNormal);
  settle();
  EXPECT_EQ(requests(w), std::vector<std::string>{"map"}) << "mapping an icon restores it";
  EXPECT_EQ(f->BoundsRect(), (TRect{40, 30, 340, 230})) << "back where it was before it was maximized";

  f->SetFormStyle(fsStayOnTop);
  f->SetExStyle(f->ExStyle() | WS_EX_TOOLWINDOW);
  settle();
  EXPECT_EQ(requests(w), (std::vector<std::string>{"state 1 above 0", "state 1 skip-taskbar 0"}));
  EXPECT_EQ(atomsProperty(w, "_NET_WM_WINDOW_TYPE"), std::vector<xcb_atom_t>{atom("_NET_WM_WINDOW_TYPE_UTILITY")});
  f->SetFormStyle(fsNormal);
  settle();
  EXPECT_EQ(requests(w), std::vector<std::string>{"state 0 above 0"});
}

// A manager gives a window the keyboard when it appears, and on clicks, unless its hints say
// it takes no input; the time of the person's last action (0: none) keeps it from activating
// a window for appearing. Asked for explicitly, the window is still activated.
TEST_F(X11Managed, AFormAskedNotToActivateIsNotGivenTheKeyboardByTheManager) {
  struct Case {
    const char* name;
    TFormBorderStyle border;
    bool noActivate;
  };
  const Case cases[] = {
      {"framed", bsSingle, false},
      {"framed, asked not to activate", bsSingle, true},
      {"borderless", bsNone, false},
      {"borderless, asked not to activate", bsNone, true},
  };
  // WM_HINTS' input field, and _NET_WM_USER_TIME (nullopt: not set).
  const auto cardinals = [&](xcb_window_t w, const char* name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr));
    std::vector<std::uint32_t> v;
    if (p && p->format == 32) {
      const auto* a = static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()));
      v.assign(a, a + xcb_get_property_value_length(p.get()) / 4);
    }
    return v;
  };
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;  // the manager's client messages
  xcb_change_window_attributes(c, server.root(), XCB_CW_EVENT_MASK, &mask);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = form(k.border, 40, 30, 300, 200, clWhite);
    if (k.noActivate) f->SetExStyle(f->ExStyle() | WS_EX_NOACTIVATE);
    f->Show();
    settle();
    const xcb_window_t w = xwindow(*f);
    ASSERT_TRUE(viewable(w));
    const std::vector<std::uint32_t> hints = cardinals(w, "WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & 1) << "the input field is given";
    EXPECT_EQ(hints[1], k.noActivate ? 0u : 1u);
    EXPECT_EQ(cardinals(w, "_NET_WM_USER_TIME"), k.noActivate ? std::vector<std::uint32_t>{0} : std::vector<std::uint32_t>{});
    EXPECT_EQ(win::GetForegroundWindow() == f->Handle(), !k.noActivate);
    requests(w);
    win::SetForegroundWindow(f->Handle());
    settle();
    const std::vector<std::string> asked = requests(w);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(!asked.empty() && asked[0].rfind("active", 0) == 0) << "activated when asked";
  }
}

TEST_F(X11, WithoutAManagerAMinimizedFormIsHiddenUntilRestored) {
  auto f = form(bsSizeable, 40, 30, 300, 200, clWhite);
  f->Show();
  settle();
  const xcb_window_t w = xwindow(*f);
  f->SetWindowState(wsMinimized);
  settle();
  EXPECT_FALSE(viewable(w));
  EXPECT_TRUE(win::IsIconic(f->Handle()));
  f->SetWindowState(wsNormal);
  settle();
  EXPECT_TRUE(viewable(w));
  EXPECT_FALSE(win::IsIconic(f->Handle()));
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

using namespace x11_testing;

// XTest input through the server: the server picks the window, the form gets the events.
class X11Input : public X11 {
 protected:
  // A plain window of the test's own, taking presses, below whatever is mapped later.
  xcb_window_t plainWindow(int x, int y, int w, int h) {
    const xcb_window_t win = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, server.root(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, win);
    server.sync();
    return win;
  }
  // Presses the test's own windows received.
  int pressesOn(xcb_window_t win) {
    server.sync();
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS && reinterpret_cast<xcb_button_press_event_t*>(e)->event == win) ++n;
      std::free(e);
    }
    return n;
  }
  void input(const std::function<void()>& act) {
    act();
    settle();
  }
  std::vector<std::string> events;
  void record(TControl& control) {
    control.OnMouseDown = [this](platform::TObject*, TMouseButton b, TShiftState s, int x, int y) {
      events.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                       (s.Contains(ssDouble) ? " double" : ""));
    };
    control.OnMouseUp = [this](platform::TObject*, TMouseButton b, TShiftState, int x, int y) {
      events.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseMove = [this](platform::TObject*, TShiftState s, int x, int y) {
      events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssLeft) ? " left" : ""));
    };
    control.OnClick = [this](platform::TObject*) { events.push_back("click"); };
    control.OnDblClick = [this](platform::TObject*) { events.push_back("dblclick"); };
    control.OnMouseWheel = [this](platform::TObject*, TShiftState, int delta, TPoint p, bool& handled) {
      events.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
      handled = true;
    };
  }
  // A key-coloured borderless form with a red stroke at (20..40, 10..30) of its client area.
  std::unique_ptr<TForm> overlay(int x, int y) {
    const TColor key = static_cast<TColor>(0xF0CAA6);
    auto f = form(bsNone, x, y, 100, 60, key);
    f->SetTransparentColor(true);
    f->SetTransparentColorValue(key);
    TForm* raw = f.get();
    f->OnPaint = [raw](platform::TObject*) {
      raw->Canvas()->Brush.Color = clRed;
      raw->Canvas()->FillRect({20, 10, 40, 30});
    };
    record(*f);
    return f;
  }
};

TEST_F(X11Input, AClickOnAStrokeReachesTheFormAndOnAKeyPixelTheWindowBelow) {
  const xcb_window_t below = plainWindow(0, 0, 300, 200);
  auto f = overlay(50, 40);
  f->Show();
  settle();
  input([&] { server.click(1, 50 + 25, 40 + 15); });
  EXPECT_EQ(events, (std::vector<std::string>{"move 25,15", "down 0 25,15", "click", "up 0 25,15"}));
  EXPECT_EQ(pressesOn(below), 0);
  events.clear();
  input([&] { server.click(1, 50 + 70, 40 + 50); });
  EXPECT_TRUE(events.empty()) << events.front();
  EXPECT_EQ(pressesOn(below), 1) << "the key pixel lets the click through";
}

TEST_F(X11Input, AlmostInvisibleWindowsTakeTheMouseWithoutShowingAndTransparentOnesPassIt) {
  const xcb_window_t below = plainWindow(0, 0, 300, 200);
  auto catcher = form(bsNone, 0, 0, 100, 100, clSilver);
  catcher->SetAlphaBlend(true);
  catcher->SetAlphaBlendValue(1);
  record(*catcher);
  auto through = form(bsNone, 150, 0, 100, 100, clSilver);
  through->SetExStyle(through->ExStyle() | WS_EX_TRANSPARENT);
  catcher->Show();
  through->Show();
  settle();
  Reply<xcb_get_window_attributes_reply_t> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xwindow(*catcher)), nullptr));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->_class, XCB_WINDOW_CLASS_INPUT_ONLY) << "nothing of it shows";
  input([&] { server.click(1, 50, 50); });
  EXPECT_EQ(events, (std::vector<std::string>{"move 50,50", "down 0 50,50", "click", "up 0 50,50"}));
  EXPECT_EQ(pressesOn(below), 0);
  input([&] { server.click(1, 200, 50); });
  EXPECT_EQ(pressesOn(below), 1) << "WS_EX_TRANSPARENT lets the mouse through";
  // Made visible, it shows again.
  catcher->SetAlphaBlendValue(255);
  settle();
  Reply<xcb_get_window_attributes_reply_t> shown(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xwindow(*catcher)), nullptr));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->_class, XCB_WINDOW_CLASS_INPUT_OUTPUT);
  EXPECT_TRUE(viewable(xwindow(*catcher)));
}

TEST_F(X11Input, ADragOutOfTheWindowKeepsTheCapture) {
  auto f = overlay(50, 40);
  f->Show();
  settle();
  input([&] {
    server.moveTo(50 + 30, 40 + 20);
    server.press(1);
    server.moveTo(400, 300);
    server.release(1);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"move 30,20", "down 0 30,20", "move 350,260 left", "up 0 350,260"}));
}

TEST_F(X11Input, DoubleClicksWheelsAndKeys) {
  auto f = overlay(0, 0);
  std::vector<std::string> keys;
  f->OnKeyDown = [&](platform::TObject*, std::uint16_t& key, TShiftState s) {
    keys.push_back("down " + std::to_string(key) + (s.Contains(ssShift) ? " shift" : ""));
  };
  f->OnKeyPress = [&](platform::TObject*, char16_t& ch) { keys.push_back(std::string("press ") + char(ch)); };
  f->OnKeyUp = [&](platform::TObject*, std::uint16_t& key, TShiftState) { keys.push_back("up " + std::to_string(key)); };
  f->Show();
  settle();
  InjectedInputRecorder injected;
  input([&] {
    server.click(1, 30, 20);
    server.click(1, 31, 21);  // within 4 pixels, at once: a double click
  });
  EXPECT_EQ(events, (std::vector<std::string>{"move 30,20", "down 0 30,20", "click", "up 0 30,20", "move 31,21",
                                              "down 0 31,21 double", "dblclick", "click", "up 0 31,21"}));
  events.clear();
  input([&] {
    server.press(4);
    server.release(4);
    server.press(5);
    server.release(5);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"wheel 120 at 31,21", "wheel -120 at 31,21"}));
  input([&] {
    server.keyDown(0xffe1);  // Shift_L
    server.keyDown('a');
    server.keyUp('a');
    server.keyUp(0xffe1);
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"down 16", "down 65 shift", "press A", "up 65", "up 16"}));
  EXPECT_EQ(injected.Describe(), "") << "the server's input is not injected input";
}

TEST_F(X11Input, HotKeysArePostedAlsoWithCapsLockAndRefusedWhenHeldElsewhere) {
  std::vector<std::pair<platform::win::WPARAM, platform::win::LPARAM>> got;
  const HWND w = win::CreateWindow("THotKeys", "", [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == win::WM_HOTKEY) got.push_back({wp, lp});
    return 0;
  });
  const unsigned all = win::MOD_CONTROL | win::MOD_ALT | win::MOD_SHIFT | win::MOD_WIN, f5 = 0x74, f6 = 0x75;
  ASSERT_TRUE(win::RegisterHotKey(w, 5, all, f5));
  const std::uint32_t mods[] = {0xffe3, 0xffe9, 0xffe1, 0xffeb};  // Control_L, Alt_L, Shift_L, Super_L
  auto combination = [&] {
    for (auto m : mods) server.keyDown(m);
    server.keyDown(0xffc2);  // F5
    server.keyUp(0xffc2);
    for (auto m : mods) server.keyUp(m);
  };
  input(combination);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 5u);
  EXPECT_EQ(got[0].second, static_cast<LPARAM>(all | (f5 << 16)));
  input([&] {
    server.keyDown(0xffe5);  // Caps Lock on
    server.keyUp(0xffe5);
  });
  input(combination);
  EXPECT_EQ(got.size(), 2u) << "Caps Lock on changes nothing";
  input([&] {
    server.keyDown(0xffe5);
    server.keyUp(0xffe5);
  });

  // Another client holds Ctrl+Alt+F6.
  xcb_grab_key(c, 1, server.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, server.keyCode(0xffc3), XCB_GRAB_MODE_ASYNC,
               XCB_GRAB_MODE_ASYNC);
  server.sync();
  EXPECT_FALSE(win::RegisterHotKey(w, 6, win::MOD_CONTROL | win::MOD_ALT, f6));
  EXPECT_TRUE(win::RegisterHotKey(w, 6, win::MOD_CONTROL | win::MOD_SHIFT, f6));
  win::DestroyWindow(w);
}

TEST_F(X11Input, AnotherKeyboardMapIsFollowedByTextAndHotKeys) {
  std::vector<std::pair<platform::win::WPARAM, platform::win::LPARAM>> got;
  const HWND w = win::CreateWindow("THotKeys", "", [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == win::WM_HOTKEY) got.push_back({wp, lp});
    return 0;
  });
  ASSERT_TRUE(win::RegisterHotKey(w, 5, win::MOD_CONTROL | win::MOD_ALT, 0x74));  // F5
  auto f = overlay(0, 0);
  std::u16string typed;
  f->OnKeyPress = [&](platform::TObject*, char16_t& ch) { typed += ch; };
  f->Show();
  settle();

  // The person switches layouts: the key that typed q types ö, F5 moves to a key that had nothing.
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
  ASSERT_TRUE(map);
  const int per = map->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  xcb_keycode_t spare = 0;
  for (int k = count - 1; k >= 0 && !spare; --k)
    if (std::all_of(syms + k * per, syms + (k + 1) * per, [](xcb_keysym_t s) { return s == 0; }))
      spare = static_cast<xcb_keycode_t>(setup->min_keycode + k);
  ASSERT_NE(spare, 0) << "no key without symbols";
  auto remap = [&](xcb_keycode_t code, xcb_keysym_t lower, xcb_keysym_t upper) {
    std::vector<xcb_keysym_t> v(static_cast<std::size_t>(per), 0);
    v[0] = lower;
    if (per > 1) v[1] = upper;
    xcb_change_keyboard_mapping(c, 1, code, static_cast<std::uint8_t>(per), v.data());
  };
  const xcb_keycode_t q = server.keyCode('q'), f5 = server.keyCode(0xffc2);
  remap(q, 0xf6, 0xd6);        // odiaeresis, Odiaeresis
  remap(f5, 0xffca, 0xffca);   // F13
  remap(spare, 0xffc2, 0xffc2);  // F5
  server.sync();
  settle();

  input([&] {
    server.moveTo(30, 20);  // keys go to the window under the pointer
    server.keyDown(0xf6);
    server.keyUp(0xf6);
  });
  EXPECT_EQ(typed, u"\u00f6");
  input([&] {
    server.keyDown(0xffe3);  // Control_L
    server.keyDown(0xffe9);  // Alt_L
    server.keyDown(0xffc2);  // F5, now on the spare key
    server.keyUp(0xffc2);
    server.keyUp(0xffe9);
    server.keyUp(0xffe3);
  });
  ASSERT_EQ(got.size(), 1u) << "the hot key follows F5 to its new key";
  EXPECT_EQ(got[0].second, static_cast<LPARAM>((win::MOD_CONTROL | win::MOD_ALT) | (0x74 << 16)));
  win::DestroyWindow(w);
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

using namespace x11_testing;

class X11Monitors : public X11 {};

TEST_F(X11Monitors, ThePrimaryMonitorsCornerIsTheScreensOrigin) {
  struct Case {
    const char* name;
    std::vector<std::pair<win::Rect, bool>> root;  // root coordinates, primary flag
    std::vector<win::Rect> expected;               // screen coordinates, primary first
  };
  // The server keeps the monitor of its one output (the whole root) after the test's own.
  const std::vector<Case> cases = {
      {"primary on the left", {{{0, 0, 600, 400}, true}, {{600, 0, 1000, 300}, false}},
       {{0, 0, 600, 400}, {600, 0, 1000, 300}, {0, 0, 1024, 768}}},
      {"primary on the right", {{{0, 0, 600, 400}, false}, {{600, 100, 1000, 400}, true}},
       {{0, 0, 400, 300}, {-600, -100, 0, 300}, {-600, -100, 424, 668}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setMonitors(k.root);
    EXPECT_EQ(win::GetMonitors(), k.expected);
    EXPECT_EQ(win::GetScreenRect(), k.expected.front());
    // Windows, the pointer and the work area are in screen coordinates.
    const win::Rect primaryRoot = std::find_if(k.root.begin(), k.root.end(), [](const auto& m) { return m.second; })->first;
    auto f = form(bsNone, 10, 20, 50, 40, clWhite);
    f->Show();
    settle();
    EXPECT_EQ(geometry(xwindow(*f)), (win::Rect{primaryRoot.left + 10, primaryRoot.top + 20, primaryRoot.left + 60,
                                                primaryRoot.top + 60}));
    win::SetCursorPos(5, 6);
    settle();
    Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, server.root()), nullptr));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->root_x, primaryRoot.left + 5);
    EXPECT_EQ(p->root_y, primaryRoot.top + 6);
    EXPECT_EQ(win::GetCursorPos(), (win::Point{5, 6}));
    EXPECT_EQ(win::GetWorkArea(), k.expected.front()) << "the work area, cut to the primary monitor";
  }
  // The desktop's work area, cut to the primary monitor.
  const std::uint32_t area[] = {0, 0, 1000, 370};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, server.root(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, area);
  server.sync();
  settle();
  EXPECT_EQ(win::GetWorkArea(), (win::Rect{0, 0, 400, 270}));
}

TEST_F(X11Monitors, ActivatingAWindowAsksTheWindowManager) {
  auto f = form(bsSingle, 10, 20, 150, 100, clWhite);
  f->Show();
  settle();
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_change_window_attributes(c, server.root(), XCB_CW_EVENT_MASK, &mask);  // the test plays the manager
  server.sync();
  win::SetForegroundWindow(f->Handle());
  settle();
  server.sync();
  bool asked = false;
  while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
    if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m->type == atom("_NET_ACTIVE_WINDOW") && m->window == xwindow(*f))
      asked = true;
    std::free(e);
  }
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

using namespace x11_testing;

// Popup menus and message boxes a person uses on the display.
class X11Dialogs : public X11Input {};

TEST_F(X11Dialogs, APopupMenuOpensAtItsPointAndAClickOnAnItemFiresIt) {
  TPopupMenu menu;
  std::vector<std::string> clicked;
  for (const char* caption : {"First", "-", "Exit marking"}) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(caption);
    item->OnClick = [&clicked, caption](platform::TObject*) { clicked.push_back(caption); };
    menu.Items()->Add(item);
  }
  menu.Popup(200, 150);
  settle();
  ASSERT_NE(menu.PopupWindow(), nullptr);
  const xcb_window_t w = xwindow(*menu.PopupWindow());
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(viewable(w));
  const win::Rect r = geometry(w);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
  // The third row: padding, one item, the separator, then the item.
  input([&] { server.click(1, 220, 150 + 2 + 22 + 7 + 10); });
  EXPECT_EQ(clicked, std::vector<std::string>{"Exit marking"});
  EXPECT_FALSE(viewable(w));

  // Opened again, a click elsewhere closes it and fires nothing.
  menu.Popup(300, 100);
  settle();
  EXPECT_TRUE(viewable(w));
  input([&] { server.click(1, 50, 50); });
  EXPECT_FALSE(viewable(w));
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(X11Dialogs, AMessageBoxWaitsForThePersonsButton) {
  // The person clicks "No" once the box is up; the test's side runs beside the waiting box.
  std::thread person;
  Application().ModalDriver = [&](TCustomForm& box) {
    TButton* no = nullptr;
    for (TControl* c : box.ControlList())
      if (auto* b = dynamic_cast<TButton*>(c); b && b->Caption() == "No") no = b;
    ASSERT_NE(no, nullptr);
    int x = no->Width() / 2, y = no->Height() / 2;
    no->ClientToScreen(x, y);
    display->Sync();  // the box is mapped before the person looks
    person = std::thread([this, x, y] { server.click(1, x, y); });
  };
  struct Reset {
    ~Reset() { Application().ModalDriver = nullptr; }
  } reset;
  TMessageBoxRequest request;
  request.Text = "Save the strokes?";
  request.Caption = "Screen marking";
  request.Flags = MB_YESNOCANCEL;
  EXPECT_EQ(DialogService().MessageBox(request), IDNO);
  person.join();
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

using namespace x11_testing;

// The last suite of this file: the application stays terminated for the rest of the process.
class X11Lost : public X11 {};

TEST_F(X11Lost, ServerErrorsAreOnlyLoggedAndALostServerEndsTheApplication) {
  auto f = form(bsNone, 10, 10, 40, 40, clWhite);
  f->Show();
  settle();
  // Another client destroys the window: what the program asks of it next fails on the server.
  xcb_destroy_window(c, xwindow(*f));
  server.sync();
  f->SetBounds(20, 20, 60, 60);
  f->Invalidate();
  settle();
  EXPECT_FALSE(display->Lost());
  EXPECT_FALSE(Application().Terminated());

  // The server goes away.
  std::optional<XServer> other(std::in_place);
  ASSERT_FALSE(other->name().empty());
  ASSERT_TRUE(ConnectDisplay(other->name()));
  auto lost = platform::x11::CurrentXDisplay();
  other.reset();
  Application().ProcessMessages();
  lost->Sync();
  EXPECT_TRUE(lost->Lost());
  EXPECT_TRUE(Application().Terminated());
  f->Hide();
  f->Show();  // nothing more is sent, nothing fails
  display = lost;
}

}  // namespace
}  // namespace vcl
