/*
 * Wraps GDI drawing for a VCL-style API. TFont, TPen and TBrush keep logical attributes and build
 * their GDI handle lazily; they drop that handle when an attribute that goes into it changes, and
 * report changes through OnChange. TCanvas owns one of each and clears a bit in valid_ whenever
 * one changes. Before each drawing call, Ready selects only the stale objects into the DC, and the
 * DC's original objects are remembered so they can be put back later. TBitmap owns an HBITMAP plus
 * a lazily made memory-DC canvas that holds it, and it copies pixels by blitting from that canvas.
 * TIcon keeps a colour bitmap and a 1-bit mask and reads and writes ICO files; TPicture owns one
 * graphic and forwards its changes.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Regions.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"

// Negative TColor values name system colours: the low byte is passed to GetSysColor as the index.
// Any other value is used as an RGB value as it stands.
COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

// Computes number * numerator / denominator in 64-bit arithmetic, rounding halves away from zero.
// It returns -1 when denominator is zero or the rounded magnitude exceeds INT_MAX. For example,
// (9, 96, 72) gives 864 / 72 = 12, (10, 96, 72) gives (960 + 36) / 72 = 13, and (-7, 1, 2) gives
// -((7 + 1) / 2) = -4.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product of two ints always fits in int64_t, so nothing overflows before the division.
  const int64_t product = static_cast<int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  // Working with magnitudes makes adding d / 2 round both signs the same way; the sign is put back
  // at the end.
  const uint64_t p = static_cast<uint64_t>(product < 0 ? -product : product);
  // Negating through int64_t keeps an INT_MIN denominator from overflowing.
  const uint64_t d = static_cast<uint64_t>(denominator < 0 ? -static_cast<int64_t>(denominator)
                                                           : denominator);
  const uint64_t q = (p + d / 2) / d;
  if (q > static_cast<uint64_t>(INT_MAX)) return -1;
  return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

// Fires OnChange, which TCanvas uses to learn that the pen, brush or font must be selected again.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont ------------------------------------------------------------------------------

TFont::TFont() : name_("宋体"), height_(-MulDiv(9, 96, 72)) {}

// Destroying the font deletes the cached GDI handle, including one adopted through SetHandle.
TFont::~TFont() { FreeHandle(); }

// Deletes the cached HFONT, if any, and clears it so the next GetHandle builds a new one.
void TFont::FreeHandle() {
  if (handle_) DeleteObject(HGDI(handle_));
  handle_ = nullptr;
}

// Every setter that alters what the GDI font looks like calls this. The cached handle is dropped
// so it is rebuilt from the new fields, and then listeners are told.
void TFont::LookChanged() {
  FreeHandle();
  Changed();
}

// Copies all logical fields, but drops the handle only when a field that goes into the LOGFONT
// differs, so a colour-only copy keeps the existing HFONT. When everything already matches,
// nothing happens, not even a notification.
void TFont::Assign(const TFont *Source) {
  if (!Source || Source == this) return;
  const bool look = name_ != Source->name_ || height_ != Source->height_ ||
                    style_ != Source->style_ || charset_ != Source->charset_;
  if (!look && color_ == Source->color_) return;
  name_ = Source->name_;
  height_ = Source->height_;
  style_ = Source->style_;
  charset_ = Source->charset_;
  color_ = Source->color_;
  if (look) FreeHandle();
  Changed();
}

void TFont::SetName(AnsiString name) {
  // An empty name is ignored, so the face name never becomes blank through this setter.
  if (name.empty() || name == name_) return;
  name_ = std::move(name);
  LookChanged();
}

// height_ is in pixels and negative for a character height, so the sign is flipped to give points.
// At 96 pixels per inch, a height of -12 gives -MulDiv(-12, 72, 96) = -(-9) = 9 points.
int TFont::GetSize() const { return -MulDiv(height_, 72, GetPixelsPerInch()); }

// The inverse conversion: 9 points at 96 pixels per inch becomes a height of -12.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, GetPixelsPerInch(), 72)); }

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  LookChanged();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // Because the text colour lives in the DC, Ready applies it with SetTextColor each time the font
  // is selected.
  Changed();  // the colour is the DC's text colour, not part of the handle
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  LookChanged();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  LookChanged();
}

// Builds the HFONT lazily from the current fields and caches it in handle_ until a look change
// frees it; const callers can trigger the build.
HFONT TFont::GetHandle() const {
  if (!handle_) {
    LOGFONTA lf{};
    lf.lfHeight = height_;
    lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style_.Contains(fsItalic) ? 1 : 0;
    lf.lfUnderline = style_.Contains(fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = style_.Contains(fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = charset_;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    GbkCopyToBuffer(name_, lf.lfFaceName, LF_FACESIZE);
    handle_ = CreateFontIndirectA(&lf);
  }
  return handle_;
}

// Adopts an existing HFONT: the fields are read back from it with GetObjectA, the old handle is
// deleted, and this font then owns the new one. If the handle cannot be read, nothing changes. A
// null handle only frees the current one and keeps the fields.
void TFont::SetHandle(HFONT font) {
  if (font == handle_) return;
  LOGFONTA lf{};
  if (font && GetObjectA(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return;
  FreeHandle();
  if (font) {
    // The buffer is one byte longer than lfFaceName and zeroed, so the copied name is terminated
    // even when the face fills the whole field.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    name_ = face;
    height_ = lf.lfHeight;
    // Styles are rebuilt from scratch, and any weight of FW_BOLD or heavier counts as bold.
    style_ = TFontStyles();
    if (lf.lfWeight >= FW_BOLD) style_ << fsBold;
    if (lf.lfItalic) style_ << fsItalic;
    if (lf.lfUnderline) style_ << fsUnderline;
    if (lf.lfStrikeOut) style_ << fsStrikeOut;
    charset_ = lf.lfCharSet;
    handle_ = font;
  }
  Changed();
}

// --- TPen -------------------------------------------------------------------------------

int PenModeToRop2(TPenMode mode) {
  // Indexed by the TPenMode value, so the order here must match the enum's order.
  static const int kRop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                              R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                              R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  const int i = static_cast<int>(mode);
  // Values outside the table fall back to plain copying of the pen colour.
  return i >= 0 && i < 16 ? kRop2[i] : R2_COPYPEN;
}

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
  if (handle_) DeleteObject(HGDI(handle_));
  handle_ = nullptr;
}

void TPen::LookChanged() {
  FreeHandle();
  Changed();
}

// Works like TFont::Assign. The mode goes to SetROP2 rather than into the HPEN, so a difference in
// mode alone keeps the handle.
void TPen::Assign(const TPen *Source) {
  if (!Source || Source == this) return;
  const bool look =
      color_ != Source->color_ || width_ != Source->width_ || style_ != Source->style_;
  if (!look && mode_ == Source->mode_) return;
  color_ = Source->color_;
  width_ = Source->width_;
  style_ = Source->style_;
  mode_ = Source->mode_;
  if (look) FreeHandle();
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  LookChanged();
}

void TPen::SetWidth(int width) {
  // Negative widths are ignored.
  if (width < 0 || width == width_) return;
  width_ = width;
  LookChanged();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  LookChanged();
}

// The mode is applied with SetROP2 when the canvas next selects the pen, so the HPEN is kept.
void TPen::SetMode(TPenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Changed();
}

HPEN TPen::GetHandle() const {
  if (!handle_) {
    // Indexed directly by style_, so TPenStyle's order must match this table.
    static const int kStyles[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                  PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    handle_ = CreatePen(kStyles[style_], width_, ColorToRGB(color_));
  }
  return handle_;
}

// --- TBrush -----------------------------------------------------------------------------

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
  if (handle_) DeleteObject(HGDI(handle_));
  handle_ = nullptr;
}

void TBrush::LookChanged() {
  FreeHandle();
  Changed();
}

// Any difference in colour, style or pattern bitmap drops the handle. The pattern bitmap pointer
// is shared, not copied.
void TBrush::Assign(const TBrush *Source) {
  if (!Source || Source == this) return;
  if (color_ == Source->color_ && style_ == Source->style_ && bitmap_ == Source->bitmap_) return;
  color_ = Source->color_;
  style_ = Source->style_;
  bitmap_ = Source->bitmap_;
  LookChanged();
}

void TBrush::SetColor(TColor color) {
  // Setting a colour on a clear brush always makes it solid, even when the colour is unchanged, so
  // that the colour shows.
  if (color == color_ && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;
  LookChanged();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  LookChanged();
}

// Only the pointer is stored. GetHandle reads the bitmap's handle when it builds the brush, so the
// bitmap must still exist then.
void TBrush::SetBitmap(TBitmap *bitmap) {
  if (bitmap == bitmap_) return;
  bitmap_ = bitmap;
  LookChanged();
}

// Chooses, in this order: a pattern brush from a non-empty bitmap with a handle, a solid brush, a
// null brush for bsClear, and otherwise a hatch.
HBRUSH TBrush::GetHandle() const {
  if (!handle_) {
    if (bitmap_ && !bitmap_->Empty() && bitmap_->Handle()) {
      handle_ = CreatePatternBrush(bitmap_->Handle());
    } else if (style_ == bsSolid) {
      handle_ = CreateSolidBrush(ColorToRGB(color_));
    } else if (style_ == bsClear) {
      LOGBRUSH lb{BS_NULL, 0, 0};
      handle_ = CreateBrushIndirect(&lb);
    } else {
      // Hatch styles map by their distance from bsHorizontal, so bsHorizontal gives HS_HORIZONTAL
      // and the next style gives the next HS_ value. The two enums must therefore keep the same
      // order.
      handle_ = CreateHatchBrush(static_cast<int>(style_) - static_cast<int>(bsHorizontal) +
                                     HS_HORIZONTAL,
                                 ColorToRGB(color_));
    }
  }
  return handle_;
}

// --- TCanvas ----------------------------------------------------------------------------

TCanvas::TCanvas()
    : pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()),
      font_(std::make_unique<TFont>()) {
  // When any of the three objects changes, its bit in valid_ is cleared, so the next drawing call
  // that needs it selects it again.
  pen_->OnChange = [this](TObject *) { ObjectChanged(kPen); };
  brush_->OnChange = [this](TObject *) { ObjectChanged(kBrush); };
  font_->OnChange = [this](TObject *) { ObjectChanged(kFont); };
}

// Puts back the objects that were in the DC before the canvas selected its own.
TCanvas::~TCanvas() { DeselectHandles(); }

// valid_ holds one bit per object (kPen, kBrush, kFont) that is currently selected into dc_ with
// its present attributes.
void TCanvas::ObjectChanged(unsigned which) { valid_ &= ~which; }

// Makes the DC on first use through the virtual CreateHandle, so const readers such as GetPixel
// can trigger it.
HDC TCanvas::GetHandle() const {
  if (!dc_) const_cast<TCanvas *>(this)->CreateHandle();
  return dc_;
}

// The previous DC gets its original objects back before the new one is taken. Nothing is selected
// into the new DC until the next Ready.
void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  DeselectHandles();
  dc_ = dc;
}

void TCanvas::DeselectHandles() {
  if (dc_) {
    if (oldPen_) SelectObject(dc_, oldPen_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
    if (oldFont_) SelectObject(dc_, oldFont_);
  }
  // These are cleared even without a DC, and valid_ = 0 forces every object to be selected again
  // into whatever DC comes next.
  oldPen_ = oldBrush_ = oldFont_ = nullptr;
  valid_ = 0;
}

// Selects into the DC each object in need that is not yet valid, sets the DC state that goes with
// it, and returns the DC, or null when none can be made. Ready(0) only makes sure a DC exists.
HDC TCanvas::Ready(unsigned need) {
  if (!dc_) CreateHandle();
  if (!dc_) return nullptr;
  const unsigned missing = need & ~valid_;
  if (missing & kFont) {
    HGDIOBJ prev = SelectObject(dc_, HGDI(font_->Handle()));
    // Only the first selection's result is kept. Later selections return the canvas's own earlier
    // handle, which must not be restored on release.
    if (!oldFont_) oldFont_ = prev;
    SetTextColor(dc_, ColorToRGB(font_->Color));
  }
  if (missing & kPen) {
    HGDIOBJ prev = SelectObject(dc_, HGDI(pen_->Handle()));
    if (!oldPen_) oldPen_ = prev;
    // The pen mode is likewise DC state, set with SetROP2 rather than stored in the HPEN.
    SetROP2(dc_, PenModeToRop2(pen_->Mode));
  }
  if (missing & kBrush) {
    HGDIOBJ prev = SelectObject(dc_, HGDI(brush_->Handle()));
    if (!oldBrush_) oldBrush_ = prev;
    const COLORREF color = ColorToRGB(brush_->Color);
    // A solid brush also sets an opaque background of the brush colour, which text output fills
    // behind the characters.
    if (brush_->Style == bsSolid) {
      SetBkColor(dc_, color);
      SetBkMode(dc_, OPAQUE);
    } else {
      // Hatches and clear brushes leave the background as it is.
      SetBkColor(dc_, ~color & 0xFFFFFF);
      SetBkMode(dc_, TRANSPARENT);
    }
  }
  // All of need is marked valid, including bits that were already valid.
  valid_ |= need;
  return dc_;
}

POINT TCanvas::GetPenPos() const {
  POINT p{0, 0};
  // Reads the current position, and returns (0, 0) when no DC can be made.
  if (HDC dc = GetHandle()) GetCurrentPositionEx(dc, &p);
  return p;
}

void TCanvas::MoveTo(int x, int y) {
  // Moving the position needs no pen, brush or font.
  if (HDC dc = Ready(0)) MoveToEx(dc, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  if (HDC dc = Ready(kPen | kBrush)) ::LineTo(dc, x, y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (HDC dc = Ready(kPen | kBrush)) ::Rectangle(dc, x1, y1, x2, y2);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (HDC dc = Ready(kPen | kBrush)) ::RoundRect(dc, x1, y1, x2, y2, x3, y3);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (HDC dc = Ready(kPen | kBrush)) ::Ellipse(dc, x1, y1, x2, y2);
}

void TCanvas::Polygon(const POINT *points, int count) {
  if (!points || count <= 0) return;
  if (HDC dc = Ready(kPen | kBrush)) ::Polygon(dc, points, count);
}

void TCanvas::Polyline(const POINT *points, int count) {
  if (!points || count <= 0) return;
  if (HDC dc = Ready(kPen | kBrush)) ::Polyline(dc, points, count);
}

void TCanvas::FillRect(const RECT &r) {
  // The brush handle is passed directly; Ready(kBrush) still sets the background colour and mode
  // that go with it.
  if (HDC dc = Ready(kBrush)) ::FillRect(dc, &r, brush_->Handle);
}

void TCanvas::FrameRect(const RECT &r) {
  if (HDC dc = Ready(kBrush)) ::FrameRect(dc, &r, brush_->Handle);
}

void TCanvas::TextOut(int x, int y, const AnsiString &text) {
  HDC dc = Ready(kFont | kBrush);
  if (!dc) return;
  ::TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
  // Leaves the current position at the end of the drawn text, measured with TextWidth.
  MoveTo(x + TextWidth(text), y);
}

void TCanvas::TextRect(const RECT &r, int x, int y, const AnsiString &text) {
  HDC dc = Ready(kFont | kBrush);
  if (!dc) return;
  // ETO_CLIPPED keeps the text inside r. With a non-clear brush, ETO_OPAQUE also fills r with the
  // background colour that Ready set from the brush.
  UINT options = ETO_CLIPPED;
  if (brush_->Style != bsClear) options |= ETO_OPAQUE;
  ::ExtTextOutA(dc, x, y, options, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// Selects the font first, so the measurement matches what TextOut would draw. Without a DC the
// result is 0 x 0.
SIZE TCanvas::TextExtent(const AnsiString &text) {
  SIZE s{0, 0};
  if (HDC dc = Ready(kFont))
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
  return s;
}

void TCanvas::Draw(int x, int y, TGraphic *graphic) {
  if (!graphic || graphic->Empty()) return;
  // Draws at natural size: the rectangle takes the graphic's own width and height.
  const RECT r{x, y, x + graphic->Width(), y + graphic->Height()};
  graphic->Draw(this, r);
}

void TCanvas::StretchDraw(const RECT &r, TGraphic *graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, r);
}

// Blits with StretchBlt using copyMode_, scaling when the source and destination sizes differ.
// Both canvases must have a DC.
void TCanvas::CopyRect(const RECT &dest, TCanvas *canvas, const RECT &source) {
  if (!canvas) return;
  HDC dc = Ready(kFont | kBrush);
  HDC src = canvas->Ready(kBrush);
  if (!dc || !src) return;
  StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, src,
             source.left, source.top, source.right - source.left, source.bottom - source.top,
             copyMode_);
}

TColor TCanvas::GetPixel(int x, int y) const {
  HDC dc = GetHandle();
  // Without a DC, CLR_INVALID is returned as a TColor.
  if (!dc) return static_cast<TColor>(CLR_INVALID);
  return static_cast<TColor>(::GetPixel(dc, x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (HDC dc = Ready(kPen)) ::SetPixel(dc, x, y, ColorToRGB(color));
}

RECT TCanvas::GetClipRect() const {
  RECT r{0, 0, 0, 0};
  // GetClipBox fills r with the bounding box of the clipping area; without a DC the rectangle
  // stays empty.
  if (HDC dc = GetHandle()) GetClipBox(dc, &r);
  return r;
}

// --- TGraphic -------------------------------------------------------------------------------

void TGraphic::Changed() {
  // Notifies the owner; TPicture, for one, forwards this to its own listeners.
  if (OnChange) OnChange(this);
}

void TGraphic::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

// --- TBitmap --------------------------------------------------------------------------------

// The bitmap's canvas: a memory DC made on first use, holding the bitmap
// while it has one.
class TBitmap::BitmapCanvas : public TCanvas {
 public:
  // owner_ is borrowed. The TBitmap owns this canvas and destroys it before its own handle.
  explicit BitmapCanvas(TBitmap *owner) : owner_(owner) {}
  ~BitmapCanvas() override { FreeContext(); }

  // Selects the owner's current bitmap (or the stock one while it has none).
  void SelectBitmap() {
    // Before the first CreateHandle there is no DC yet; the owner's bitmap is selected when the DC
    // is made.
    if (!memDc_) return;
    // A GDI bitmap can be selected into only one DC at a time. Swapping in the stock bitmap while
    // the owner has none frees the old bitmap for deletion.
    HGDIOBJ now = owner_->handle_ ? HGDI(owner_->handle_) : stockBitmap_;
    SelectObject(memDc_, now);
  }
  void FreeContext() {
    if (!memDc_) return;
    HDC dc = memDc_;
    // Clearing Handle first lets TCanvas put back the pen, brush and font it selected into this
    // DC, before the DC is deleted.
    Handle = nullptr;
    // Selecting the stock bitmap back means the owner's bitmap is no longer held by the DC.
    SelectObject(dc, stockBitmap_);
    DeleteDC(dc);
    memDc_ = nullptr;
  }
  bool HasContext() const { return memDc_ != nullptr; }

 protected:
  void CreateHandle() override {
    if (memDc_) return;
    memDc_ = CreateCompatibleDC(nullptr);
    if (!memDc_) return;
    // Keeps the bitmap the new DC starts with, so SelectBitmap and FreeContext can swap it back
    // in.
    stockBitmap_ = GetCurrentObject(memDc_, OBJ_BITMAP);
    SelectBitmap();
    // Registers the DC as the canvas's handle, so Ready and the drawing calls use it.
    Handle = memDc_;
  }

 private:
  TBitmap *owner_;
  HDC memDc_ = nullptr;
  HGDIOBJ stockBitmap_ = nullptr;
};

namespace {

// Runs fn with a memory DC holding the bitmap.
template <class Fn>
void WithBitmapDc(HBITMAP bitmap, Fn fn) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  // SelectObject returns null when the bitmap cannot be selected, such as when another DC already
  // holds it; fn is then skipped without notice.
  if (old) {
    fn(dc);
    // The bitmap is deselected before DeleteDC, so it can be selected or deleted again afterwards.
    SelectObject(dc, old);
  }
  DeleteDC(dc);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas is destroyed first, so its memory DC releases handle_ before DeleteObject.
  canvas_.reset();
  if (handle_) DeleteObject(HGDI(handle_));
}

TCanvas *TBitmap::GetCanvas() const {
  // The canvas is created on first request and then kept for the bitmap's lifetime.
  if (!canvas_) const_cast<TBitmap *>(this)->canvas_ = std::make_unique<BitmapCanvas>(
                    const_cast<TBitmap *>(this));
  return canvas_.get();
}

// Returns a new bitmap filled with white, or null for a non-positive size or on failure. pf24bit
// and pf32bit give bottom-up DIB sections (positive biHeight), pf1bit gives a monochrome device
// bitmap, and every other format gives a 32-bit-per-pixel device bitmap.
HBITMAP TBitmap::MakeBitmap(int width, int height, TPixelFormat format) {
  if (width <= 0 || height <= 0) return nullptr;
  HBITMAP bitmap = nullptr;
  if (format == pf24bit || format == pf32bit) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = format == pf24bit ? 24 : 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  } else {
    bitmap = CreateBitmap(width, height, 1, format == pf1bit ? 1 : 32, nullptr);
  }
  if (bitmap) WithBitmapDc(bitmap, [&](HDC dc) { PatBlt(dc, 0, 0, width, height, WHITENESS); });
  return bitmap;
}

// Takes ownership of bitmap. The canvas switches to it before the old one is deleted, because a
// bitmap still selected into a DC cannot be deleted. Passing the current handle again only updates
// the fields.
void TBitmap::Replace(HBITMAP bitmap, int width, int height, TPixelFormat format) {
  HBITMAP old = handle_;
  handle_ = bitmap;
  // A null bitmap always means a 0 x 0 image, whatever sizes are passed.
  width_ = bitmap ? width : 0;
  height_ = bitmap ? height : 0;
  pixelFormat_ = format;
  if (canvas_) canvas_->SelectBitmap();
  if (old && old != bitmap) DeleteObject(HGDI(old));
}

void TBitmap::SetSize(int width, int height) {
  // Negative sizes count as 0. A size containing 0 leaves the bitmap empty, since MakeBitmap then
  // returns null.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == width_ && height == height_) return;
  HBITMAP bitmap = MakeBitmap(width, height, pixelFormat_);
  if (bitmap && handle_) {
    // The old bitmap is read through the canvas DC, which holds it, while the new one goes into a
    // temporary DC.
    HDC src = Canvas->Handle;
    // Only the overlap is kept. Going from 100 x 50 to 80 x 60 copies the 80 x 50 top-left block,
    // and the rest of the new bitmap stays white.
    const int w = std::min(width, width_), h = std::min(height, height_);
    WithBitmapDc(bitmap, [&](HDC dc) { BitBlt(dc, 0, 0, w, h, src, 0, 0, SRCCOPY); });
  }
  Replace(bitmap, width, height, pixelFormat_);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  // Without a bitmap, only the format is recorded; the next SetSize uses it.
  if (!handle_) {
    pixelFormat_ = format;
    Changed();
    return;
  }
  HBITMAP bitmap = MakeBitmap(width_, height_, format);
  // If the new bitmap cannot be made, the old one and its format stay.
  if (!bitmap) return;
  HDC src = Canvas->Handle;
  WithBitmapDc(bitmap, [&](HDC dc) { BitBlt(dc, 0, 0, width_, height_, src, 0, 0, SRCCOPY); });
  Replace(bitmap, width_, height_, format);
  Changed();
}

// Adopts bitmap, which this object then owns. GetObjectA fills a whole DIBSECTION for a DIB
// section but only the leading BITMAP for other bitmaps, and the returned size tells the two
// apart.
void TBitmap::SetHandle(HBITMAP bitmap) {
  if (bitmap == handle_) return;
  int width = 0, height = 0;
  TPixelFormat format = pfDevice;
  if (bitmap) {
    DIBSECTION ds{};
    const int got = GetObjectA(bitmap, sizeof ds, &ds);
    // A result shorter than BITMAP means the handle is not a readable bitmap, so nothing changes.
    if (got < static_cast<int>(sizeof(BITMAP))) return;
    width = ds.dsBm.bmWidth;
    height = ds.dsBm.bmHeight;
    // 1 bit per pixel gives pf1bit. A DIB section with 24 bits gives pf24bit, and with any other
    // depth pf32bit. Other device bitmaps stay pfDevice.
    if (ds.dsBm.bmBitsPixel == 1)
      format = pf1bit;
    else if (got == static_cast<int>(sizeof ds))
      format = ds.dsBmih.biBitCount == 24 ? pf24bit : pf32bit;
  }
  Replace(bitmap, width, height, format);
  Changed();
}

// Gives up ownership: the caller now owns the returned handle and the canvas falls back to the
// stock bitmap. The size becomes 0 x 0, the pixel format is kept, and no OnChange fires.
HBITMAP TBitmap::ReleaseHandle() {
  HBITMAP bitmap = handle_;
  handle_ = nullptr;
  width_ = height_ = 0;
  if (canvas_) canvas_->SelectBitmap();
  return bitmap;
}

// Makes a private copy of Source's pixels by blitting from Source's canvas DC into a new bitmap of
// the same size and format. A null or empty Source leaves this bitmap empty. If the copy cannot be
// made, nothing changes and no notification is sent.
void TBitmap::Assign(const TBitmap *Source) {
  if (Source == this) return;
  if (!Source || !Source->handle_) {
    Replace(nullptr, 0, 0, Source ? Source->pixelFormat_ : pfDevice);
  } else {
    HBITMAP bitmap = MakeBitmap(Source->width_, Source->height_, Source->pixelFormat_);
    if (!bitmap) return;
    HDC src = Source->Canvas->Handle;
    WithBitmapDc(bitmap, [&](HDC dc) {
      BitBlt(dc, 0, 0, Source->width_, Source->height_, src, 0, 0, SRCCOPY);
    });
    Replace(bitmap, Source->width_, Source->height_, Source->pixelFormat_);
  }
  // Transparency settings follow the source too; with a null source they stay as they were.
  if (Source) {
    transparent_ = Source->transparent_;
    transparentMode_ = Source->transparentMode_;
    transparentColor_ = Source->transparentColor_;
  }
  Changed();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(this);
  return copy;
}

// In tmAuto the transparent colour is the bottom-left pixel (x 0, y height - 1). 1-bit bitmaps
// always use white, and an empty bitmap gives clDefault.
TColor TBitmap::GetTransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clDefault;
  if (pixelFormat_ == pf1bit) return clWhite;
  return Canvas->Pixels[0][height_ - 1];
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  // clDefault switches back to automatic detection; any other colour fixes it.
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  transparentMode_ = mode;
  // Going back to automatic forgets the fixed colour.
  if (mode == tmAuto) transparentColor_ = clDefault;
  Changed();
}

void TBitmap::Draw(TCanvas *canvas, const RECT &r) {
  if (Empty() || !canvas) return;
  HDC dst = canvas->Handle;
  HDC src = Canvas->Handle;
  if (!dst || !src) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const bool stretch = w != width_ || h != height_;
  int oldMode = 0;
  // When a colour bitmap is scaled, STRETCH_DELETESCANS is set on the destination and the previous
  // mode is restored afterwards. 1-bit bitmaps keep the destination's mode.
  if (stretch && pixelFormat_ != pf1bit) oldMode = SetStretchBltMode(dst, STRETCH_DELETESCANS);
  // Transparent drawing leaves out pixels matching the transparent colour and needs a positive
  // size. Otherwise the plain StretchBlt path runs with the canvas's CopyMode.
  if (transparent_ && w > 0 && h > 0) {
    TransparentBlt(dst, r.left, r.top, w, h, src, 0, 0, width_, height_,
                   ColorToRGB(GetTransparentColor()));
  } else {
    StretchBlt(dst, r.left, r.top, w, h, src, 0, 0, width_, height_, canvas->CopyMode);
  }
  if (oldMode) SetStretchBltMode(dst, oldMode);
}

void TBitmap::LoadFromFile(const AnsiString &FileName) {
  HANDLE image = LoadImageA(nullptr, FileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (!image) throw EInvalidGraphic("Bitmap image is not valid: " + FileName);
  // The loaded bitmap is owned by this object from now on, replacing and deleting any current one.
  SetHandle(reinterpret_cast<HBITMAP>(image));
}

void TBitmap::SaveToFile(const AnsiString &FileName) {
  // pf32bit bitmaps are written with 32 bits per pixel and all others with 24. An empty bitmap, or
  // a failed write, throws.
  auto pixels = handle_ ? BitmapPixels(handle_) : nullptr;
  if (!pixels ||
      !WriteBmpFile(MapPathToHost(FileName.c_str()), *pixels, pixelFormat_ == pf32bit ? 32 : 24))
    throw EInvalidGraphic("Cannot write the bitmap " + FileName);
}

// --- TIcon ----------------------------------------------------------------------------------

namespace {

#pragma pack(push, 1)
struct IconDirEntry {
  // The other fields mirror the ICO directory layout byte for byte, hence the packing and the size
  // check below.
  BYTE width;  // 0 means 256
  BYTE height;
  BYTE colorCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInRes;
  DWORD imageOffset;
};
#pragma pack(pop)
static_assert(sizeof(IconDirEntry) == 16);

// Reads the whole file into out. It stops and fails once more than 64 MiB (64 << 20 bytes) has
// been read, and a read error also fails.
bool ReadWholeFile(const AnsiString &fileName, std::vector<uint8_t> *out) {
  FILE *f = std::fopen(MapPathToHost(fileName.c_str()).c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out->insert(out->end(), buffer, buffer + n);
    if (out->size() > (64u << 20)) break;  // no icon is that large
  }
  const bool ok = !std::ferror(f) && out->size() <= (64u << 20);
  std::fclose(f);
  return ok;
}

// A buffer of its own with the same picture.
std::shared_ptr<PixelBuffer> CopyPixels(const std::shared_ptr<PixelBuffer> &from) {
  // A null source gives null.
  if (!from) return nullptr;
  auto copy = PixelBuffer::Make(from->width, from->height, from->bitsPerPixel);
  if (!copy) return nullptr;
  for (int y = 0; y < from->height; ++y)
    std::memcpy(copy->Row(y), from->Row(y), static_cast<size_t>(copy->stride));
  // The two palette entries are carried over along with the pixel rows.
  copy->colors[0] = from->colors[0];
  copy->colors[1] = from->colors[1];
  return copy;
}

// Reads a little-endian 16-bit value.
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

TIcon::~TIcon() { Clear(); }

// Frees both bitmaps. image_ holds the colour picture with transparent pixels black, and mask_ is
// a 1-bit bitmap that is white where transparent.
void TIcon::Clear() {
  if (image_) DeleteObject(HGDI(image_));
  if (mask_) DeleteObject(HGDI(mask_));
  image_ = mask_ = nullptr;
  width_ = height_ = 0;
}

// Builds private copies of both bitmaps through pixel buffers. If any step fails the icon is left
// empty, and Changed fires in every case except self-assignment.
void TIcon::Assign(const TIcon *Source) {
  if (Source == this) return;
  Clear();
  if (Source && Source->image_) {
    auto image = CopyPixels(BitmapPixels(Source->image_));
    auto mask = CopyPixels(BitmapPixels(Source->mask_));
    if (image && mask) {
      image_ = CreateBitmapFromPixels(image, false);
      mask_ = CreateBitmapFromPixels(mask, false);
      width_ = Source->width_;
      height_ = Source->height_;
    }
  }
  Changed();
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->Assign(this);
  return copy;
}

// Parses an ICO file: it checks the 6-byte header (reserved 0, type 1, entry count), picks one
// directory entry, and decodes its image into a 32-bit colour bitmap and a 1-bit mask. Every check
// failure throws EInvalidGraphic and leaves the current icon untouched; only a failure to create
// the final bitmaps empties it.
void TIcon::LoadFromFile(const AnsiString &FileName) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(FileName, &data) || data.size() < 6 || Le16(&data[0]) != 0 ||
      Le16(&data[2]) != 1)
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  const size_t count = Le16(&data[4]);
  // The entries, 16 bytes each, must fit after the header.
  if (count == 0 || data.size() < 6 + count * sizeof(IconDirEntry))
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  // The 32 x 32 entry with the most colours, else the first.
  size_t pick = 0;
  int best = -1;
  for (size_t i = 0; i < count; ++i) {
    IconDirEntry e;
    std::memcpy(&e, &data[6 + i * sizeof e], sizeof e);
    // The strict > keeps the first entry among equal depths. Entries (16x16, 32 bits), (32x32, 8)
    // and (32x32, 32) pick index 2; with no 32x32 entry, pick stays 0.
    if (e.width == 32 && e.height == 32 && e.bitCount > best) {
      best = e.bitCount;
      pick = i;
    }
  }
  IconDirEntry e;
  std::memcpy(&e, &data[6 + pick * sizeof e], sizeof e);
  // The resource must lie inside the file and hold at least a header. Comparing against
  // data.size() - imageOffset avoids overflowing offset + size.
  if (e.imageOffset >= data.size() || e.bytesInRes > data.size() - e.imageOffset ||
      e.bytesInRes < sizeof(BITMAPINFOHEADER))
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  const uint8_t *res = &data[e.imageOffset];
  BITMAPINFOHEADER h;
  std::memcpy(&h, res, sizeof h);
  // ICO resources store a doubled height because the AND mask follows the colour rows, so the
  // height must be even: 64 x 128 means a 64 x 64 icon. Only uncompressed images up to 256 wide
  // and 512 high are accepted.
  if (h.biSize < sizeof h || h.biSize > e.bytesInRes || h.biWidth <= 0 || h.biWidth > 256 ||
      h.biHeight <= 0 || h.biHeight > 512 || (h.biHeight & 1) || h.biCompression != BI_RGB)
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  const int w = h.biWidth, ht = h.biHeight / 2;
  // The colour part: the header with half the height (the mask follows it).
  std::vector<uint8_t> info(res, res + e.bytesInRes);
  // The copied header gets half the height, so MakeDibView sees only the colour rows.
  BITMAPINFOHEADER half = h;
  half.biHeight = ht;
  half.biSizeImage = 0;
  std::memcpy(info.data(), &half, sizeof half);
  // The pixels are taken to start infoSize bytes into the resource, and the view may not reach
  // past its end.
  const size_t infoSize = DibInfoSize(half);
  if (infoSize > info.size()) throw EInvalidGraphic("Icon image is not valid: " + FileName);
  DibView view;
  if (!MakeDibView(reinterpret_cast<const BITMAPINFO *>(info.data()), infoSize,
                   info.data() + infoSize, info.size() - infoSize, &view))
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  const size_t colorBytes = view.stride * static_cast<size_t>(ht);
  const size_t maskStride = static_cast<size_t>(PixelBuffer::StrideFor(w, 1));
  // The mask rows start right after the colour rows.
  const uint8_t *maskBits = info.data() + infoSize + colorBytes;
  // A resource too short to hold the whole mask loads without one, so every pixel is opaque unless
  // alpha decides otherwise.
  const bool hasMask = infoSize + colorBytes + maskStride * static_cast<size_t>(ht) <= info.size();
  auto image = PixelBuffer::Make(w, ht, 32);
  auto mask = PixelBuffer::Make(w, ht, 1);
  if (!image || !mask) throw EInvalidGraphic("Icon image is not valid: " + FileName);
  bool anyAlpha = false;
  // A 32-bit image is judged by alpha only if some pixel has a non-zero alpha byte; when all alpha
  // bytes are zero, the mask decides.
  if (h.biBitCount == 32)
    for (int y = 0; y < ht && !anyAlpha; ++y)
      for (int x = 0; x < w; ++x)
        if (view.Pixel(x, y, true) >> 24) {
          anyAlpha = true;
          break;
        }
  for (int y = 0; y < ht; ++y) {
    // Mask rows are stored bottom-up, so image row y reads mask row ht - 1 - y.
    const uint8_t *maskRow = maskBits + maskStride * static_cast<size_t>(ht - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = view.Pixel(x, y, anyAlpha);
      bool clear;
      // With alpha, values under 128 count as transparent; without it, a set mask bit does. For x
      // = 10 the bit is in byte 1, at position 7 - 2 = 5.
      if (anyAlpha)
        clear = (p >> 24) < 128;
      else
        clear = hasMask && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
      // Transparent pixels become black in the image and white in the mask, which is the form
      // Draw's SRCAND-then-SRCPAINT pass needs.
      WritePixel(*image, x, y, clear ? 0 : (p & 0xFFFFFF));
      WritePixel(*mask, x, y, clear ? 0xFFFFFF : 0);
    }
  }
  // The old bitmaps are freed only now, after all parsing has succeeded.
  Clear();
  image_ = CreateBitmapFromPixels(image, false);
  mask_ = CreateBitmapFromPixels(mask, false);
  if (!image_ || !mask_) {
    Clear();
    throw EInvalidGraphic("Icon image is not valid: " + FileName);
  }
  width_ = w;
  height_ = ht;
  Changed();
}

// Writes a one-entry ICO with a 32-bit image. The colour rows carry alpha 0xFF for opaque and 0
// for transparent pixels, and are followed by an AND mask with bits set where transparent; both
// are stored bottom-up.
void TIcon::SaveToFile(const AnsiString &FileName) {
  auto image = image_ ? BitmapPixels(image_) : nullptr;
  auto mask = mask_ ? BitmapPixels(mask_) : nullptr;
  if (!image || !mask) throw EInvalidGraphic("Cannot write the icon " + FileName);
  const int w = width_, ht = height_;
  const size_t colorBytes = static_cast<size_t>(w) * 4 * static_cast<size_t>(ht);
  const size_t maskStride = static_cast<size_t>(PixelBuffer::StrideFor(w, 1));
  // For a 32 x 32 icon this is 40 header bytes, plus 32 * 4 * 32 = 4096 colour bytes, plus 32 mask
  // rows. The image starts at offset 6 + 16 = 22.
  const size_t resBytes = sizeof(BITMAPINFOHEADER) + colorBytes + maskStride * ht;
  std::vector<uint8_t> out(6 + sizeof(IconDirEntry) + resBytes, 0);
  // Bytes 2 and 4 set the type (1, icon) and the count (1) in little-endian order; the rest of the
  // header stays zero.
  out[2] = 1;
  out[4] = 1;
  // A dimension of 256 or more is stored as 0, which the format reads as 256.
  IconDirEntry e{static_cast<BYTE>(w >= 256 ? 0 : w), static_cast<BYTE>(ht >= 256 ? 0 : ht), 0, 0,
                 1, 32, static_cast<DWORD>(resBytes), static_cast<DWORD>(6 + sizeof e)};
  std::memcpy(&out[6], &e, sizeof e);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = w;
  // The height is doubled, as the format expects for the colour part plus the mask.
  h.biHeight = ht * 2;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  uint8_t *p = &out[6 + sizeof e];
  std::memcpy(p, &h, sizeof h);
  uint8_t *color = p + sizeof h;
  uint8_t *maskOut = color + colorBytes;
  for (int y = 0; y < ht; ++y) {
    const int row = ht - 1 - y;  // bottom-up
    for (int x = 0; x < w; ++x) {
      // A non-zero mask pixel marks transparency, matching how LoadFromFile builds the mask.
      const bool clear = ReadPixel(*mask, x, y) != 0;
      const uint32_t px = (ReadPixel(*image, x, y) & 0xFFFFFF) | (clear ? 0u : 0xFF000000u);
      std::memcpy(color + (static_cast<size_t>(row) * w + x) * 4, &px, 4);
      if (clear) maskOut[maskStride * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  FILE *f = std::fopen(MapPathToHost(FileName.c_str()).c_str(), "wb");
  const bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // A failed close throws even if every byte was written.
  if (f && std::fclose(f) != 0) throw EInvalidGraphic("Cannot write the icon " + FileName);
  if (!ok) throw EInvalidGraphic("Cannot write the icon " + FileName);
}

void TIcon::Draw(TCanvas *canvas, const RECT &r) {
  if (!image_ || !canvas) return;
  HDC dst = canvas->Handle;
  if (!dst) return;
  // The icon is scaled from its own size to r's size.
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The mask keeps the destination where it is 1 and clears it where it is
  // 0; the picture (black where transparent) is then ORed in.
  const COLORREF text = SetTextColor(dst, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dst, RGB(255, 255, 255));
  WithBitmapDc(mask_, [&](HDC m) { StretchBlt(dst, r.left, r.top, w, h, m, 0, 0, width_, height_, SRCAND); });
  WithBitmapDc(image_, [&](HDC i) {
    StretchBlt(dst, r.left, r.top, w, h, i, 0, 0, width_, height_, SRCPAINT);
  });
  SetTextColor(dst, text);
  SetBkColor(dst, back);
}

// --- TPicture -------------------------------------------------------------------------------

TPicture::~TPicture() = default;

// Fires OnChange for the picture; the attached graphic's OnChange also calls this.
void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership and destroys the previous graphic. Hooking the graphic's OnChange makes its
// changes reach the picture's listeners.
void TPicture::Attach(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject *) { Changed(); };
}

// Stores a clone, so the caller keeps ownership of graphic, and null empties the picture. Passing
// the graphic already held does nothing.
void TPicture::SetGraphic(TGraphic *graphic) {
  if (graphic && graphic == graphic_.get()) return;
  Attach(graphic ? graphic->Clone() : nullptr);
  Changed();
}

// Any graphic that is not a TBitmap, an icon included, is discarded and replaced by a new empty
// bitmap, with OnChange fired.
TBitmap *TPicture::GetBitmap() const {
  if (!dynamic_cast<TBitmap *>(graphic_.get())) {
    const_cast<TPicture *>(this)->Attach(std::make_unique<TBitmap>());
    const_cast<TPicture *>(this)->Changed();
  }
  return static_cast<TBitmap *>(graphic_.get());
}

// Likewise, anything that is not a TIcon is replaced by a new empty icon.
TIcon *TPicture::GetIcon() const {
  if (!dynamic_cast<TIcon *>(graphic_.get())) {
    const_cast<TPicture *>(this)->Attach(std::make_unique<TIcon>());
    const_cast<TPicture *>(this)->Changed();
  }
  return static_cast<TIcon *>(graphic_.get());
}

// Chooses the class from the extension after the last dot, lowercased in ASCII, so "photo.BMP"
// loads as a bitmap. A name with no dot, or any other extension, throws.
void TPicture::LoadFromFile(const AnsiString &FileName) {
  const size_t dot = FileName.find_last_of('.');
  AnsiString ext = dot == AnsiString::npos ? AnsiString() : FileName.substr(dot + 1);
  for (char &c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::unique_ptr<TGraphic> graphic;
  if (ext == "bmp")
    graphic = std::make_unique<TBitmap>();
  else if (ext == "ico")
    graphic = std::make_unique<TIcon>();
  else
    throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  // The graphic is attached only after loading succeeds, so a failed load keeps the current
  // picture.
  graphic->LoadFromFile(FileName);
  Attach(std::move(graphic));
  Changed();
}

void TPicture::SaveToFile(const AnsiString &FileName) {
  // An empty picture saves nothing and does not throw.
  if (graphic_) graphic_->SaveToFile(FileName);
}
