#pragma once
// The shared clipboard of the server: the CLIPBOARD selection (ICCCM). This program owns it
// from its window layer's EmptyClipboard on and answers other clients from its clipboard
// (large data in INCR steps); another owner's data is read on a connection of its own, each
// answer awaited for a bounded time, so a stuck owner never stops the program for long.
//
// Formats and targets: text is UTF8_STRING and text/plain;charset=utf-8 (CF_UNICODETEXT or
// CF_TEXT here), and STRING in Latin-1 ("?" for other characters; read only where the owner
// offers no UTF-8), a registered format named "PNG" is image/png too, and every registered
// format travels under its own name (the board's own format among them). A bitmap (CF_DIB) is
// offered as image/png where no "PNG" is, and another owner's image/png is a CF_DIB here too.

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::x11 {

class SharedClipboard {
 public:
  // Data under target names.
  using Offer = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
  // Data under the window layer's clipboard formats.
  using Formats = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;

  SharedClipboard(xcb_connection_t* connection, const xcb_screen_t* screen, std::string displayName);
  ~SharedClipboard();
  SharedClipboard(const SharedClipboard&) = delete;
  SharedClipboard& operator=(const SharedClipboard&) = delete;

  // The window layer's clipboard as targets, and targets read back as its formats.
  static Offer OfferOf(const Formats& formats);
  static Formats FormatsOf(const Offer& offer);
  // Whether a target read from another owner becomes a format here.
  static bool Readable(const std::string& target);

  // Main connection, loop thread.
  // Takes the selection (flushes nothing).
  void Own();
  // Answers a request with the offer's data; false for requests of another selection.
  bool Answer(const xcb_generic_event_t* request, const std::function<const Offer&()>& offer);
  // The next step of an INCR transfer when the requestor deleted its property; false when
  // the event is no step of one.
  bool Continue(const xcb_generic_event_t* propertyNotify);
  // Another client took the selection.
  void Cleared(const xcb_generic_event_t* selectionClear);

  // Any thread: the data another owner offers in readable targets; nullopt when nobody or this
  // program owns the clipboard, or the owner did not answer within `waitMs` for the list.
  std::optional<Offer> ReadForeign(int waitMs);

 private:
  xcb_atom_t atom(xcb_connection_t* c, const std::string& name);
  std::string atomName(xcb_connection_t* c, xcb_atom_t a);
  bool send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint8_t>& data);

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::string displayName_;
  xcb_window_t window_ = 0;  // the owner requests name; made on first Own
  bool owned_ = false;
  std::atomic<xcb_window_t> ownerWindow_{0};  // window_ while it owns the selection (any thread)
  xcb_atom_t clipboard_, targets_, incr_, atomAtom_;
  std::size_t chunk_;

  // INCR transfers under way: (requestor, property) -> the data and how much went.
  struct Transfer {
    std::vector<std::uint8_t> data;
    std::size_t sent = 0;
    xcb_atom_t type = 0;
  };
  std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers_;

  std::mutex readM_;  // the reading connection below
  xcb_connection_t* reader_ = nullptr;
  xcb_window_t readerWindow_ = 0;
  xcb_atom_t readProperty_ = 0;
};

}  // namespace platform::x11
