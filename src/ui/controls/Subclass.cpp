#include "ui/controls/Subclass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QVariant>
#include <cstdlib>
#include <string>

#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "ui/controls/ObjectError.h"

namespace {

// The widget's own handling, as the saved "previous procedure": QObject::event is public, and its
// override in the widget is the widget's own event handling.
using OldProc = bool (*)(QObject*, QEvent*);
bool WidgetOwnEvent(QObject* hWnd, QEvent* event) { return hWnd->event(event); }

int32_t CurrentMessage = 0;
bool PropSetOK = true;

// ---- property names: H = the widget's address in decimal, M = the event type, N = a position ----
std::string H(QObject* hWnd) { return std::to_string(reinterpret_cast<intptr_t>(hWnd)); }
std::string OldProcName(QObject* hWnd) { return H(hWnd); }
std::string WindowMsgCountName(QObject* hWnd) { return "C" + H(hWnd); }
std::string MsgClientCountName(QObject* hWnd, int32_t iMsg) { return H(hWnd) + "#" + std::to_string(iMsg) + "C"; }
std::string MsgClientName(QObject* hWnd, int32_t iMsg, int32_t n) {
  return H(hWnd) + "#" + std::to_string(iMsg) + "#" + std::to_string(n);
}

quintptr GetProp(QObject* hWnd, const std::string& name) {
  return hWnd->property(name.c_str()).value<quintptr>();
}
// A value of 0 removes the property; PropSetOK records whether the write took.
void SetProp(QObject* hWnd, const std::string& name, quintptr value) {
  if (value == 0) {
    hWnd->setProperty(name.c_str(), QVariant());
    PropSetOK = true;
    return;
  }
  hWnd->setProperty(name.c_str(), QVariant::fromValue(value));
  PropSetOK = GetProp(hWnd, name) == value;
}

OldProc GetOldWindowProc(QObject* hWnd) { return reinterpret_cast<OldProc>(GetProp(hWnd, OldProcName(hWnd))); }
void SetOldWindowProc(QObject* hWnd, OldProc proc) {
  SetProp(hWnd, OldProcName(hWnd), reinterpret_cast<quintptr>(proc));
}
int32_t GetWindowMsgCount(QObject* hWnd) { return int32_t(GetProp(hWnd, WindowMsgCountName(hWnd))); }
void SetWindowMsgCount(QObject* hWnd, int32_t n) { SetProp(hWnd, WindowMsgCountName(hWnd), quintptr(n)); }
int32_t GetMsgClientCount(QObject* hWnd, int32_t iMsg) { return int32_t(GetProp(hWnd, MsgClientCountName(hWnd, iMsg))); }
void SetMsgClientCount(QObject* hWnd, int32_t iMsg, int32_t n) {
  SetProp(hWnd, MsgClientCountName(hWnd, iMsg), quintptr(n));
}
ISubclass* GetMsgClient(QObject* hWnd, int32_t iMsg, int32_t n) {
  return reinterpret_cast<ISubclass*>(GetProp(hWnd, MsgClientName(hWnd, iMsg, n)));
}
void SetMsgClient(QObject* hWnd, int32_t iMsg, int32_t n, ISubclass* client) {
  SetProp(hWnd, MsgClientName(hWnd, iMsg, n), reinterpret_cast<quintptr>(client));
}

bool IsWindow(QObject* hWnd) { return hWnd != nullptr; }

// The one filter every hooked widget shares.
class SharedFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool finished = false;
    SubclassWindowProc(watched, event, finished);
    return finished;
  }
};

SharedFilter& Filter() {
  static SharedFilter* filter = new SharedFilter();  // lives for the whole run
  return *filter;
}

void InstallFilter(QObject* hWnd) { hWnd->installEventFilter(&Filter()); }
void RemoveFilter(QObject* hWnd) { hWnd->removeEventFilter(&Filter()); }

}  // namespace

bool IsWindowInOurProcess(QObject* hWnd) { return hWnd->thread() == QThread::currentThread(); }

void RaiseSubclassError(int32_t number) {
  switch (number) {
    case SubclassErrCantSubclass: RaiseObjectError(number, "Can't subclass window");
    case SubclassErrAlreadyHandled: RaiseObjectError(number, "Message already handled by another class");
    case SubclassErrInvalidWindow: RaiseObjectError(number, "Invalid window");
    case SubclassErrExternalWindow: RaiseObjectError(number, "Can't modify external window");
    default: break;
  }
  // A property that cannot be written: nothing sensible can go on, not even the shutdown.
  const std::string line = "SUBCLASSING ERROR: Out of memory or resource handles!";
  LogText(line);
  CustMsgBox(line + "\r\n\r\n" + GetLangMessage(37), 16, 0, GetLangMessage(38));
  std::_Exit(1);
}

void SubclassAttachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg) {
  if (!IsWindow(hWnd)) RaiseSubclassError(SubclassErrInvalidWindow);
  if (!IsWindowInOurProcess(hWnd)) RaiseSubclassError(SubclassErrExternalWindow);
  const int32_t c = GetMsgClientCount(hWnd, iMsg);
  for (int32_t n = 1; n <= c; ++n)
    if (GetMsgClient(hWnd, iMsg, n) == iwp) RaiseSubclassError(SubclassErrAlreadyHandled);

  SetMsgClientCount(hWnd, iMsg, c + 1);
  if (!PropSetOK) RaiseSubclassError(5);
  SetMsgClient(hWnd, iMsg, c + 1, iwp);
  if (!PropSetOK) {
    SetMsgClientCount(hWnd, iMsg, c);
    RaiseSubclassError(5);
  }
  const auto undoPosition = [&] {
    SetMsgClient(hWnd, iMsg, c + 1, nullptr);
    SetMsgClientCount(hWnd, iMsg, c);
  };
  if (GetWindowMsgCount(hWnd) == 0) {
    InstallFilter(hWnd);
    SetOldWindowProc(hWnd, &WidgetOwnEvent);
    if (!PropSetOK) {
      RemoveFilter(hWnd);
      undoPosition();
      RaiseSubclassError(5);
    }
  }
  SetWindowMsgCount(hWnd, GetWindowMsgCount(hWnd) + 1);
  if (!PropSetOK) {
    undoPosition();
    if (GetWindowMsgCount(hWnd) == 0) {
      RemoveFilter(hWnd);
      SetOldWindowProc(hWnd, nullptr);
    }
    RaiseSubclassError(5);
  }
}

void SubclassDetachMessage(ISubclass* iwp, QObject* hWnd, int32_t iMsg) {
  if (!IsWindow(hWnd) || !IsWindowInOurProcess(hWnd)) return;
  const int32_t c = GetMsgClientCount(hWnd, iMsg);
  if (c <= 0) return;
  int32_t p = 1;
  while (p <= c && GetMsgClient(hWnd, iMsg, p) != iwp) ++p;
  if (p > c) return;
  for (int32_t n = p; n < c; ++n) SetMsgClient(hWnd, iMsg, n, GetMsgClient(hWnd, iMsg, n + 1));
  SetMsgClient(hWnd, iMsg, c, nullptr);
  SetMsgClientCount(hWnd, iMsg, c - 1);
  const int32_t attached = GetWindowMsgCount(hWnd);
  if (attached == 1) {
    if (GetOldWindowProc(hWnd) != nullptr) RemoveFilter(hWnd);
    SetOldWindowProc(hWnd, nullptr);
  }
  SetWindowMsgCount(hWnd, attached - 1);
}

int32_t GetCurrentMessage() { return CurrentMessage; }

int32_t CallOldWindowProcOf(QObject* hWnd, QEvent* event) {
  OldProc old = GetOldWindowProc(hWnd);
  if (old == nullptr) return 0;
  return old(hWnd, event) ? 1 : 0;
}

int32_t SubclassWindowProc(QObject* hWnd, QEvent* event, bool& finished) {
  finished = false;
  OldProc old = GetOldWindowProc(hWnd);
  if (old == nullptr) return 0;
  const int32_t iMsg = int32_t(event->type());
  const int32_t c = GetMsgClientCount(hWnd, iMsg);
  // No client for this event: the widget's own handling goes on as if nothing were hooked.
  if (c <= 0) return 0;

  bool oldCalled = false;
  int32_t result = 0;
  ISubclass* last = nullptr;
  for (int32_t n = c; n >= 1; --n) {
    ISubclass* client = GetMsgClient(hWnd, iMsg, n);
    if (client == nullptr) continue;
    CurrentMessage = iMsg;
    if (n == 1 && client->MsgResponse() == MsgResponseOldBefore && !oldCalled) {
      old(hWnd, event);
      oldCalled = true;
    }
    result = client->WindowProc(hWnd, iMsg, event);
    last = client;
  }
  if (last == nullptr) return result;
  if (last->MsgResponse() == MsgResponseOldAfter && !oldCalled) result = old(hWnd, event) ? 1 : 0;
  finished = true;
  return result;
}

void RemoveWindowSubclass(QObject* hWnd) {
  if (GetWindowMsgCount(hWnd) <= 0) return;
  if (GetOldWindowProc(hWnd) != nullptr) RemoveFilter(hWnd);
  SetOldWindowProc(hWnd, nullptr);
  SetWindowMsgCount(hWnd, 0);
}
