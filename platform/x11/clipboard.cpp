#include "clipboard.h"

#include <glib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/code_page.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"
#include "platform/utf.h"
#include "platform/win/clipboard.h"
#include "reply.h"

namespace platform::x11 {
namespace {

namespace win = platform::win;

constexpr const char* kUtf8Targets[] = {"UTF8_STRING", "text/plain;charset=utf-8"};
// Text for clients that know only the oldest target: Latin-1, other characters as "?".
constexpr const char* kLatin1Target = "STRING";
constexpr const char* kLatin1 = "ISO-8859-1";
constexpr const char* kPngTarget = "image/png";
constexpr const char* kPngFormat = "PNG";
// Files (a drop list) as other programs paste them: a list of URIs, and the form the GNOME
// family's file managers copy (the word "copy", then a URI a line).
constexpr const char* kUriListTarget = "text/uri-list";
constexpr const char* kCopiedFilesTarget = "x-special/gnome-copied-files";
// The property another owner's data arrives in, on the reading connection's window.
constexpr const char* kReadProperty = "CLASSROOM_CLIPBOARD";
// Data above this size goes in INCR steps of it (well below any server's request limit).
constexpr std::size_t kMaxChunk = 256 * 1024;

bool isUtf8Target(const std::string& target) {
  return std::any_of(std::begin(kUtf8Targets), std::end(kUtf8Targets), [&](const char* t) { return target == t; });
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string textOf(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
}

// A file's URI, its name percent-encoded (blanks, Chinese, any byte); empty when it has none.
std::string fileUri(const std::string& name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  if (error || name.empty()) return {};
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return {};
  std::string out(uri);
  g_free(uri);
  return out;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Another program's PNG becomes a bitmap only up to this many pixels (a quarter of a GB
// decoded), so a small file naming a huge picture is not unpacked.
constexpr std::uint64_t kMaxPastedPixels = std::uint64_t{1} << 26;

// A bitmap of ours (a packed DIB) as PNG for other programs; nullopt when it does not decode.
std::optional<std::vector<std::uint8_t>> pngOfDib(const std::vector<std::uint8_t>& dib) {
  const std::vector<std::uint8_t> bmp = win::BmpOfPackedDib(dib);
  if (bmp.empty()) return std::nullopt;
  try {
    return platform::gdiplus::Bitmap::decode(bmp).encode(platform::gdiplus::ImageFormat::Png);
  } catch (const platform::gdiplus::Error&) {
    return std::nullopt;
  }
}

// Another program's PNG as a packed DIB; nullopt when it does not decode or its header names
// a size beyond what a bitmap here can be.
std::optional<std::vector<std::uint8_t>> dibOfPng(const std::vector<std::uint8_t>& png) {
  // The signature, then the IHDR chunk: its length, name, width and height (big-endian).
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  auto bigEndian = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 | png[at + 3];
  };
  const std::uint32_t width = bigEndian(16), height = bigEndian(20);
  if (width == 0 || height == 0 || width > platform::gdiplus::kMaxBitmapSide ||
      height > platform::gdiplus::kMaxBitmapSide || std::uint64_t{width} * height > kMaxPastedPixels)
    return std::nullopt;
  try {
    std::vector<std::uint8_t> dib =
        win::PackedDibOfBmp(platform::gdiplus::Bitmap::decode(png).encode(platform::gdiplus::ImageFormat::Bmp));
    if (dib.empty()) return std::nullopt;
    return dib;
  } catch (const platform::gdiplus::Error&) {
    return std::nullopt;
  }
}

using Clock = std::chrono::steady_clock;

// Waits for an event of the connection until the deadline; null when none came.
xcb_generic_event_t* waitEvent(xcb_connection_t* c, Clock::time_point deadline) {
  for (;;) {
    if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return e;
    if (xcb_connection_has_error(c)) return nullptr;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
}

}  // namespace

SharedClipboard::SharedClipboard(xcb_connection_t* connection, const xcb_screen_t* screen, std::string displayName)
    : c_(connection), root_(screen->root), displayName_(std::move(displayName)) {
  clipboard_ = atom(c_, "CLIPBOARD");
  targets_ = atom(c_, "TARGETS");
  incr_ = atom(c_, "INCR");
  atomAtom_ = XCB_ATOM_ATOM;
  // A quarter of the largest request (its length counts 4-byte units).
  chunk_ = std::min<std::size_t>(kMaxChunk, xcb_get_maximum_request_length(c_));
}

SharedClipboard::~SharedClipboard() {
  if (reader_) xcb_disconnect(reader_);
}

xcb_atom_t SharedClipboard::atom(xcb_connection_t* c, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> r(
      WaitReply(xcb_intern_atom_reply, c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str())));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string SharedClipboard::atomName(xcb_connection_t* c, xcb_atom_t a) {
  Reply<xcb_get_atom_name_reply_t> r(WaitReply(xcb_get_atom_name_reply, c, xcb_get_atom_name(c, a)));
  if (!r) return {};
  return std::string(xcb_get_atom_name_name(r.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}

SharedClipboard::Offer SharedClipboard::OfferOf(const Formats& formats) {
  Offer out;
  std::optional<std::string> text;
  for (const auto& [format, data] : formats)
    if (format == win::CF_UNICODETEXT) {
      std::u16string units;
      for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (!u) break;
        units.push_back(u);
      }
      text = utf16ToUtf8(units);
    }
  if (!text)
    for (const auto& [format, data] : formats)
      if (format == win::CF_TEXT) text = codePageToUtf8(textOf(data), kAnsiCodePage);
  if (text) {
    for (const char* target : kUtf8Targets) out.emplace_back(target, std::vector<std::uint8_t>(text->begin(), text->end()));
    const std::string latin1 = utf8ToCodePage(*text, kLatin1);
    out.emplace_back(kLatin1Target, std::vector<std::uint8_t>(latin1.begin(), latin1.end()));
  }
  bool png = false;
  for (const auto& [format, data] : formats) {
    const std::string name = win::GetClipboardFormatName(format);
    if (name.empty()) continue;
    out.emplace_back(name, data);
    if (sameIgnoringCase(name, kPngFormat)) {
      out.emplace_back(kPngTarget, data);
      png = true;
    }
  }
  for (const auto& [format, data] : formats)
    if (format == win::CF_HDROP) {
      std::string uris, copied = "copy";
      for (const std::string& name : win::DragQueryFiles(data)) {
        const std::string uri = fileUri(name);
        if (uri.empty()) continue;
        uris += uri + "\r\n";
        copied += "\n" + uri;
      }
      if (!uris.empty()) {
        out.emplace_back(kUriListTarget, bytesOf(uris));
        out.emplace_back(kCopiedFilesTarget, bytesOf(copied));
      }
    }
  // A bitmap alone goes to other programs as PNG.
  for (const auto& [format, data] : formats)
    if (!png && (format == win::CF_DIB || format == win::CF_BITMAP))
      if (auto encoded = pngOfDib(data)) {
        out.emplace_back(kPngTarget, std::move(*encoded));
        png = true;
      }
  return out;
}

SharedClipboard::Formats SharedClipboard::FormatsOf(const Offer& offer) {
  Formats out;
  // Text: the first UTF-8 target, else Latin-1.
  std::optional<std::string> text;
  for (const auto& [target, data] : offer)
    if (isUtf8Target(target)) {
      text = textOf(data);
      break;
    }
  if (!text)
    for (const auto& [target, data] : offer)
      if (target == kLatin1Target) {
        text = codePageToUtf8(textOf(data), kLatin1);
        break;
      }
  if (text) {
    std::vector<std::uint8_t> units;
    for (char16_t u : utf8ToUtf16(*text)) {
      units.push_back(static_cast<std::uint8_t>(u & 0xFF));
      units.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    units.insert(units.end(), {0, 0});
    out.emplace_back(win::CF_UNICODETEXT, std::move(units));
  }
  for (const auto& [target, data] : offer) {
    if (isUtf8Target(target) || target == kLatin1Target) continue;
    const std::uint32_t format =
        target == kPngTarget ? win::RegisterClipboardFormat(kPngFormat) : win::FindClipboardFormat(target);
    if (format && std::none_of(out.begin(), out.end(), [&](const auto& f) { return f.first == format; }))
      out.emplace_back(format, data);
  }
  // Another program's PNG is a bitmap here too, as the programs paste pictures.
  for (const auto& [target, data] : offer)
    if (target == kPngTarget) {
      if (auto dib = dibOfPng(data)) out.emplace_back(win::CF_DIB, std::move(*dib));
      break;
    }
  return out;
}

bool SharedClipboard::Readable(const std::string& target) {
  return isUtf8Target(target) || target == kLatin1Target || target == kPngTarget || win::FindClipboardFormat(target) != 0;
}

void SharedClipboard::Own() {
  if (!window_) {
    window_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
  }
  xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
  owned_ = true;
  ownerWindow_ = window_;
}

void SharedClipboard::Cleared(const xcb_generic_event_t* event) {
  const auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
  if (e->selection == clipboard_ && e->owner == window_) {
    owned_ = false;
    ownerWindow_ = 0;
  }
}

bool SharedClipboard::send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                           const std::vector<std::uint8_t>& data) {
  if (data.size() <= chunk_) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8, static_cast<std::uint32_t>(data.size()),
                        data.data());
    return true;
  }
  // Large data: the size under INCR, then a step each time the requestor deletes the property.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &mask);
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(data.size(), UINT32_MAX));
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &size);
  transfers_[{requestor, property}] = {data, 0, type};
  return true;
}

