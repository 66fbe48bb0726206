// Colours, fonts, pens, brushes, canvases and pictures of the class library,
// over the drawing layer.
//
// Properties are TProperty members (Classes.h) over private Get/Set
// functions: `Canvas->Pen->Color = clRed;`. Drawing objects realise their GDI handle lazily, on the first Handle()
// after a change; a change that alters the handle's look frees the old
// handle (a DC still holding it keeps drawing with it until it selects
// another) and calls OnChange.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Text.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"

// An event with its sender only.
using TNotifyEvent = std::function<void(TObject *Sender)>;

// --- Colours ------------------------------------------------------------------------
// A colour: an RGB value (red in the low byte) or, with the top bit set, a
// system colour index in the low byte.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor SystemColor(int index) { return clSystemColor | index; }

constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The RGB value of a colour: a system colour through GetSysColor, any other
// value unchanged.
COLORREF ColorToRGB(TColor color);

// Whole-number a * b / c rounded to the nearest (halves away from zero); -1
// when c is 0.
int MulDiv(int number, int numerator, int denominator);

class TBitmap;
class TCanvas;
class TGraphic;

// --- Drawing objects ----------------------------------------------------------------
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles: `TFontStyles() << fsBold << fsItalic`.
class TFontStyles {
 public:
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) *this << s;
  }
  bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
  TFontStyles &operator<<(TFontStyle s) {
    bits_ |= Bit(s);
    return *this;
  }
  TFontStyles &operator>>(TFontStyle s) {
    bits_ &= ~Bit(s);
    return *this;
  }
  bool Empty() const { return bits_ == 0; }
  bool operator==(const TFontStyles &o) const { return bits_ == o.bits_; }
  bool operator!=(const TFontStyles &o) const { return bits_ != o.bits_; }

 private:
  static unsigned Bit(TFontStyle s) { return 1u << static_cast<unsigned>(s); }
  unsigned bits_ = 0;
};

using TFontCharset = BYTE;

// A font description: "宋体", 9 points, clWindowText, no styles, the default
// character set until changed. Size is in points at 96 pixels per inch:
// Height = -MulDiv(Size, 96, 72); a positive Height is a cell height and
// reads as a negative Size.
class TFont : public TGraphicsObject {
  AnsiString GetName() const { return name_; }
  void SetName(AnsiString name);
  int GetSize() const;
  void SetSize(int points);
  int GetHeight() const { return height_; }
  void SetHeight(int height);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TFontStyles GetStyle() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontCharset GetCharset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  HFONT GetHandle() const;
  void SetHandle(HFONT font);
  int GetPixelsPerInch() const { return 96; }

 public:
  TFont();
  ~TFont() override;

  // Copies every property (one change notice).
  void Assign(const TFont *Source);

  TProperty<TFont, AnsiString, &TFont::GetName, &TFont::SetName> Name{this};
  TProperty<TFont, int, &TFont::GetSize, &TFont::SetSize> Size{this};
  TProperty<TFont, int, &TFont::GetHeight, &TFont::SetHeight> Height{this};
  TProperty<TFont, TColor, &TFont::GetColor, &TFont::SetColor> Color{this};
  TProperty<TFont, TFontStyles, &TFont::GetStyle, &TFont::SetStyle> Style{this};
  TProperty<TFont, TFontCharset, &TFont::GetCharset, &TFont::SetCharset> Charset{this};
  // The realised font, made at the first read after a change of Name,
  // Height, Style or Charset (Color is not part of it). Setting it takes the
  // handle over: the properties become the handle's.
  TProperty<TFont, HFONT, &TFont::GetHandle, &TFont::SetHandle> Handle{this};
  TReadProperty<TFont, int, &TFont::GetPixelsPerInch> PixelsPerInch{this};

 private:
  void LookChanged();
  void FreeHandle();

