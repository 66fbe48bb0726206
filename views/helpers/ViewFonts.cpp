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

HFONT MakeFont(int32_t height, uint8_t style, const char *face) {
  const int weight = (style & kStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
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

HFONT MakeZoomedFont(int32_t zoom) {
  const FontRecord &f = FontTable[kFont05];
  if (IsBitmapFace(f.face)) return MakeFont(zoom + f.height + 3, f.style, "Arial");
  return MakeFont(zoom + f.height, f.style, f.face);
}

void DeleteFont(HFONT &font) {
  if (font != nullptr) DeleteObject(HGDI(font));
  font = nullptr;
}

}  // namespace

void CreateZoomedViewFont(int32_t zoom) {
  if (ViewFontZoomed != ViewFont3) DeleteFont(ViewFontZoomed);
  ViewFontZoomed = zoom > 0 ? MakeZoomedFont(zoom) : ViewFont3;
}

void CreateViewFonts() {
  if (ViewFontZoomed != ViewFont3) DeleteFont(ViewFontZoomed);
  ViewFontZoomed = nullptr;
  DeleteFont(ViewFont1);
  DeleteFont(ViewFont2);
  DeleteFont(ViewFont3);
  ViewFont1 = MakeEntryFont(kFont03);
  ViewFont2 = MakeEntryFont(kFont04);
  ViewFont3 = MakeEntryFont(kFont05);
  ViewFontZoomed = ViewFont3;
  CreateZoomedViewFont(ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "BSZoom1", 0));
}