bool SharedClipboard::Answer(const xcb_generic_event_t* event, const std::function<const Offer&()>& offer) {
  const auto* r = reinterpret_cast<const xcb_selection_request_event_t*>(event);
  if (r->selection != clipboard_ || !window_ || r->owner != window_) return false;
  // Clients of the old protocol name no property: the target is the property then.
  const xcb_atom_t property = r->property == XCB_NONE ? r->target : r->property;
  bool answered = false;
  if (owned_) {
    const Offer& data = offer();
    if (r->target == targets_) {
      std::vector<xcb_atom_t> list{targets_};
      for (const auto& [name, bytes] : data) list.push_back(atom(c_, name));
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, property, atomAtom_, 32,
                          static_cast<std::uint32_t>(list.size()), list.data());
      answered = true;
    } else {
      const std::string name = atomName(c_, r->target);
      for (const auto& [target, bytes] : data)
        if (target == name) {
          answered = send(r->requestor, property, r->target, bytes);
          break;
        }
    }
  }
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = r->time;
  n.requestor = r->requestor;
  n.selection = r->selection;
  n.target = r->target;
  n.property = answered ? property : xcb_atom_t{XCB_ATOM_NONE};
  xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
  return true;
}

bool SharedClipboard::Continue(const xcb_generic_event_t* event) {
  const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
  if (e->state != XCB_PROPERTY_DELETE) return false;
  auto it = transfers_.find({e->window, e->atom});
  if (it == transfers_.end()) return false;
  Transfer& t = it->second;
  const std::size_t n = std::min(chunk_, t.data.size() - t.sent);
  // The last step is empty: the requestor then has it all.
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e->window, e->atom, t.type, 8, static_cast<std::uint32_t>(n),
                      t.data.data() + t.sent);
  t.sent += n;
  if (n == 0) transfers_.erase(it);
  return true;
}