  AnsiString name_;
  int height_;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontCharset charset_ = DEFAULT_CHARSET;
  mutable HFONT handle_ = nullptr;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
// The SetROP2 code of a pen mode.
int PenModeToRop2(TPenMode mode);

// A pen: black, one pixel, solid, pmCopy until changed. Mode is not part of
// the handle: the canvas sets the DC's raster operation from it.
class TPen : public TGraphicsObject {
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  int GetWidth() const { return width_; }
  void SetWidth(int width);
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle style);
  TPenMode GetMode() const { return mode_; }
  void SetMode(TPenMode mode);
  HPEN GetHandle() const;

 public:
  TPen() = default;
  ~TPen() override;

  void Assign(const TPen *Source);

  TProperty<TPen, TColor, &TPen::GetColor, &TPen::SetColor> Color{this};
  TProperty<TPen, int, &TPen::GetWidth, &TPen::SetWidth> Width{this};
  TProperty<TPen, TPenStyle, &TPen::GetStyle, &TPen::SetStyle> Style{this};
  TProperty<TPen, TPenMode, &TPen::GetMode, &TPen::SetMode> Mode{this};
  TReadProperty<TPen, HPEN, &TPen::GetHandle> Handle{this};

 private:
  void LookChanged();
  void FreeHandle();

  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  mutable HPEN handle_ = nullptr;
};

enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// A brush: white and solid until changed. Setting Color makes a bsClear
// brush solid. With a Bitmap set (not owned; it must outlive its use here)
// the brush is a pattern of that bitmap's picture at the time the handle is
// made.
class TBrush : public TGraphicsObject {
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle style);
  TBitmap *GetBitmap() const { return bitmap_; }
  void SetBitmap(TBitmap *bitmap);
  HBRUSH GetHandle() const;

 public:
  TBrush() = default;
  ~TBrush() override;

  void Assign(const TBrush *Source);

  TProperty<TBrush, TColor, &TBrush::GetColor, &TBrush::SetColor> Color{this};
  TProperty<TBrush, TBrushStyle, &TBrush::GetStyle, &TBrush::SetStyle> Style{this};
  TProperty<TBrush, TBitmap *, &TBrush::GetBitmap, &TBrush::SetBitmap> Bitmap{this};
  TReadProperty<TBrush, HBRUSH, &TBrush::GetHandle> Handle{this};

 private:
  void LookChanged();
  void FreeHandle();

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap *bitmap_ = nullptr;
  mutable HBRUSH handle_ = nullptr;
};

// --- Canvas -----------------------------------------------------------------------------
// The copy modes are raster operation codes.
using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;

// Drawing on a DC with the canvas's pen, brush and font, each selected into
// the DC before the first operation that uses it (and again after it
// changes). The DC is given through Handle (a canvas over a DC the caller
// owns; set Handle to null before releasing the DC) or made on demand by a
// derived canvas's CreateHandle. Text is drawn in Font's colour; with a
// bsClear brush it has no background box, otherwise a box of the brush
// colour.
class TCanvas : public TPersistent {
  HDC GetHandle() const;
  void SetHandle(HDC dc);
  TPen *GetPen() const { return pen_.get(); }
  void SetPen(TPen *pen) { pen_->Assign(pen); }
  TBrush *GetBrush() const { return brush_.get(); }
  void SetBrush(TBrush *brush) { brush_->Assign(brush); }
  TFont *GetFont() const { return font_.get(); }
  void SetFont(TFont *font) { font_->Assign(font); }
  POINT GetPenPos() const;
  void SetPenPos(POINT pos) { MoveTo(pos.x, pos.y); }
  TCopyMode GetCopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
  RECT GetClipRect() const;
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Canvas->Pixels[x][y]: reads and writes one pixel.
  class PixelRef {
   public:
    PixelRef(TCanvas *c, int x, int y) : c_(c), x_(x), y_(y) {}
    operator TColor() const { return c_->GetPixel(x_, y_); }
    PixelRef &operator=(TColor color) {
      c_->SetPixel(x_, y_, color);
      return *this;
    }

