#pragma once
// The desktop's input method over XIM (the protocol fcitx5 and IBus speak to X clients),
// through libxcb-imdkit's client. The method named by $XMODIFIERS ("@im=NAME"; the first
// server on the display without one) is joined when it is there or whenever it comes. Each of
// our windows gets an input context as it is mapped or takes the keyboard focus, and the
// context has the method's focus while its window has the keyboard's. Key presses and releases
// in our windows go to the method first: what it does not take comes back and is handled as
// the key, what it composes comes back as finished text. Where the method offers it, the
// pre-edit is drawn over the spot (XIMPreeditPosition): the method's window follows the caret
// of the window (`SetSpot`); otherwise the method draws it in its own window where it likes
// (root-window style). Without a method keys go straight on, and so do they while the method
// leaves a request unanswered for kAnswerPatienceMs (a frozen method), until it answers. What
// the method gives back is handled once the library has answered it (its sync reply), so a
// key whose handling waits (a message box it opened) holds none of the keys after it.

#include <xcb/xcb.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/clock.h"

struct _xcb_xim_t;

namespace platform::x11 {

class InputMethod {
 public:
  struct Handlers {
    // A key press or release the method gave back (or sent of its own).
    std::function<void(const xcb_key_press_event_t&)> key;
    // Text the method finished (UTF-8), for the window it was typed into.
    std::function<void(xcb_window_t window, const std::string& utf8)> text;
    // Where the caret of the window is (window coordinates); false when it has none.
    std::function<bool(xcb_window_t window, int& x, int& y)> caret;
    // Asks for a call of Remind() once `delayMs` passed (a timer of the loop, on the clock).
    std::function<void(Millis delayMs)> remindAfter;
  };

  // How long keys wait behind a request the method has yet to answer (the making of their
  // window's context, the caret's place): past it they go on as they are, in order, and so does
  // every key after them until the method answers.
  static constexpr Millis kAnswerPatienceMs = 3000;

  InputMethod(xcb_connection_t* c, int screen, Handlers handlers);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // The method's own messages; true when the event was one (it goes no further).
  bool Filter(xcb_generic_event_t* event);
  // A key press or release in one of our windows: true when it is the method's (it goes there
  // in turn, after what waits for the method's answer, the making of the window's context
  // too; whatever becomes of it comes through the handlers), false when it is to be handled as
  // it is (no method joined yet).
  bool TakeKey(const xcb_key_press_event_t& event);
  // One of our windows came up: its context is asked for now (or as soon as the method is
  // joined), so its first key goes to the method too.
  void Prepare(xcb_window_t window);
  // The window took (or lost) the keyboard focus: its context takes (or loses) the method's.
  void FocusIn(xcb_window_t window);
  void FocusOut(xcb_window_t window);
  // The caret of the focused window may have moved: the spot follows it.
  void FollowCaret();
  // The window is gone: its context goes with it.
  void WindowGone(xcb_window_t window);
  // The time remindAfter asked for came: see kAnswerPatienceMs.
  void Remind();

 private:
  struct Callbacks;
  struct Context {
    std::uint16_t ic = 0;  // 0 while being made
    bool hasSpot = false;
    int spotX = 0, spotY = 0;
  };
  void askStyles();
  void makeContext(xcb_window_t window);
  void focusContext(xcb_window_t window);
  void sendSpot(xcb_window_t window);
  // What goes to the method goes in order, one request awaiting its reply at a time: the
  // library sends what it queued behind a request only at the next call into it, so a key
  // forwarded while a reply was awaited stayed unsent until the next key. A step answers
  // whether it sent a request; the reply's callback runs the steps waiting behind it.
  void send(std::function<bool()> step);
  void sendKey(const xcb_key_press_event_t& event);
  // What `sending` sends goes before the steps waiting now (the keys typed meanwhile).
  void sendBeforeWaiting(const std::function<void()>& sending);
  void replied();
  void sendWaiting();
  void awaitReply();  // a request was sent: its answer is awaited from now
  // The method left its answer overdue: the keys waiting for it go on as they are.
  void passWaitingKeys();
  // A key or text for the handlers: handled now, in order behind what came before it, or, inside
  // a call into the library, once that call returned.
  struct HandedBack {
    xcb_key_press_event_t key;
    xcb_window_t window;             // the text's window
    std::optional<std::string> text;  // set for finished text
  };
  void handBack(HandedBack item);
  void deliverHandedBack();

  _xcb_xim_t* im_ = nullptr;
  Handlers handlers_;
  bool open_ = false;
  bool ready_ = false;  // the method's styles are known: contexts can be made
  std::uint32_t style_ = 0;
  std::map<xcb_window_t, Context> contexts_;
  std::map<std::uint16_t, xcb_window_t> windows_;
  std::set<xcb_window_t> waiting_;  // windows to get a context once the method is ready
  xcb_window_t focused_ = 0;        // the window with the keyboard focus (its context focused when made)
  bool awaiting_ = false;           // a request awaits the method's reply
  Millis answerDue_ = 0;            // when keys stop waiting for that reply
  bool overdue_ = false;            // it did not come in time: keys go on as they are until it does
  // The window whose context the request awaiting its reply makes (requests go one at a time;
  // a method that closes before it answers leaves nothing behind).
  std::optional<xcb_window_t> making_;
  // What waits for the reply: requests to send, keys to forward (`key` set).
  struct Step {
    std::function<bool()> run;  // answers whether it sent a request
    std::optional<xcb_key_press_event_t> key;
  };
  std::deque<Step> steps_;
  bool sending_ = false;                     // sendWaiting runs (a step may add steps)
  // The library's call that runs our callbacks (a key given back with XIM's synchronous flag)
  // answers the method only when it returns: a handler run inside it that waits for the person
  // (a box its key opened) would hold every later key of the method for as long.
  int inLibrary_ = 0;
  std::deque<HandedBack> handedBack_;
};

}  // namespace platform::x11
