// Internal to the drawing layer: the process-wide table of drawing objects and
// device contexts, and what each kind of object keeps.
//
// Handles are values of one table for every kind. An object lives as long as
// a handle or a device context that has it selected holds it: a pen deleted
// while selected keeps drawing until it is deselected, as the handle is gone
// but the object is not.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Region.h"

struct GdiObject {
  explicit GdiObject(DWORD t) : type(t) {}
  virtual ~GdiObject() = default;
  DWORD type;        // OBJ_PEN, OBJ_BRUSH, ...
  bool stock = false;  // never deleted
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  int style = PS_SOLID;   // PS_STYLE_MASK part
  int endCap = PS_ENDCAP_ROUND;
  int join = PS_JOIN_ROUND;
  bool geometric = false;
  int width = 1;          // in pixels; 0 draws as 1
  COLORREF color = 0;
  std::vector<DWORD> userStyle;  // PS_USERSTYLE dash and gap lengths
  bool dcColor = false;  // DC_PEN: the colour is the DC's pen colour
  bool extended = false;  // made by ExtCreatePen (an OBJ_EXTPEN)
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // BS_PATTERN: a copy of the pattern bitmap's pixels (later changes of the
  // bitmap do not reach the brush). A 1-bit pattern draws its 0 bits in the
  // text colour and its 1 bits in the background colour.
  std::shared_ptr<PixelBuffer> pattern;
  bool dcColor = false;  // DC_BRUSH: the colour is the DC's brush colour
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTA log{};
  // The realised face and size, made by the text renderer at first use.
  std::shared_ptr<void> realized;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  std::shared_ptr<PixelBuffer> pixels;
  bool dibSection = false;
  BITMAPINFOHEADER dibHeader{};  // of a DIB section
  int selectedInto = 0;          // memory DCs that have it selected
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

// What SaveDC keeps and RestoreDC puts back.
struct DcAttributes {
  std::shared_ptr<PenObject> pen;
  std::shared_ptr<BrushObject> brush;
  std::shared_ptr<FontObject> font;
  HGDIOBJ penHandle = nullptr;
  HGDIOBJ brushHandle = nullptr;
  HGDIOBJ fontHandle = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int textCharacterExtra = 0;
  POINT current{0, 0};      // logical
  POINT brushOrigin{0, 0};  // device
  POINT windowOrigin{0, 0};
  POINT viewportOrigin{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates (relative to the DC's origin)
};

struct DeviceContext {
  HDC hdc = nullptr;
  bool memory = false;  // a memory DC; else a DC of a window or surface
  HWND hwnd = nullptr;  // the window of a window DC

  // Memory DC: the selected bitmap. A fresh memory DC has the stock 1 x 1
  // monochrome bitmap.
  std::shared_ptr<BitmapObject> bitmap;
  HGDIOBJ bitmapHandle = nullptr;

  // The pixels drawn into: the selected bitmap's, or the surface of a window.
  std::shared_ptr<PixelBuffer> target;
  // Where the DC's device point (0, 0) lies in `target`.
  POINT origin{0, 0};
  // A DC of the screen: the pixels a blit from it reads, made when read.
  std::function<std::shared_ptr<PixelBuffer>()> readPixels;
  // The part of `target` the DC may draw into, in target coordinates (the
  // window's visible area); none set means the whole target.
  bool hasSystemClip = false;
  Region systemClip;

  DcAttributes a;
  std::vector<DcAttributes> saved;

  // The clip in target coordinates: the target's bounds, the system clip and
  // the DC's own clip together. Kept up to date by UpdateEffectiveClip.
  std::vector<RECT> clipRects;
  RECT clipBounds{0, 0, 0, 0};

  // Logical to target coordinates.
  int OffsetX() const { return a.viewportOrigin.x - a.windowOrigin.x + origin.x; }
  int OffsetY() const { return a.viewportOrigin.y - a.windowOrigin.y + origin.y; }
};

// The stock index of the 1 x 1 monochrome bitmap a fresh memory DC has.
constexpr int kStockBitmapIndex = 21;

class GdiTable {
 public:
  static GdiTable &Instance();

  // Keeps an object and returns its handle; null when the table is full.
  HGDIOBJ Insert(std::shared_ptr<GdiObject> object);
  std::shared_ptr<GdiObject> Find(HGDIOBJ h) const;
  // Removes the handle; the object lives on while something still holds it.
  // FALSE for a stock object (which stays) or an unknown handle.
  std::shared_ptr<GdiObject> Remove(HGDIOBJ h);
  // The objects of a kind (OBJ_PEN ...) made and not yet deleted, stock
  // objects left out.
  int Live(DWORD type) const;
  static constexpr DWORD kObjectKinds = 16;

  HDC InsertDc(std::shared_ptr<DeviceContext> dc);
  std::shared_ptr<DeviceContext> FindDc(HDC h) const;
  std::shared_ptr<DeviceContext> RemoveDc(HDC h);

  // The handle of a stock object (GetStockObject's index); null for an
  // index without one.
  HGDIOBJ Stock(int index);

 private:
  GdiTable();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <class T>
std::shared_ptr<T> FindGdi(HGDIOBJ h, DWORD type) {
  auto o = GdiTable::Instance().Find(h);
  if (!o || o->type != type) return nullptr;
  return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<DeviceContext> FindDc(HDC h) { return GdiTable::Instance().FindDc(h); }

// Recomputes dc.clipRects and dc.clipBounds after a change of the target, the
// system clip or the DC's clip.
void UpdateEffectiveClip(DeviceContext &dc);
