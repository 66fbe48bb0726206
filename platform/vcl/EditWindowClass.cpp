/*
 * Gives the window class "EDIT" its procedure, backing each window with a TEditWindow. The first
 * WM_NCCREATE makes the object and stores its pointer in the window's extra bytes. Every later
 * message goes to the object's WndProc. WM_NCDESTROY unlinks the object and frees it. TEditWindow
 * turns WM_SETFONT into settings of its own Font, keeps the given handle for WM_GETFONT, and sends
 * the creation caption in as the first text. RegisterEditWindowClass must run before any window of
 * the class is made.
 */
#include "platform/vcl/EditWindowClass.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/Edits.h"

namespace {

constexpr char kClassName[] = "EDIT";
// Byte offset 0 of the window's extra bytes, which cbWndExtra sizes to exactly one pointer.
constexpr int kObjectSlot = 0;  // the backing object, in the window's extra bytes

// A TEdit living in a window that was made for it by the class.
class TEditWindow : public TEdit {
 public:
  // Adopts the window that already exists instead of making one; it has no owner, so the class
  // procedure deletes it on WM_NCDESTROY.
  explicit TEditWindow(HWND h) : TEdit(nullptr) { handle_ = h; }
  void Dispatch(void *Message) override {
    auto &m = *static_cast<TMessage *>(Message);
    switch (m.Msg) {
      case WM_SETFONT: {
        auto font = reinterpret_cast<HFONT>(m.WParam);
        LOGFONTA lf{};
        // Only a font that GetObjectA fully describes is copied into Font. lfFaceName need not end
        // in a zero, hence the extra zeroed byte in face.
        if (font && GetObjectA(font, sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
          char face[LF_FACESIZE + 1] = {};
          std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
          TFontStyles style;
          // Weights from FW_BOLD up count as bold; lighter ones give no bold.
          if (lf.lfWeight >= FW_BOLD) style << fsBold;
          if (lf.lfItalic) style << fsItalic;
          if (lf.lfUnderline) style << fsUnderline;
          if (lf.lfStrikeOut) style << fsStrikeOut;
          Font->Name = face;
          Font->Height = lf.lfHeight;
          Font->Style = style;
          Font->Charset = lf.lfCharSet;
        }
        // The handle is kept even when it could not be read, so WM_GETFONT returns just what the
        // caller gave; a null handle makes WM_GETFONT fall back to TEdit. A nonzero LParam asks
        // for a repaint.
        given_ = font;
        if (m.LParam) Invalidate();
        return;
      }
      case WM_CREATE: {
        // TEdit finishes creation first, so the window is set up before the caption goes in
        // through WM_SETTEXT.
        TEdit::Dispatch(Message);
        // The caption of the creation is the first text.
        auto *cs = reinterpret_cast<const CREATESTRUCTA *>(m.LParam);
        if (cs && cs->lpszName && *cs->lpszName)
          Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cs->lpszName));
        return;
      }
      case WM_GETFONT:
        if (given_) {
          m.Result = reinterpret_cast<LRESULT>(given_);
          return;
        }
        break;
      default:
        break;
    }
    TEdit::Dispatch(Message);
  }
  // The window is going: the object forgets it before it is freed.
  void Detach() { handle_ = nullptr; }

 private:
  HFONT given_ = nullptr;
};

}  // namespace

LRESULT EditWindowClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The slot reads zero until WM_NCCREATE stores the object, so messages before it go to
  // DefWindowProcA.
  auto *e = reinterpret_cast<TEditWindow *>(GetWindowLongPtrA(h, kObjectSlot));
  if (!e && msg == WM_NCCREATE) {
    e = new TEditWindow(h);
    SetWindowLongPtrA(h, kObjectSlot, reinterpret_cast<LONG_PTR>(e));
  }
  if (!e) return DefWindowProcA(h, msg, wp, lp);
  // Result starts at 0; the object writes its answer there.
  TMessage m{msg, wp, lp, 0};
  // Exceptions stop here and are reported on stderr; the message then returns whatever Result
  // already holds.
  try {
    e->WndProc(m);
  } catch (const std::exception &ex) {
    std::fprintf(stderr, "unhandled exception in an edit window: %s\n", ex.what());
  } catch (...) {
    std::fprintf(stderr, "unhandled exception in an edit window\n");
  }
  // Freed only after the object has handled WM_NCDESTROY. The slot is cleared first so later
  // messages for the handle reach DefWindowProcA, and Detach leaves the edit's destructor with no
  // window to act on.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(h, kObjectSlot, 0);
    e->Detach();
    delete e;
  }
  return m.Result;
}

void RegisterEditWindowClass() {
  // Only the first call registers; the flag is set even when RegisterClassExA fails.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditWindowClassProc;
  wc.cbWndExtra = sizeof(void *);
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);  // fails harmlessly when it exists already
  registered = true;
}
