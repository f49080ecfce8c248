#pragma once
// Window subclassing: any object of the program receives chosen events of any widget of the program and
// decides per event whether the widget's own handling runs before it, after it or not at all.
//
// One shared event filter serves every hooked widget. All bookkeeping lives in dynamic properties on the
// hooked widget itself (its saved handling, its attachment count, per event type the client count and
// the clients in attachment order), so the facility keeps no table of its own. A "window" is a QObject,
// a "message" a QEvent::Type.
//
// Clients register by plain pointer and must detach before they are destroyed.
#include <cstdint>

class QObject;
class QEvent;

// What the dispatcher does with the widget's own handling, read from the first-attached client.
enum SubclassMsgResponse : int32_t {
  MsgResponseClientOnly = 0,  // never runs it; a client that wants it calls CallOldWindowProcOf
  MsgResponseOldAfter = 1,    // runs it after every client
  MsgResponseOldBefore = 2,   // runs it once, just before the first-attached client
};

class ISubclass {
 public:
  virtual ~ISubclass() = default;
  virtual int32_t MsgResponse() const = 0;
  virtual void SetMsgResponse(int32_t mode) = 0;  // the engine never calls it
  virtual int32_t WindowProc(QObject* hWnd, int32_t iMsg, QEvent* event) = 0;
};

// Error numbers of the facility (raised as ObjectError in the object-defined range).
inline constexpr int32_t SubclassErrCantSubclass = 13081;
inline constexpr int32_t SubclassErrAlreadyHandled = 13082;
inline constexpr int32_t SubclassErrInvalidWindow = 13083;
inline constexpr int32_t SubclassErrExternalWindow = 13084;

// Adds iwp at the end of the client list of (hWnd, iMsg); the widget's first attachment installs the
// shared filter. Throws ObjectError: 13083 for no widget, 13084 for a widget of another thread, 13082
// when iwp is already on that list; the widget's properties are unchanged then.
void SubclassAttachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg);
// Removes iwp from that list; the widget's last detachment removes the shared filter. Never fails.
void SubclassDetachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg);
// The event type being dispatched (set just before each call into a client; never cleared).
int32_t GetCurrentMessage();
// Runs the widget's own handling of the event: 1 when it handled it, 0 when not or when the widget is
// not hooked.
int32_t CallOldWindowProcOf(QObject* hWnd, QEvent* event);
// The shared replacement handling. Returns the message's result; finished is true when the event must
// not go on to the widget's own handling (it ran here already, or a client wanted it skipped).
int32_t SubclassWindowProc(QObject* hWnd, QEvent* event, bool& finished);
// Puts the widget's own handling back and removes its saved-handling and attachment-count properties.
void RemoveWindowSubclass(QObject* hWnd);
bool IsWindowInOurProcess(QObject* hWnd);
[[noreturn]] void RaiseSubclassError(int32_t number);

// The engine's four public operations as methods of an object.
class GSubclass {
 public:
  // "Start subclassing for a particular message."
  void AttachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg) { SubclassAttachMessage(iwp, hWnd, iMsg); }
  // "Stop subclassing for a particular message."
  void DetachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg) { SubclassDetachMessage(iwp, hWnd, iMsg); }
  // "Returns the message currently being worked on.  Only valid in the MsgResponse and WindowProc items
  // of your implemented interface."
  int32_t CurrentMessage() const { return GetCurrentMessage(); }
  // "Calls the window procedure for this handle which was installed before you added the subclass."
  int32_t CallOldWindowProc(QObject* hWnd, QEvent* event) { return CallOldWindowProcOf(hWnd, event); }
};
