/*
 * Shows a message box as a real modal window on the installed thread. MessageBoxWindow builds a
 * Box on its own stack and creates the popup with that Box in USERDATA. It adds buttons from the
 * optional maker or the built-in class, disables the owner and pumps messages until an answer is
 * stored. BoxMessage handles key presses as a dialog would, while button commands and WM_CLOSE
 * answer through End. Afterwards the owner is re-enabled, buttons and window destroyed and the
 * earlier focus restored. BoxSink routes only the installed thread's boxes here.
 */
#include "platform/user/MessageBoxWindow.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/kernel/ThreadApi.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBoxButton.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/MessageBoxPaint.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"

namespace {

// Copied into Box::maker when a box opens, so a change affects only later boxes.
MessageBoxButtonMaker *buttonMaker = nullptr;  // GUI-thread state
std::atomic<DWORD> boxThread{0};               // the thread whose boxes are windows

// One box while it runs.
struct Box {
  std::string text;
  std::string caption;
  UINT type = 0;
  MessageBoxLayout layout;
  std::vector<MessageBoxButtonDef> defs;
  std::vector<HWND> buttons;
  std::vector<bool> made;   // made by the maker (else our own)
  MessageBoxButtonMaker *maker = nullptr;
  size_t focus = 0;         // the button with the focus, which is the default
  HWND window = nullptr;
  HWND owner = nullptr;
  // Stays 0 while the box runs; the first nonzero id stored by End stops RunLoop.
  int answer = 0;
};

Box *BoxOf(HWND h) { return reinterpret_cast<Box *>(GetWindowLongPtrA(h, GWLP_USERDATA)); }

void End(Box &b, int id) {
  // Only the first answer counts, so a later click or key in the same pass cannot replace it.
  if (b.answer == 0) b.answer = id;
}

bool HasButton(const Box &b, int id) {
  return std::any_of(b.defs.begin(), b.defs.end(), [id](const MessageBoxButtonDef &d) { return d.id == id; });
}

void PaintBox(HWND h, Box &b) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  PaintMessageBox(dc, b.layout, b.text.c_str(), b.caption.c_str(), b.type);
  EndPaint(h, &ps);
}

LRESULT BoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    auto *cs = reinterpret_cast<CREATESTRUCTA *>(l);
    // Stores the Box passed by CreateBox through CreateWindowExA; any message before this one
    // finds null and goes to DefWindowProcA.
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  Box *b = BoxOf(h);
  if (b == nullptr) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_PAINT:
      PaintBox(h, *b);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST: {
      // The caption band moves the box.
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ScreenToClient(h, &p);
      const RECT &c = b->layout.caption;
      // Answering HTCAPTION lets default handling drag the popup, which has no system caption of
      // its own.
      if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) return HTCAPTION;
      return DefWindowProcA(h, m, w, l);
    }
    case WM_COMMAND:
      if (HIWORD(w) == kBnClicked && HasButton(*b, LOWORD(w))) End(*b, LOWORD(w));
      return 0;
    case WM_CLOSE:
      // On a Yes/No or Abort/Retry/Ignore box the escape answer is 0, so closing is ignored and
      // the box stays open.
      if (const int id = MessageBoxEscapeAnswer(b->type); id != 0) End(*b, id);
      return 0;
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_NCDESTROY:
      // Clearing USERDATA stops late messages from reaching the Box, which lives on
      // MessageBoxWindow's stack.
      SetWindowLongPtrA(h, GWLP_USERDATA, 0);
      return DefWindowProcA(h, m, w, l);
    default:
      return DefWindowProcA(h, m, w, l);
  }
}

bool RegisterBoxClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BoxProc;
    wc.lpszClassName = kMessageBoxClassName;
    return RegisterClassExA(&wc) != 0;
  }();
  return registered;
}

// The top-level window the box belongs to: the owner's, else the focus
// window's; only a window of this thread.
HWND OwnerOf(HWND owner) {
  // A null or stale owner falls back to the focus window, and a child window is lifted to its
  // top-level root.
  if (owner == nullptr || !IsWindow(owner)) owner = GetFocus();
  if (owner == nullptr || !IsWindow(owner)) return nullptr;
  HWND root = GetAncestor(owner, GA_ROOT);
  // A root of another thread yields null, so only this thread's windows are disabled or used for
  // centring.
  if (root == nullptr || GetWindowThreadProcessId(root, nullptr) != GetCurrentThreadId()) return nullptr;
  return root;
}

