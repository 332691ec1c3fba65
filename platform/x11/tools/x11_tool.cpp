// A small tool for the demo, beside an X server:
//   x11_tool root-png DISPLAY OUT.png [WM_CLASS]  saves the root window as a PNG; with a class
//                                                 name, once a window of that WM_CLASS is
//                                                 mapped (at most 20 s)
//   x11_tool keys DISPLAY KEYSYM...               presses the keys (keysyms as numbers, e.g.
//                                                 0xffc2 for F5) in order through XTest, then
//                                                 releases them in reverse
//   x11_tool drag DISPLAY X0 Y0 X1 Y1             the left button pressed at the first point, the
//                                                 pointer moved to the second in 20 steps, released
//   x11_tool click DISPLAY X Y                    the left button pressed and released there
//   x11_tool client DISPLAY CLASS X Y W H         another program: a blue window of that
//                                                 WM_CLASS and title; says "mapped", then the
//                                                 first press it gets, and ends (at most 20 s)

#include <png.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};

bool hasClass(xcb_connection_t* c, xcb_window_t w, const std::string& cls) {
  std::unique_ptr<xcb_get_property_reply_t, Free> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!p) return false;
  const std::string v(static_cast<const char*>(xcb_get_property_value(p.get())), xcb_get_property_value_length(p.get()));
  return v.compare(0, cls.size() + 1, cls + '\0') == 0;
}

xcb_window_t mappedWithClass(xcb_connection_t* c, xcb_window_t root, const std::string& cls) {
  std::unique_ptr<xcb_query_tree_reply_t, Free> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (!tree) return 0;
  const xcb_window_t* kids = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, Free> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr));
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && hasClass(c, kids[i], cls)) return kids[i];
  }
  return 0;
}

// Whether anything but black shows in the window yet (its program paints it after mapping).
bool painted(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_get_geometry_reply_t, Free> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!g) return false;
  std::unique_ptr<xcb_get_image_reply_t, Free> img(xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u), nullptr));
  if (!img) return false;
  const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img.get()));
  const int n = xcb_get_image_data_length(img.get()) / 4;
  for (int i = 0; i < n; ++i)
    if (px[i] & 0xFFFFFF) return true;
  return false;
}

xcb_keycode_t keyCode(xcb_connection_t* c, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, Free> r(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
  if (!r) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
  const int per = r->keysyms_per_keycode, total = xcb_get_keyboard_mapping_keysyms_length(r.get());
  for (int i = 0; i < total; ++i)
    if (syms[i] == keysym && per > 0) return static_cast<xcb_keycode_t>(setup->min_keycode + i / per);
  return 0;
}

int keys(xcb_connection_t* c, int count, char** names) {
  std::vector<xcb_keycode_t> codes;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const unsigned long sym = std::strtoul(names[i], &end, 0);
    const xcb_keycode_t code = end && *end == 0 ? keyCode(c, static_cast<std::uint32_t>(sym)) : 0;
    if (!code) {
      std::fprintf(stderr, "x11_tool: no key has the keysym %s\n", names[i]);
      return 1;
    }
    codes.push_back(code);
  }
  for (xcb_keycode_t k : codes) xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  for (auto k = codes.rbegin(); k != codes.rend(); ++k)
    xcb_test_fake_input(c, XCB_KEY_RELEASE, *k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // handled by the server
  return 0;
}

// The left button through XTest: pressed at the first point, moved through the others,
// released at the last.
int pointer(xcb_connection_t* c, const std::vector<std::pair<int, int>>& points) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto moveTo = [&](const std::pair<int, int>& p) {
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(p.first),
                        static_cast<std::int16_t>(p.second), 0);
  };
  moveTo(points.front());
  xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  for (const auto& p : points) {
    moveTo(p);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // one step at a time
  }
  xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // handled by the server
  return 0;
}

int client(xcb_connection_t* c, char** args) {
  const std::string cls = args[0];
  const int x = std::atoi(args[1]), y = std::atoi(args[2]), w = std::atoi(args[3]), h = std::atoi(args[4]);
  if (w <= 0 || h <= 0 || w > 10000 || h > 10000) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t win = xcb_generate_id(c);
  const std::uint32_t values[] = {0x3070B0, 1, XCB_EVENT_MASK_BUTTON_PRESS};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const std::string wmClass = cls + '\0' + cls + '\0';
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(cls.size()), cls.data());
  xcb_map_window(c, win);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // mapped by the server
  std::printf("mapped\n");
  std::fflush(stdout);
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS) {
        const auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
        std::printf("%s got a press of button %d at %d,%d\n", cls.c_str(), b->detail, b->event_x, b->event_y);
        std::free(e);
        return 0;
      }
      std::free(e);
    }
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&p, 1, 20'000) <= 0 || xcb_connection_has_error(c)) {
      std::printf("%s got no press\n", cls.c_str());
      return 1;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (argc < 4 || (verb != "root-png" && verb != "keys" && verb != "client" && verb != "drag" && verb != "click") ||
      (verb == "client" && argc != 8) || (verb == "drag" && argc != 7) || (verb == "click" && argc != 5)) {
    std::fprintf(stderr,
                 "usage: x11_tool root-png DISPLAY OUT.png [WM_CLASS] | keys DISPLAY KEYSYM... | drag DISPLAY X0 Y0 X1 Y1 |"
                 " click DISPLAY X Y | client DISPLAY CLASS X Y W H\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(argv[2], nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x11_tool: cannot connect to %s\n", argv[2]);
    return 1;
  }
  if (verb == "drag" || verb == "click") {
    std::vector<std::pair<int, int>> points;
    if (verb == "click") {
      points.push_back({std::atoi(argv[3]), std::atoi(argv[4])});
    } else {
      const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
      for (int i = 0; i <= 20; ++i) points.push_back({x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * i / 20});
    }
    const int rc = pointer(c, points);
    xcb_disconnect(c);
    return rc;
  }
  if (verb == "keys" || verb == "client") {
    const int rc = verb == "keys" ? keys(c, argc - 3, argv + 3) : client(c, argv + 3);
    xcb_disconnect(c);
    return rc;
  }
  argv += 1;
  argc -= 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (argc > 3) {
    const std::string cls = argv[3];
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    // Checked after selecting the events, so a window mapped meanwhile is not missed.
    xcb_window_t found = mappedWithClass(c, screen->root, cls);
    while (!found) {
      xcb_flush(c);
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        const xcb_window_t mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
        if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY && hasClass(c, mapped, cls)) found = mapped;
        std::free(e);
      }
      if (found) break;
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      if (::poll(&p, 1, 20'000) <= 0 || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11_tool: no window of class %s was mapped\n", cls.c_str());
        return 1;
      }
    }
    // Then until its program painted it (looked at every 50 ms, at most 10 s).
    for (int i = 0; i < 200 && !painted(c, found); ++i) ::poll(nullptr, 0, 50);
  }
  const int w = screen->width_in_pixels, h = screen->height_in_pixels;
  std::unique_ptr<xcb_get_image_reply_t, Free> img(xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, static_cast<std::uint16_t>(w),
                       static_cast<std::uint16_t>(h), ~0u),
      nullptr));
  if (!img || xcb_get_image_data_length(img.get()) < w * h * 4) {
    std::fprintf(stderr, "x11_tool: cannot read the root window\n");
    return 1;
  }
  const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img.get()));
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(out);
    return 1;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
      row[x * 3] = (p >> 16) & 0xFF;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
  xcb_disconnect(c);
  return 0;
}
