#include "core/wnd/EWnd.h"

#include <cstring>
#include <new>

#include "core/containers/EMap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace {

constexpr const char *kClassName = "EWnd";
constexpr int kMapBlockSize = 10;
constexpr unsigned int kMapBuckets = 131;

// Window handle -> object of every bound window.
EMap<void *, EWnd *> &WindowMap() {
  static EMap<void *, EWnd *> map(kMapBlockSize);
  return map;
}
// Built with the other static objects, not on first use.
[[maybe_unused]] const bool s_mapBuilt = (WindowMap(), true);

bool s_registered = false;
ATOM s_atom = 0;
// The object whose window EWnd::Create is creating; taken on WM_CREATE.
EWnd *s_pending = nullptr;

// Once per process; a failure leaves the atom 0 and is not retried.
void RegisterEWndClass() {
  if (s_registered) {
    return;
  }
  s_registered = true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  s_atom = RegisterClassExA(&wc);
  if (s_atom != 0) {
    WindowMap().InitTable(kMapBuckets, true);
  }
}

EWnd *Lookup(HWND hWnd) {
  EWnd *object = nullptr;
  if (!WindowMap().Lookup(static_cast<void *>(hWnd), object)) {
    return nullptr;
  }
  return object;
}

}  // namespace

EWnd::EWnd() : m_hWnd(nullptr), m_clientWidth(0), m_clientHeight(0) { RegisterEWndClass(); }

EWnd::~EWnd() {
  Destroy();
  // Still bound when the window could not be destroyed now (its destruction
  // is already under way, e.g. the object is deleted from its own
  // WM_DESTROY): later messages must not reach a deleted object.
  if (m_hWnd != nullptr) {
    EWnd *bound = Lookup(m_hWnd);
    if (bound == this) {
      WindowMap().RemoveKey(static_cast<void *>(m_hWnd));
    }
    m_hWnd = nullptr;
  }
}

LRESULT EWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

bool EWnd::Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent) {
  if (s_atom == 0) {
    return false;
  }
  s_pending = this;
  CreateWindowExA(exStyle, MAKEINTATOM(s_atom), nullptr, style, x, y, width, height, parent,
                  nullptr, nullptr, nullptr);
  if (m_hWnd != nullptr) {
    return true;
  }
  s_pending = nullptr;
  return false;
}

HDC EWnd::GetDC() { return ::GetDC(m_hWnd); }

int EWnd::ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }

bool EWnd::MeasureText(SIZE *size, const char *text, HDC dc, HFONT font) {
  if (size == nullptr) {
    return false;
  }
  *size = SIZE{0, 0};
  const bool own = dc == nullptr;
  if (own) {
    dc = GetDC();
    if (dc == nullptr) {
      return false;
    }
  }
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  const char *s = text != nullptr ? text : "";
  const bool measured = GetTextExtentPoint32A(dc, s, static_cast<int>(std::strlen(s)), size) != FALSE;
  if (font != nullptr) {
    SelectObject(dc, oldFont);
  }
  if (own) {
    ReleaseDC(dc);
  }
  return measured;
}

void EWnd::Redraw() {
  if (m_hWnd != nullptr) {
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

void EWnd::Destroy() {
  if (m_hWnd != nullptr) {
    DestroyWindow(m_hWnd);
  }
}

LRESULT EWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE && s_pending != nullptr) {
    EWnd *object = s_pending;
    s_pending = nullptr;
    try {
      WindowMap().GetOrAdd(static_cast<void *>(hWnd)) = object;
    } catch (const std::bad_alloc &) {
      return -1;  // not bound: creation fails
    }
    object->m_hWnd = hWnd;
  }
  EWnd *object = Lookup(hWnd);
  if (object == nullptr) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
  }
  if (message == WM_SIZE) {
    object->m_clientWidth = LOWORD(lParam);
    object->m_clientHeight = HIWORD(lParam);
  }
  LRESULT result = object->WndProc(message, wParam, lParam);
  // The object may have been deleted while it handled the message; then its
  // destructor has already unbound it.
  if (message == WM_NCDESTROY && Lookup(hWnd) == object) {
    WindowMap().RemoveKey(static_cast<void *>(hWnd));
    object->m_hWnd = nullptr;
  }
  return result;
}

EWnd *FindEWnd(HWND hWnd) { return Lookup(hWnd); }
