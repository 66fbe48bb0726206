/*
 * Makes the three view fonts from font-table entries 2, 3 and 4, and a zoomed font from entry 4
 * sized by the configured zoom. ViewFontZoomed either points at the same handle as ViewFont3 or
 * holds a font of its own, so each delete checks which first. The zoomed font is a usable handle
 * only after CreateViewFonts has made ViewFont3.
 */
#include "views/helpers/ViewFonts.h"

#include <strings.h>

#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "views/records/RecordSettings.h"

HFONT ViewFont1 = nullptr;
HFONT ViewFont2 = nullptr;
HFONT ViewFont3 = nullptr;
HFONT ViewFontZoomed = nullptr;

namespace {

constexpr int kFont03 = 2;
constexpr int kFont04 = 3;
constexpr int kFont05 = 4;
constexpr uint8_t kStyleBold = 1;
constexpr uint8_t kStyleItalic = 2;
constexpr uint8_t kStyleUnderline = 4;
constexpr uint8_t kStyleStrikeOut = 8;

HFONT MakeFont(int32_t height, uint8_t style, const char *face) {
  const int weight = (style & kStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
  // The negative height asks GDI for a character height, not a cell height. Only the bold bit of
  // the style is used.
  return CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face);
}

HFONT MakeEntryFont(int entry) {
  const FontRecord &f = FontTable[entry];
  return MakeFont(f.height, f.style, f.face);
}

// The bitmap faces do not scale: the zoomed font takes Arial three pixels
// higher in their place.
bool IsBitmapFace(const char *face) {
  return strcasecmp(face, "System") == 0 || strcasecmp(face, "Fixedsys") == 0;
}

// The enlarged font keeps every style flag of its entry: bold, italic
// (bit 1), underline (bit 2) and strike-out (bit 3).
HFONT MakeZoomedFont(int32_t zoom) {
  const FontRecord &f = FontTable[kFont05];
  const bool bitmap = IsBitmapFace(f.face);
  // With zoom 2, a 12-pixel System entry gives 2 + 12 + 3 = 17 in Arial; any other 12-pixel face
  // gives 14 in that face.
  const int32_t height = zoom + f.height + (bitmap ? 3 : 0);
  const int weight = (f.style & kStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
  const auto flag = [&f](uint8_t bit) -> DWORD { return (f.style & bit) != 0 ? TRUE : FALSE; };
  return CreateFontA(-height, 0, 0, 0, weight, flag(kStyleItalic), flag(kStyleUnderline), flag(kStyleStrikeOut),
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                     bitmap ? "Arial" : f.face);
}

void DeleteFont(HFONT &font) {
  // The handle is set to null either way, so a second delete does nothing.
  if (font != nullptr) DeleteObject(HGDI(font));
  font = nullptr;
}

}  // namespace

void CreateZoomedViewFont(int32_t zoom) {
  // Only a zoomed font of its own is deleted; when it is ViewFont3's handle, deleting it would
  // destroy the base font as well.
  if (ViewFontZoomed != ViewFont3) DeleteFont(ViewFontZoomed);
  ViewFontZoomed = zoom > 0 ? MakeZoomedFont(zoom) : ViewFont3;
}

void CreateViewFonts() {
  if (ViewFontZoomed != ViewFont3) DeleteFont(ViewFontZoomed);
  // Cleared before ViewFont3 is deleted, so it never holds a freed handle.
  ViewFontZoomed = nullptr;
  DeleteFont(ViewFont1);
  DeleteFont(ViewFont2);
  DeleteFont(ViewFont3);
  ViewFont1 = MakeEntryFont(kFont03);
  ViewFont2 = MakeEntryFont(kFont04);
  ViewFont3 = MakeEntryFont(kFont05);
  ViewFontZoomed = ViewFont3;
  // A zoom of 0 or less, including the default 0 when BSZoom1 is not set, keeps the zoomed font
  // equal to ViewFont3.
  CreateZoomedViewFont(ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "BSZoom1", 0));
}