   private:
    TCanvas *c_;
    int x_, y_;
  };
  class PixelColumn {
   public:
    PixelColumn(TCanvas *c, int x) : c_(c), x_(x) {}
    PixelRef operator[](int y) const { return PixelRef(c_, x_, y); }

   private:
    TCanvas *c_;
    int x_;
  };
  class PixelsProperty {
   public:
    explicit PixelsProperty(TCanvas *c) : c_(c) {}
    PixelsProperty(const PixelsProperty &) = delete;
    PixelsProperty &operator=(const PixelsProperty &) = delete;
    PixelColumn operator[](int x) const { return PixelColumn(c_, x); }

   private:
    TCanvas *c_;
  };

 public:
  TCanvas();
  ~TCanvas() override;

  // The DC; reading it makes one through CreateHandle when there is none
  // (it may stay null). Setting it puts the objects selected into the
  // previous DC back first; null only lets go of the DC.
  TProperty<TCanvas, HDC, &TCanvas::GetHandle, &TCanvas::SetHandle> Handle{this};
  bool HandleAllocated() const { return dc_ != nullptr; }
  // Assigning copies the given object's properties into the canvas's own.
  TProperty<TCanvas, TPen *, &TCanvas::GetPen, &TCanvas::SetPen> Pen{this};
  TProperty<TCanvas, TBrush *, &TCanvas::GetBrush, &TCanvas::SetBrush> Brush{this};
  TProperty<TCanvas, TFont *, &TCanvas::GetFont, &TCanvas::SetFont> Font{this};
  TProperty<TCanvas, POINT, &TCanvas::GetPenPos, &TCanvas::SetPenPos> PenPos{this};
  TProperty<TCanvas, TCopyMode, &TCanvas::GetCopyMode, &TCanvas::SetCopyMode> CopyMode{this};
  // The bounds of what can be drawn, in logical coordinates.
  TReadProperty<TCanvas, RECT, &TCanvas::GetClipRect> ClipRect{this};
  // Canvas->Pixels[x][y]; reads CLR_INVALID (-1) outside the clip or
  // without a DC.
  PixelsProperty Pixels{this};

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const RECT &r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const RECT &r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  // `count` points.
  void Polygon(const POINT *points, int count);
  void Polygon(std::initializer_list<POINT> points) {
    Polygon(points.begin(), static_cast<int>(points.size()));
  }
  void Polyline(const POINT *points, int count);
  void Polyline(std::initializer_list<POINT> points) {
    Polyline(points.begin(), static_cast<int>(points.size()));
  }
  // With the brush; FrameRect draws a one-pixel frame just inside.
  void FillRect(const RECT &r);
  void FrameRect(const RECT &r);

  // Moves the pen position to the end of the text (x + width, y).
  void TextOut(int x, int y, const AnsiString &text);
  // The text at (x, y) clipped to r; r is filled with the brush colour
  // first unless the brush is bsClear.
  void TextRect(const RECT &r, int x, int y, const AnsiString &text);
  SIZE TextExtent(const AnsiString &text);
  int TextWidth(const AnsiString &text) { return TextExtent(text).cx; }
  int TextHeight(const AnsiString &text) { return TextExtent(text).cy; }

  // A graphic at its own size / stretched to r. Nothing for a null or empty
  // graphic.
  void Draw(int x, int y, TGraphic *graphic);
  void StretchDraw(const RECT &r, TGraphic *graphic);
  // Copies (stretching) source of another canvas to dest with CopyMode.
  void CopyRect(const RECT &dest, TCanvas *canvas, const RECT &source);

  void Lock() {}
  void Unlock() {}

 protected:
  // Makes the DC of a canvas that owns one (by setting Handle); nothing
  // here.
  virtual void CreateHandle() {}