std::optional<SharedClipboard::Offer> SharedClipboard::ReadForeign(int waitMs) {
  std::lock_guard g(readM_);
  if (!reader_) {
    reader_ = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), nullptr);
    if (xcb_connection_has_error(reader_)) {
      xcb_disconnect(reader_);
      reader_ = nullptr;
      return std::nullopt;
    }
    readerWindow_ = xcb_generate_id(reader_);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(reader_, XCB_COPY_FROM_PARENT, readerWindow_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    readProperty_ = atom(reader_, kReadProperty);
  }
  Reply<xcb_get_selection_owner_reply_t> o(
      WaitReply(xcb_get_selection_owner_reply, reader_, xcb_get_selection_owner(reader_, clipboard_)));
  if (!o || o->owner == XCB_NONE || o->owner == ownerWindow_) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);

  // The property's whole value, deleted once read; its type in `type`.
  auto takeProperty = [&](xcb_atom_t& type) -> std::optional<std::vector<std::uint8_t>> {
    Reply<xcb_get_property_reply_t> p(WaitReply(xcb_get_property_reply, reader_, xcb_get_property(reader_, 1, readerWindow_, readProperty_, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4)));
    if (!p) return std::nullopt;
    type = p->type;
    const auto* v = static_cast<const std::uint8_t*>(xcb_get_property_value(p.get()));
    return std::vector<std::uint8_t>(v, v + std::max(0, xcb_get_property_value_length(p.get())));  // bytes
  };
  // One target's data, or nullopt when the owner refused or did not answer in time.
  auto fetch = [&](xcb_atom_t target) -> std::optional<std::vector<std::uint8_t>> {
    xcb_convert_selection(reader_, readerWindow_, clipboard_, target, readProperty_, XCB_CURRENT_TIME);
    xcb_flush(reader_);
    for (;;) {
      Reply<xcb_generic_event_t> e(waitEvent(reader_, deadline));
      if (!e) return std::nullopt;
      if ((e->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
      const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e.get());
      if (n->requestor != readerWindow_ || n->selection != clipboard_ || n->target != target) continue;
      if (n->property == xcb_atom_t{XCB_ATOM_NONE}) return std::nullopt;
      break;
    }
    xcb_atom_t type = 0;
    auto data = takeProperty(type);
    if (!data || type != incr_) return data;
    // INCR: each step arrives as a new value of the property; an empty one ends it.
    std::vector<std::uint8_t> all;
    for (;;) {
      Reply<xcb_generic_event_t> e(waitEvent(reader_, deadline));
      if (!e) return std::nullopt;
      if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
      const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
      if (p->window != readerWindow_ || p->atom != readProperty_ || p->state != XCB_PROPERTY_NEW_VALUE) continue;
      auto step = takeProperty(type);
      if (!step) return std::nullopt;
      if (step->empty()) return all;
      all.insert(all.end(), step->begin(), step->end());
    }
  };

  const auto list = fetch(targets_);
  if (!list) return std::nullopt;
  Offer offer;
  for (std::size_t i = 0; i + 4 <= list->size(); i += 4) {
    xcb_atom_t target;
    std::memcpy(&target, list->data() + i, 4);
    const std::string name = atomName(reader_, target);
    if (name.empty() || !Readable(name)) continue;
    if (auto data = fetch(target)) offer.emplace_back(name, std::move(*data));
  }
  return offer;
}

}  // namespace platform::x11
