/*
 * Keeps every cursor and icon as a CursorObject in one slot-handle table under CursorState's
 * mutex. System shapes and the program's named cursors are made once and shared, so destroying
 * them does nothing. The current handle and the show count decide which shape the presenter shows,
 * refreshed through ShowShape outside the lock. ClipCursor records a confining rectangle along
 * with the capture window and focus root at that moment. The Release functions end the clip when
 * those are lost, and pointer moves are clamped into it.
 */
#include "platform/user/Cursor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/SlotHandles.h"
#include "platform/user/Input.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/Presenter.h"
#include "platform/user/Window.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowTable.h"

namespace {

struct CursorObject {
  CursorImage image;
  bool shared = false;  // a system shape: never destroyed
};

// LoadCursorA accepts only these ids; any other number fails.
constexpr int kSystemShapes[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                 32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

struct CursorState {
  std::mutex lock;
  SlotHandles<std::shared_ptr<CursorObject>> handles;
  std::map<int, HCURSOR> system;  // IDC_* number -> handle
  std::map<std::string, HCURSOR> named;  // the program's own cursors by name
  HCURSOR current = nullptr;
  int showCount = 0;
  bool clipped = false;
  RECT clip{};
  // Who held the input when the confinement began: it ends when that
  // window loses the capture or the focus leaves that top-level window.
  HWND clipCapture = nullptr;
  HWND clipRoot = nullptr;
};

CursorState &State() {
  static CursorState *s = new CursorState;  // never destroyed, as the window table
  return *s;
}

HCURSOR Insert(CursorState &s, std::shared_ptr<CursorObject> o) {
  // A zero value from Allocate becomes a null handle, which every caller treats as out of memory.
  uintptr_t v = s.handles.Allocate(std::move(o));
  return reinterpret_cast<HCURSOR>(v);
}

std::shared_ptr<CursorObject> Lookup(CursorState &s, HCURSOR h) {
  const auto *o = s.handles.Lookup(reinterpret_cast<uintptr_t>(h));
  return o ? *o : nullptr;
}

RECT ScreenRect() {
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

POINT Clamp(POINT pt, const RECT &r) {
  // An empty rectangle leaves the point alone. Example: on {0, 0, 800, 600}, (900, -5) becomes
  // (799, 0), because the right and bottom edges are exclusive.
  if (RectEmpty(r)) return pt;
  pt.x = std::clamp<LONG>(pt.x, r.left, r.right - 1);
  pt.y = std::clamp<LONG>(pt.y, r.top, r.bottom - 1);
  return pt;
}

bool Bit(const uint8_t *plane, int stride, int x, int y) {
  // Bits are read most significant first. Example: x = 9 with stride 4 reads bit 6 of byte 1 among
  // row y's four bytes.
  return (plane[static_cast<size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1;
}

// One pixel of a monochrome cursor from its AND and XOR bits.
uint32_t MonoPixel(bool andBit, bool xorBit) {
  // With the AND bit clear the pixel is opaque: white when the XOR bit is set, black when it is
  // clear.
  if (!andBit) return xorBit ? 0xFFFFFFFFu : 0xFF000000u;
  return xorBit ? 0xFF000000u : 0;  // inverted shows black; transparent
}

// Moves the pointer to a screen point as a user's move would.
void MoveTo(POINT pt) {
  HWND target = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    // A window holding the capture gets the move wherever the point is; otherwise the window under
    // the point gets it. With no window the position is only stored. The presenter warps the
    // pointer in every case.
    target = t.capture;
  }
  if (target == nullptr) target = WindowFromPoint(pt);
  if (target != nullptr) {
    POINT client = pt;
    ScreenToClient(target, &client);
    SimulateMouseMove(target, client.x, client.y);
  } else {
    SetCursorPosValue(pt);
  }
  if (Presenter *p = GetPresenter()) p->WarpMouse(pt);
}

void ShowShape() {
  HCURSOR shape;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // A negative show count hides the pointer by passing a null shape.
    shape = s.showCount >= 0 ? s.current : nullptr;
  }
  if (Presenter *p = GetPresenter()) p->SetCursorShape(shape);
}

// The pixels of a bitmap handle as 0x00RRGGBB rows, with its size.
bool BitmapPixels(HBITMAP h, std::shared_ptr<PixelBuffer> *out) {
  auto bm = FindGdi<BitmapObject>(reinterpret_cast<HGDIOBJ>(h), OBJ_BITMAP);
  // The handle's pixel buffer is shared with the caller, not copied.
  if (!bm || !bm->pixels) return false;
  *out = bm->pixels;
  return true;
}

// The program's own cursors: cursors\<name>.bmp in the program folder, its
// magenta pixels transparent, its hot spot in cursors\hotspot.ini.
constexpr uint32_t kCursorKeyPixel = 0x00FF00FFu;
constexpr size_t kMaxCursorName = 64;
constexpr int kMaxCursorSide = 256;

// Letters, digits and _ only: the name can only name a file of the cursors
// folder.
bool PlainCursorName(const char *name) {
  size_t n = 0;
  for (; name[n] != '\0'; ++n) {
    const char c = name[n];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    // n is checked at each character, so a name of up to 64 characters passes and a 65th character
    // fails it.
    if (!plain || n >= kMaxCursorName) return false;
  }
  return n > 0;
}

std::shared_ptr<CursorObject> ReadProgramCursor(const std::string &name) {
  const std::string picture = ".\\cursors\\" + name + ".bmp";
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, picture.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap == nullptr) return nullptr;
  std::shared_ptr<PixelBuffer> pixels;
  const bool read = BitmapPixels(bitmap, &pixels);
  // The loaded bitmap is deleted at once; the shared pointer keeps its pixel buffer alive for the
  // copy below.
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  if (!read || pixels->width < 1 || pixels->height < 1 || pixels->width > kMaxCursorSide ||
      pixels->height > kMaxCursorSide) {
    return nullptr;
  }
  auto o = std::make_shared<CursorObject>();
  CursorImage &img = o->image;
  img.width = pixels->width;
  img.height = pixels->height;
  const char *spots = ".\\cursors\\hotspot.ini";
  const int hotX = static_cast<int>(GetPrivateProfileIntA(name.c_str(), "HotX", 0, spots));
  const int hotY = static_cast<int>(GetPrivateProfileIntA(name.c_str(), "HotY", 0, spots));
  // Missing HotX or HotY entries read as 0, and values outside the picture are clamped to its
  // edges.
  img.hotspot = POINT{std::clamp(hotX, 0, img.width - 1), std::clamp(hotY, 0, img.height - 1)};
  img.argb.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = ReadPixel(*pixels, x, y) & 0x00FFFFFFu;
      // Each pixel becomes opaque in its own colour, except the key colour, which becomes fully
      // transparent.
      img.argb[static_cast<size_t>(y) * img.width + x] = p == kCursorKeyPixel ? 0 : 0xFF000000u | p;
    }
  }
  return o;
}