  enum Need : unsigned { kPen = 1, kBrush = 2, kFont = 4 };
  // The DC with the needed objects selected; null when there is none.
  HDC Ready(unsigned need);

 private:
  void DeselectHandles();
  void ObjectChanged(unsigned which);

  HDC dc_ = nullptr;
  unsigned valid_ = 0;  // objects currently selected into dc_
  HGDIOBJ oldPen_ = nullptr;
  HGDIOBJ oldBrush_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TFont> font_;
  TCopyMode copyMode_ = cmSrcCopy;
};

// --- Pictures ----------------------------------------------------------------------------
// Thrown when a picture file cannot be read or written.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TGraphic : public TPersistent {
 protected:
  friend class TCanvas;
  virtual int GetWidth() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetHeight() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool GetEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
  bool GetTransparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent);
  // Draws the picture stretched to r on the canvas.
  virtual void Draw(TCanvas *canvas, const RECT &r) = 0;
  void Changed();

  bool transparent_ = false;

 public:
  TGraphic() = default;

  TProperty<TGraphic, int, &TGraphic::GetWidth, &TGraphic::SetWidth> Width{this};
  TProperty<TGraphic, int, &TGraphic::GetHeight, &TGraphic::SetHeight> Height{this};
  TReadProperty<TGraphic, bool, &TGraphic::GetEmpty> Empty{this};
  TProperty<TGraphic, bool, &TGraphic::GetTransparent, &TGraphic::SetTransparent> Transparent{
      this};

  // Windows-form paths. Throw EInvalidGraphic on failure.
  virtual void LoadFromFile(const AnsiString &FileName) = 0;
  virtual void SaveToFile(const AnsiString &FileName) = 0;
  // A copy of the picture and its properties.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  TNotifyEvent OnChange;
};

enum TPixelFormat { pfDevice, pf1bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };

// A bitmap with its own canvas (a memory DC holding the bitmap). A new
// bitmap is empty (0 x 0, no handle); a size change keeps the old picture
// at the top left and paints the new area white. pfDevice and pf32bit are
// 32 bits per pixel, pf24bit a 24-bit DIB section, pf1bit a monochrome
// bitmap. Transparent drawing leaves out the pixels of TransparentColor: in
// tmAuto the colour of the bottom-left pixel, in tmFixed the colour set
// (setting TransparentColor selects tmFixed).
class TBitmap : public TGraphic {
  TCanvas *GetCanvas() const;
  HBITMAP GetHandle() const { return handle_; }
  void SetHandle(HBITMAP bitmap);
  TPixelFormat GetPixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format);
  bool GetMonochrome() const { return pixelFormat_ == pf1bit; }
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode GetTransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);

 public:
  TBitmap();
  ~TBitmap() override;

  // Copies the picture and the properties (null empties it).
  void Assign(const TBitmap *Source);
  std::unique_ptr<TGraphic> Clone() const override;

  TReadProperty<TBitmap, TCanvas *, &TBitmap::GetCanvas> Canvas{this};
  // Setting takes ownership of a bitmap (the old one is deleted); its size
  // and depth become the bitmap's.
  TProperty<TBitmap, HBITMAP, &TBitmap::GetHandle, &TBitmap::SetHandle> Handle{this};
  TProperty<TBitmap, TPixelFormat, &TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat>
      PixelFormat{this};
  TReadProperty<TBitmap, bool, &TBitmap::GetMonochrome> Monochrome{this};
  TProperty<TBitmap, TColor, &TBitmap::GetTransparentColor, &TBitmap::SetTransparentColor>
      TransparentColor{this};
  TProperty<TBitmap, TTransparentMode, &TBitmap::GetTransparentMode,
            &TBitmap::SetTransparentMode>
      TransparentMode{this};

  void SetSize(int width, int height);
  // Gives up ownership of the bitmap; the object becomes empty.
  HBITMAP ReleaseHandle();

  void LoadFromFile(const AnsiString &FileName) override;
  // 24 bits per pixel (32 for pf32bit).
  void SaveToFile(const AnsiString &FileName) override;

 protected:
  int GetWidth() const override { return width_; }
  void SetWidth(int width) override { SetSize(width, height_); }
  int GetHeight() const override { return height_; }
  void SetHeight(int height) override { SetSize(width_, height); }
  void Draw(TCanvas *canvas, const RECT &r) override;

 private:
  class BitmapCanvas;
  friend class BitmapCanvas;
  // Puts in a new bitmap (size and depth given); the canvas DC, when there
  // is one, switches to it.
  void Replace(HBITMAP bitmap, int width, int height, TPixelFormat format);
  // A white bitmap of the size and format; null for an empty size.
  static HBITMAP MakeBitmap(int width, int height, TPixelFormat format);

  HBITMAP handle_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<BitmapCanvas> canvas_;
};