RECT WorkArea() {
  RECT work{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return work;
}

// The box's top-left corner: centred on the visible owner or on the work
// area, then moved inside the work area.
POINT PlaceBox(HWND owner, SIZE size) {
  const RECT work = WorkArea();
  RECT around = work;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  LONG x = around.left + (around.right - around.left - size.cx) / 2;
  LONG y = around.top + (around.bottom - around.top - size.cy) / 2;
  // The right and bottom are clamped first, then the left and top, so the top-left corner stays
  // visible even when the box is larger than the work area.
  x = std::max(work.left, std::min<LONG>(x, work.right - size.cx));
  y = std::max(work.top, std::min<LONG>(y, work.bottom - size.cy));
  return POINT{x, y};
}

void MakeButtons(Box &b) {
  const size_t def = MessageBoxDefaultIndex(b.type);
  for (size_t i = 0; i < b.defs.size(); ++i) {
    const MessageBoxButtonDef &d = b.defs[i];
    // A maker returning null falls back to the built-in button for that one id, so one box may mix
    // both kinds.
    HWND made = b.maker != nullptr ? b.maker->Create(b.window, d.id, d.caption, b.layout.buttons[i], i == def) : nullptr;
    b.made.push_back(made != nullptr);
    b.buttons.push_back(made != nullptr ? made
                                        : CreateMessageBoxButton(b.window, d.id, d.caption, b.layout.buttons[i], i == def));
  }
  b.focus = def;
}

void DestroyButtons(Box &b) {
  for (size_t i = 0; i < b.buttons.size(); ++i)
    if (b.made[i]) b.maker->Destroy(b.buttons[i]);
}

// The default look follows the focus among the buttons.
void FollowFocus(Box &b) {
  HWND focus = GetFocus();
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    if (b.buttons[i] != focus || i == b.focus) continue;
    // The old default loses its style before the new one gains it, so the default look moves with
    // the focus.
    SendMessageA(b.buttons[b.focus], kBmSetStyle, kBsPushButton, TRUE);
    SendMessageA(b.buttons[i], kBmSetStyle, kBsDefPushButton, TRUE);
    b.focus = i;
    return;
  }
}

void FocusButton(Box &b, size_t i) {
  if (i >= b.buttons.size() || b.buttons[i] == nullptr) return;
  SetFocus(b.buttons[i]);
  FollowFocus(b);
}

void MoveFocus(Box &b, bool back) {
  const size_t n = b.buttons.size();
  // Adding n - 1 steps back without underflow: with 3 buttons and focus 0, back gives (0 + 2) % 3
  // = 2.
  FocusButton(b, back ? (b.focus + n - 1) % n : (b.focus + 1) % n);
}

// The button whose access key is `vk`, or -1.
int AccessKeyButton(const Box &b, WPARAM vk) {
  for (size_t i = 0; i < b.defs.size(); ++i)
    if (b.defs[i].accessKey != 0 && static_cast<WPARAM>(b.defs[i].accessKey) == vk) return static_cast<int>(i);
  return -1;
}

// A key pressed in the box; true when it was the box's.
bool BoxKey(Box &b, WPARAM vk) {
  switch (vk) {
    case VK_TAB:
      MoveFocus(b, GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_LEFT:
    case VK_UP:
      MoveFocus(b, true);
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(b, false);
      return true;
    case VK_RETURN:
      End(b, b.defs[b.focus].id);
      return true;
    case VK_ESCAPE:
      if (const int id = MessageBoxEscapeAnswer(b.type); id != 0) End(b, id);
      return true;
    default:
      break;
  }
  const int i = AccessKeyButton(b, vk);
  if (i < 0) return false;
  // Focusing first moves the default look onto the chosen button before the box ends.
  FocusButton(b, static_cast<size_t>(i));
  End(b, b.defs[static_cast<size_t>(i)].id);
  return true;
}

bool InTree(HWND root, HWND h) { return h != nullptr && (h == root || IsChild(root, h)); }

// The dialog filter of the box's loop: key presses for the box, or for its
// disabled owner, are the box's; true when the message was used.
bool BoxMessage(Box &b, const MSG &msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  const bool toBox = InTree(b.window, msg.hwnd);
  if (!toBox && !(b.owner != nullptr && InTree(b.owner, msg.hwnd))) return false;
  // Keys aimed at the disabled owner first pull the focus back onto the box's current button.
  if (!toBox) FocusButton(b, b.focus);  // the owner takes no input now
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    if (BoxKey(b, msg.wParam)) return true;
  }
  // A key aimed at the owner is swallowed whether or not the box used it.
  if (!toBox) return true;
  // Characters and releases reach the focused button (the space bar).
  return msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
}

