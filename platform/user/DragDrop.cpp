#include "platform/user/DragDrop.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/user/Cursor.h"
#include "platform/user/DragDropInternal.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace {

// ------------------------------------------------------------ registration

struct DropTargets {
  std::mutex lock;
  std::map<HWND, IDropTarget *> byWindow;  // each holds one reference
};

DropTargets &Registered() {
  static DropTargets *targets = new DropTargets;  // never destroyed: windows may go during exit
  return *targets;
}

// Takes the window's registration out; null when it has none.
IDropTarget *TakeRegistration(HWND h) {
  DropTargets &r = Registered();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.byWindow.find(h);
  if (it == r.byWindow.end()) return nullptr;
  IDropTarget *target = it->second;
  r.byWindow.erase(it);
  return target;
}

// The target registered on exactly this window, with a reference added for
// the caller; null when there is none.
IDropTarget *AddRefRegistration(HWND h) {
  IDropTarget *target = nullptr;
  {
    DropTargets &r = Registered();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.byWindow.find(h);
    if (it != r.byWindow.end()) target = it->second;
  }
  // AddRef runs outside the lock: it is the program's code.
  if (target != nullptr) target->AddRef();
  return target;
}

// The registered window that takes drops at a screen point: the window
// under it or its nearest ancestor with a target.
struct PointTarget {
  HWND window = nullptr;
  IDropTarget *target = nullptr;  // holds a reference for the caller
};

PointTarget TargetAt(POINT screen) {
  for (HWND h = WindowFromPoint(screen); h != nullptr; h = GetAncestor(h, GA_PARENT)) {
    if (IDropTarget *target = AddRefRegistration(h)) return PointTarget{h, target};
  }
  return PointTarget{};
}

void ReleaseTarget(PointTarget &t) {
  if (t.target != nullptr) t.target->Release();
  t = PointTarget{};
}

POINTL ToPointL(POINT p) { return POINTL{p.x, p.y}; }

// ------------------------------------------------------------ key state

constexpr DWORD kMouseKeys = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON;
constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

bool Down(int vk) { return GetKeyState(vk) < 0; }

DWORD AltKey() { return Down(VK_MENU) ? MK_ALT : 0; }