// An icon: a colour picture and a mask (1 = transparent). Loaded from .ico
// files (their uncompressed bitmap entries): the 32 x 32 entry when there
// is one, else the first. Drawing leaves the masked pixels alone.
class TIcon : public TGraphic {
 public:
  TIcon() = default;
  ~TIcon() override;

  void Assign(const TIcon *Source);
  std::unique_ptr<TGraphic> Clone() const override;

  void LoadFromFile(const AnsiString &FileName) override;
  // Writes a one-entry .ico file.
  void SaveToFile(const AnsiString &FileName) override;

 protected:
  int GetWidth() const override { return width_; }
  void SetWidth(int) override {}
  int GetHeight() const override { return height_; }
  void SetHeight(int) override {}
  void Draw(TCanvas *canvas, const RECT &r) override;

 private:
  void Clear();
  HBITMAP image_ = nullptr;  // 32-bit colour
  HBITMAP mask_ = nullptr;   // 1-bit, 1 = transparent
  int width_ = 0;
  int height_ = 0;
};

// A picture of any kind: loading a file makes the graphic of its kind
// (.bmp a bitmap, .ico an icon). Reading Bitmap makes the picture a bitmap
// (an empty one in place of any other graphic), Icon likewise.
class TPicture : public TPersistent {
  TGraphic *GetGraphic() const { return graphic_.get(); }
  void SetGraphic(TGraphic *graphic);
  TBitmap *GetBitmap() const;
  void SetBitmap(TBitmap *bitmap) { SetGraphic(bitmap); }
  TIcon *GetIcon() const;
  void SetIcon(TIcon *icon) { SetGraphic(icon); }
  int GetWidth() const { return graphic_ ? graphic_->Width() : 0; }
  int GetHeight() const { return graphic_ ? graphic_->Height() : 0; }

 public:
  TPicture() = default;
  ~TPicture() override;

  // Setting copies the graphic given (null empties the picture).
  TProperty<TPicture, TGraphic *, &TPicture::GetGraphic, &TPicture::SetGraphic> Graphic{this};
  TProperty<TPicture, TBitmap *, &TPicture::GetBitmap, &TPicture::SetBitmap> Bitmap{this};
  TProperty<TPicture, TIcon *, &TPicture::GetIcon, &TPicture::SetIcon> Icon{this};
  TReadProperty<TPicture, int, &TPicture::GetWidth> Width{this};
  TReadProperty<TPicture, int, &TPicture::GetHeight> Height{this};

  void Assign(const TPicture *Source) { SetGraphic(Source ? Source->GetGraphic() : nullptr); }
  // Throws EInvalidGraphic for an unknown extension or an unreadable file;
  // the picture is unchanged then.
  void LoadFromFile(const AnsiString &FileName);
  void SaveToFile(const AnsiString &FileName);

  TNotifyEvent OnChange;

 private:
  void Changed();
  void Attach(std::unique_ptr<TGraphic> graphic);
  mutable std::unique_ptr<TGraphic> graphic_;
};