// Runs the box's loop until an answer; 0 when it ended otherwise.
int RunLoop(Box &b) {
  while (b.answer == 0) {
    if (!IsWindow(b.window)) return 0;
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT is posted again so the caller's outer loop also sees it and exits.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return 0;
    }
    if (got < 0) return 0;
    if (BoxMessage(b, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // After any dispatch, such as a click that focuses another button, the default look catches up
    // with the focus.
    if (IsWindow(b.window)) FollowFocus(b);
  }
  return b.answer;
}

HWND CreateBox(Box &b) {
  const POINT at = PlaceBox(b.owner, b.layout.size);
  const DWORD exStyle = WS_EX_DLGMODALFRAME | ((b.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  return CreateWindowExA(exStyle, kMessageBoxClassName, b.caption.c_str(), WS_POPUP, at.x, at.y, b.layout.size.cx,
                         b.layout.size.cy, b.owner, nullptr, nullptr, &b);
}

int BoxSink(HWND owner, const char *text, const char *caption, UINT type) {
  LogMessageBox(text, caption);
  // Every box is logged first; a box from any thread other than the installed one gets the default
  // answer without a window.
  if (GetCurrentThreadId() != boxThread.load()) return DefaultMessageBoxAnswer(type);
  return MessageBoxWindow(owner, text, caption, type);
}

}  // namespace

MessageBoxButtonMaker *SetMessageBoxButtonMaker(MessageBoxButtonMaker *maker) {
  MessageBoxButtonMaker *old = buttonMaker;
  buttonMaker = maker;
  return old;
}

int MessageBoxWindow(HWND owner, const char *text, const char *caption, UINT type) {
  if (!RegisterBoxClass()) return DefaultMessageBoxAnswer(type);
  Box b;
  b.text = text != nullptr ? text : "";
  b.caption = caption != nullptr ? caption : "错误";
  b.type = type;
  b.defs = MessageBoxButtonsOf(type);
  b.layout = LayoutMessageBox(b.text.c_str(), b.caption.c_str(), type, MessageBoxMaxTextWidth());
  b.maker = buttonMaker;
  b.owner = OwnerOf(owner);
  const HWND before = GetFocus();
  // Any mouse capture held elsewhere is released before the box runs, so it cannot keep the mouse.
  if (GetCapture() != nullptr) ReleaseCapture();

  b.window = CreateBox(b);
  if (b.window == nullptr) return DefaultMessageBoxAnswer(type);
  MakeButtons(b);
  // EnableWindow returns nonzero when the window was already disabled, so disabled is true only
  // when this call disabled it, and only then is the owner re-enabled.
  const bool disabled = b.owner != nullptr && !EnableWindow(b.owner, FALSE);
  ShowWindow(b.window, SW_SHOW);
  UpdateWindow(b.window);
  SetFocus(b.buttons[b.focus]);

  int answer = RunLoop(b);
  // A loop ended by WM_QUIT, a GetMessageA error or the box's destruction falls back to the
  // default answer.
  if (answer == 0) answer = DefaultMessageBoxAnswer(type);
  // The owner takes input again before the box goes, as on closing a dialog.
  if (disabled && IsWindow(b.owner)) EnableWindow(b.owner, TRUE);
  DestroyButtons(b);
  if (IsWindow(b.window)) DestroyWindow(b.window);
  if (before != nullptr && IsWindow(before)) SetFocus(before);
  return answer;
}

void InstallMessageBoxWindows() {
  // The thread id is stored before the sink is installed, so the first box routed through BoxSink
  // already finds it.
  boxThread.store(GetCurrentThreadId());
  SetMessageBoxSink(BoxSink);
}

void UninstallMessageBoxWindows() {
  SetMessageBoxSink({});
  boxThread.store(0);
}