// The key state as the keyboard and mouse are now.
DWORD KeysNow() {
  DWORD keys = AltKey();
  if (Down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (Down(VK_SHIFT)) keys |= MK_SHIFT;
  if (Down(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// The key state a mouse message carries: the buttons as they were when it
// was queued (a release no longer has its button).
DWORD KeysOf(const MSG &m) { return (static_cast<DWORD>(LOWORD(m.wParam)) & kMouseKeys) | AltKey(); }

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

bool InputWaiting() {
  MSG m;
  return PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
         PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
}

// ------------------------------------------------------------ the drag

// The hidden window that holds the mouse capture while a drag runs.
constexpr const char *kTrackerClass = "ZkDragDropTracker";

HWND MakeTracker() {
  static const ATOM atom = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kTrackerClass;
    return RegisterClassExA(&wc);
  }();
  if (atom == 0) return nullptr;
  return CreateWindowExA(WS_EX_TOOLWINDOW, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         nullptr, nullptr);
}

thread_local bool dragging = false;

class DragSession {
 public:
  DragSession(IDataObject *data, IDropSource *source, DWORD allowed)
      : data_(data), source_(source), allowed_(allowed) {}

  HRESULT Run(DWORD *effect);

 private:
  // One input of the loop: where the pointer is, the keys, and whether it
  // was Esc going down.
  struct Input {
    POINT pt;
    DWORD keys;
    bool escape;
  };
  // What the source decided: S_OK, DRAGDROP_S_DROP or a cancel.
  HRESULT Ask(const Input &in) { return source_->QueryContinueDrag(in.escape ? TRUE : FALSE, in.keys); }
  HRESULT Loop(DWORD *effect);
  // False when the loop must end (no capture, quit, error): a cancel.
  bool NextInput(Input *in);
  HRESULT Decide(HRESULT verdict, const Input &in, DWORD *effect);
  // Follows the pointer: DragLeave / DragEnter when the target under it
  // changed, DragOver otherwise; then the source's feedback.
  void Follow(const Input &in);
  void Enter(PointTarget next, const Input &in);
  void Over(const Input &in);
  void Leave();
  void Feedback();
  DWORD DropHere(const Input &in);

  IDataObject *data_;
  IDropSource *source_;
  DWORD allowed_;
  HWND tracker_ = nullptr;
  PointTarget over_;     // the target under the pointer
  bool entered_ = false;  // its DragEnter succeeded
  DWORD effect_ = DROPEFFECT_NONE;  // its last answer
  POINT last_{};
};

HRESULT DragSession::Run(DWORD *effect) {
  *effect = DROPEFFECT_NONE;
  tracker_ = MakeTracker();
  if (tracker_ == nullptr) return E_OUTOFMEMORY;
  HCURSOR cursor = GetCursor();
  SetCapture(tracker_);
  DWORD pos = GetMessagePos();
  last_ = POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  HRESULT result = Loop(effect);
  Leave();
  if (GetCapture() == tracker_) ReleaseCapture();
  DestroyWindow(tracker_);
  SetCursor(cursor);
  return result;
}

HRESULT DragSession::Loop(DWORD *effect) {
  Input in{last_, KeysNow(), false};
  Follow(in);
  // The button may have gone up before the drag started, with nothing left
  // to tell the loop so.
  if ((in.keys & kButtons) == 0 && !InputWaiting()) {
    HRESULT verdict = Ask(in);
    if (verdict != S_OK) return Decide(verdict, in, effect);
  }
  while (NextInput(&in)) {
    HRESULT verdict = Ask(in);
    if (verdict != S_OK) return Decide(verdict, in, effect);
    Follow(in);
  }
  return DRAGDROP_S_CANCEL;
}

bool DragSession::NextInput(Input *in) {
  for (;;) {
    if (!IsWindow(tracker_) || GetCapture() != tracker_) return false;
    MSG m;
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got < 0) return false;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop ends too
      return false;
    }
    if (IsMouseMessage(m.message)) {
      last_ = m.pt;
      *in = Input{m.pt, KeysOf(m), false};
      return true;
    }
    if (IsKeyMessage(m.message)) {
      bool escape = (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE;
      *in = Input{last_, KeysNow(), escape};
      return true;
    }
    DispatchMessageA(&m);
  }
}

HRESULT DragSession::Decide(HRESULT verdict, const Input &in, DWORD *effect) {
  if (verdict != DRAGDROP_S_DROP) return DRAGDROP_S_CANCEL;
  Follow(in);
  *effect = DropHere(in);
  return DRAGDROP_S_DROP;
}

void DragSession::Follow(const Input &in) {
  PointTarget next = TargetAt(in.pt);
  if (next.window != over_.window) {
    Enter(next, in);
  } else {
    ReleaseTarget(next);  // the one held already
    Over(in);
  }
  Feedback();
}

void DragSession::Enter(PointTarget next, const Input &in) {
  Leave();
  over_ = next;
  if (over_.target == nullptr) return;
  DWORD effect = allowed_;
  entered_ = SUCCEEDED(over_.target->DragEnter(data_, in.keys, ToPointL(in.pt), &effect));
  effect_ = entered_ ? effect & allowed_ : DROPEFFECT_NONE;
}

void DragSession::Over(const Input &in) {
  if (!entered_) return;
  DWORD effect = allowed_;
  HRESULT hr = over_.target->DragOver(in.keys, ToPointL(in.pt), &effect);
  effect_ = SUCCEEDED(hr) ? effect & allowed_ : DROPEFFECT_NONE;
}

void DragSession::Leave() {
  if (entered_) over_.target->DragLeave();
  ReleaseTarget(over_);
  entered_ = false;
  effect_ = DROPEFFECT_NONE;
}

void DragSession::Feedback() {
  if (source_->GiveFeedback(effect_) != DRAGDROP_S_USEDEFAULTCURSORS) return;
  SetCursor(LoadCursorA(nullptr, effect_ != DROPEFFECT_NONE ? IDC_ARROW : IDC_NO));
}

DWORD DragSession::DropHere(const Input &in) {
  if (!entered_ || effect_ == DROPEFFECT_NONE) return DROPEFFECT_NONE;
  DWORD effect = allowed_;
  HRESULT hr = over_.target->Drop(data_, in.keys, ToPointL(in.pt), &effect);
  // Drop ends the target's part: no DragLeave after it.
  entered_ = false;
  ReleaseTarget(over_);
  return SUCCEEDED(hr) ? effect & allowed_ : DROPEFFECT_NONE;
}

// ------------------------------------------------------------ dropped text

// Text from another program, offered as CF_TEXT in global memory.
class DroppedText final : public IDataObject {
 public:
  explicit DroppedText(const std::string &text) : text_(text.c_str()) {}

  HRESULT QueryInterface(REFIID riid, void **ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      AddRef();
      *ppvObject = static_cast<IDataObject *>(this);
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
    if (!Offered(*format)) return DV_E_FORMATETC;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text_.size() + 1);
    char *bytes = h != nullptr ? static_cast<char *>(GlobalLock(h)) : nullptr;
    if (bytes == nullptr) {
      GlobalFree(h);
      return E_OUTOFMEMORY;
    }
    std::memcpy(bytes, text_.c_str(), text_.size() + 1);
    GlobalUnlock(h);
    *medium = STGMEDIUM{TYMED_HGLOBAL, h, nullptr};
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC *format) override {
    if (format == nullptr) return E_INVALIDARG;
    return Offered(*format) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) override {
    if (in == nullptr || out == nullptr) return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA **) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ~DroppedText() override = default;

  static bool Offered(const FORMATETC &f) {
    return f.cfFormat == CF_TEXT && f.dwAspect == DVASPECT_CONTENT && f.lindex == -1 &&
           (f.tymed & TYMED_HGLOBAL) != 0;
  }

  std::string text_;
  ULONG count_ = 1;
};

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget *pDropTarget) {
  if (pDropTarget == nullptr) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  {
    DropTargets &r = Registered();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.byWindow.emplace(hwnd, pDropTarget).second) return DRAGDROP_E_ALREADYREGISTERED;
  }
  pDropTarget->AddRef();
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  IDropTarget *target = TakeRegistration(hwnd);
  if (target == nullptr) return DRAGDROP_E_NOTREGISTERED;
  target->Release();
  return S_OK;
}