HCURSOR LoadProgramCursor(LPCSTR name) {
  if (!PlainCursorName(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  CursorState &s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // A name already loaded returns its handle without reading the file again.
    auto it = s.named.find(name);
    if (it != s.named.end()) return it->second;
  }
  std::shared_ptr<CursorObject> o = ReadProgramCursor(name);
  if (o == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Marked shared so DestroyCursor keeps it, since the named map keeps handing out this handle.
  o->shared = true;
  std::lock_guard<std::mutex> guard(s.lock);
  // The file was read without the lock, so the name is looked up again. If another thread finished
  // first, its handle wins and this object is dropped, so each name maps to one handle.
  auto it = s.named.find(name);
  if (it != s.named.end()) return it->second;
  HCURSOR h = Insert(s, o);
  if (h == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s.named[name] = h;
  return h;
}

}  // namespace

POINT ClampToCursorClip(POINT screen) {
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.clipped ? Clamp(screen, s.clip) : screen;
}

void ReleaseCursorClipOnCapture(HWND lost) {
  if (lost == nullptr) return;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Only the window that held the capture when the clip began can end it here.
    if (!s.clipped || s.clipCapture != lost) return;
  }
  ClipCursor(nullptr);
}

void ReleaseCursorClipOnFocus(HWND focus) {
  HWND root;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.clipped || s.clipRoot == nullptr) return;
    root = s.clipRoot;
  }
  // A null focus, or one outside the recorded top-level window, ends the clip.
  if (focus != nullptr && (focus == root || IsChild(root, focus))) return;
  ClipCursor(nullptr);
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // A real string selects a program cursor by name; a number must be a listed id with a null
  // instance.
  if (lpCursorName != nullptr && !IS_INTRESOURCE(lpCursorName)) return LoadProgramCursor(lpCursorName);
  auto id = static_cast<int>(reinterpret_cast<uintptr_t>(lpCursorName));
  if (hInstance != nullptr || lpCursorName == nullptr ||
      std::find(std::begin(kSystemShapes), std::end(kSystemShapes), id) == std::end(kSystemShapes)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.system.find(id);
  if (it != s.system.end()) return it->second;
  auto o = std::make_shared<CursorObject>();
  o->shared = true;
  o->image.systemShape = id;
  // System shapes carry only their id and a 32 x 32 size; no pixels are stored for them.
  o->image.width = o->image.height = 32;
  HCURSOR h = Insert(s, o);
  if (h == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s.system[id] = h;
  return h;
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void *pvANDPlane, const void *pvXORPlane) {
  if (nWidth < 1 || nHeight < 1 || nWidth > 256 || nHeight > 256 || pvANDPlane == nullptr ||
      pvXORPlane == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto o = std::make_shared<CursorObject>();
  CursorImage &img = o->image;
  img.width = nWidth;
  img.height = nHeight;
  img.hotspot = POINT{std::clamp(xHotSpot, 0, nWidth - 1), std::clamp(yHotSpot, 0, nHeight - 1)};
  // Rows are padded to whole 16-bit words, the same for both planes. Example: width 20 gives (35 /
  // 16) x 2 = 4 bytes per row.
  int stride = ((nWidth + 15) / 16) * 2;
  auto *andPlane = static_cast<const uint8_t *>(pvANDPlane);
  auto *xorPlane = static_cast<const uint8_t *>(pvXORPlane);
  img.argb.resize(static_cast<size_t>(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x)
      img.argb[static_cast<size_t>(y) * nWidth + x] =
          MonoPixel(Bit(andPlane, stride, x, y), Bit(xorPlane, stride, x, y));
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  HCURSOR h = Insert(s, o);
  if (h == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

HICON CreateIconIndirect(PICONINFO piconinfo) {
  std::shared_ptr<PixelBuffer> mask, color;
  if (piconinfo == nullptr || !BitmapPixels(piconinfo->hbmMask, &mask) ||
      (piconinfo->hbmColor != nullptr && !BitmapPixels(piconinfo->hbmColor, &color))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int width = mask->width;
  // Without a colour bitmap the mask holds the AND plane above the XOR plane, so a 32 x 64 mask
  // makes a 32 x 32 image.
  int height = color ? color->height : mask->height / 2;
  if (color) width = color->width;
  // The mask must cover the image, and must be twice the image's height when it also carries the
  // XOR plane.
  if (width < 1 || height < 1 || mask->width < width ||
      mask->height < (color ? height : height * 2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto o = std::make_shared<CursorObject>();
  CursorImage &img = o->image;
  img.width = width;
  img.height = height;
  // An icon's hot spot is always its centre; a cursor's given hot spot is clamped into the image.
  if (piconinfo->fIcon)
    img.hotspot = POINT{width / 2, height / 2};
  else
    img.hotspot = POINT{std::clamp<LONG>(static_cast<LONG>(piconinfo->xHotspot), 0, width - 1),
                        std::clamp<LONG>(static_cast<LONG>(piconinfo->yHotspot), 0, height - 1)};
  img.argb.resize(static_cast<size_t>(width) * height);
  // A 32-bit colour bitmap with alpha somewhere is shown by its alpha.
  bool alpha = false;
  // One non-zero alpha byte anywhere switches the whole image to alpha; if every alpha byte is
  // zero, the mask is used instead.
  if (color && color->bitsPerPixel == 32) {
    for (int y = 0; y < height && !alpha; ++y)
      for (int x = 0; x < width && !alpha; ++x)
        alpha = color->Row(y)[x * 4 + 3] != 0;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool andBit = (ReadPixel(*mask, x, y) & 0xFFFFFF) != 0;
      uint32_t &out = img.argb[static_cast<size_t>(y) * width + x];
      if (!color) {
        bool xorBit = (ReadPixel(*mask, x, y + height) & 0xFFFFFF) != 0;
        out = MonoPixel(andBit, xorBit);
      } else if (alpha) {
        out = ReadPixel(*color, x, y) | (static_cast<uint32_t>(color->Row(y)[x * 4 + 3]) << 24);
      } else {
        uint32_t c = ReadPixel(*color, x, y) & 0xFFFFFF;
        // Without alpha, a pixel shows its colour where the AND bit is clear or the colour is not
        // black, and is transparent otherwise.
        out = (!andBit || c != 0) ? (0xFF000000u | c) : 0;
      }
    }
  }
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  HICON h = Insert(s, o);
  if (h == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

BOOL DestroyCursor(HCURSOR hCursor) {
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto o = Lookup(s, hCursor);
  if (!o) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // Shared system and named cursors report success but stay in the table, so their handles remain
  // valid.
  if (o->shared) return TRUE;
  s.handles.Free(reinterpret_cast<uintptr_t>(hCursor));
  return TRUE;
}

BOOL DestroyIcon(HICON hIcon) { return DestroyCursor(hIcon); }

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // An unknown handle leaves the current cursor in place and returns it with the error set. Null
    // is accepted and means no shape.
    if (hCursor != nullptr && !Lookup(s, hCursor)) {
      SetLastError(ERROR_INVALID_CURSOR_HANDLE);
      return s.current;
    }
    old = s.current;
    s.current = hCursor;
    // Setting the same handle again skips the presenter.
    if (old == hCursor) return old;
  }
  ShowShape();
  return old;
}

HCURSOR GetCursor() {
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.current;
}

int ShowCursor(BOOL bShow) {
  int count;
  bool crossed;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    int before = s.showCount;
    s.showCount += bShow ? 1 : -1;
    count = s.showCount;
    // The presenter is told only when the count crosses between 0 and -1 in either direction: 0 to
    // -1 hides, -1 to 0 shows.
    crossed = (before >= 0) != (count >= 0);
  }
  if (crossed) ShowShape();
  return count;
}

BOOL ClipCursor(const RECT *lpRect) {
  RECT screen = ScreenRect();
  RECT clip{};
  bool clipped = false;
  if (lpRect != nullptr) {
    // Normalised and kept on the screen.
    RECT r{std::min(lpRect->left, lpRect->right), std::min(lpRect->top, lpRect->bottom),
           std::max(lpRect->left, lpRect->right), std::max(lpRect->top, lpRect->bottom)};
    clip = RectIntersect(r, screen);
    if (RectEmpty(clip)) {
      // Nothing of it on the screen: the nearest screen point.
      POINT pt = Clamp(POINT{r.left, r.top}, screen);
      // Example: on an 800 x 600 screen, {-50, -50, -10, -10} misses it entirely, so (-50, -50)
      // clamps to (0, 0) and the clip becomes {0, 0, 1, 1}.
      clip = RECT{pt.x, pt.y, pt.x + 1, pt.y + 1};
    }
    clipped = true;
  }
  // The current capture and focus are recorded so that ReleaseCursorClipOnCapture and
  // ReleaseCursorClipOnFocus can end the clip later; an unclip records neither.
  const HWND capture = clipped ? GetCapture() : nullptr;
  const HWND focus = clipped ? GetFocus() : nullptr;
  const HWND root = focus != nullptr ? GetAncestor(focus, GA_ROOT) : nullptr;
  {
    CursorState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.clipped = clipped;
    s.clip = clip;
    s.clipCapture = capture;
    s.clipRoot = root;
  }
  if (Presenter *p = GetPresenter()) p->ClipMouse(clipped ? &clip : nullptr);
  if (clipped) {
    // A pointer already outside the new clip is moved at once to the nearest inside point, as a
    // user's move would be.
    POINT now = CursorPos();
    POINT inside = Clamp(now, clip);
    if (inside.x != now.x || inside.y != now.y) MoveTo(inside);
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CursorState &s = State();
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.clipped) {
    *lpRect = s.clip;
    return TRUE;
  }
  // When nothing is clipped, the answer is the whole screen.
  guard.unlock();
  *lpRect = ScreenRect();
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // The requested point is clamped into any clip before the move.
  POINT pt = ClampToCursorClip(POINT{X, Y});
  MoveTo(pt);
  return TRUE;
}

bool GetCursorImage(HCURSOR hCursor, CursorImage *out) {
  if (out == nullptr) return false;
  CursorState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto o = Lookup(s, hCursor);
  if (!o) return false;
  *out = o->image;
  return true;
}