void DropTargetWindowGoing(HWND h) {
  if (IDropTarget *target = TakeRegistration(h)) target->Release();
}

HRESULT DoDragDrop(IDataObject *pDataObj, IDropSource *pDropSource, DWORD dwOKEffects, DWORD *pdwEffect) {
  if (pDataObj == nullptr || pDropSource == nullptr || pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  if (dwOKEffects == DROPEFFECT_NONE) return E_INVALIDARG;
  if (dragging) return E_UNEXPECTED;
  dragging = true;
  struct Reset {
    ~Reset() { dragging = false; }
  } reset;
  // The data and the source live at least as long as the drag.
  pDataObj->AddRef();
  pDropSource->AddRef();
  HRESULT hr = DragSession(pDataObj, pDropSource, dwOKEffects).Run(pdwEffect);
  pDropSource->Release();
  pDataObj->Release();
  return hr;
}

bool DragDropRunning() { return dragging; }

DWORD DropTextAt(POINT screen, const std::string &text) {
  PointTarget at = TargetAt(screen);
  if (at.target == nullptr) return DROPEFFECT_NONE;
  auto *data = new DroppedText(text);
  const DWORD allowed = DROPEFFECT_COPY;
  DWORD keys = KeysNow(), effect = allowed, dropped = DROPEFFECT_NONE;
  if (SUCCEEDED(at.target->DragEnter(data, keys, ToPointL(screen), &effect))) {
    if ((effect & allowed) != DROPEFFECT_NONE) {
      effect = allowed;
      if (SUCCEEDED(at.target->Drop(data, keys, ToPointL(screen), &effect))) dropped = effect & allowed;
    } else {
      at.target->DragLeave();
    }
  }
  ReleaseTarget(at);
  data->Release();
  return dropped;
}
