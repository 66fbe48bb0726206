/*
 * Builds the four GDI fonts of the quote grid from entries of the scheme's FontTable.
 * MakeReportFonts picks the entries and heights, and MakeFont turns each entry's style bits and
 * face into a font.
 */
#include "quotetable/Reptform/ReportFonts.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "core/env/ColorFont.h"
#include "platform/gdi/Text.h"

namespace reportfonts {

constexpr int kNameFontEntry = 11;   // FONT12
constexpr int kValueFontEntry = 12;  // FONT13

// Compared without regard to case; a match sends the bid/ask font to Arial, three points larger.
bool IsSystemFace(const char *face) { return strcasecmp(face, "System") == 0 || strcasecmp(face, "Fixedsys") == 0; }

HFONT MakeFont(const FontRecord &entry, int height, const char *face) {
  LOGFONTA log{};
  // A negative height asks GDI for this character height instead of the cell height.
  log.lfHeight = -height;
  // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out; style 5 gives a bold, underlined
  // font.
  log.lfWeight = (entry.style & 1) != 0 ? FW_BOLD : FW_NORMAL;
  log.lfItalic = (entry.style & 2) != 0 ? 1 : 0;
  log.lfUnderline = (entry.style & 4) != 0 ? 1 : 0;
  log.lfStrikeOut = (entry.style & 8) != 0 ? 1 : 0;
  log.lfCharSet = DEFAULT_CHARSET;
  log.lfPitchAndFamily = FF_SWISS;  // 32: variable-pitch Swiss
  std::snprintf(log.lfFaceName, sizeof log.lfFaceName, "%s", face);
  return CreateFontIndirectA(&log);
}

}  // namespace reportfonts

ReportFonts MakeReportFonts(int fontStep, int bidAskZoom, int headerEntry) {
  using namespace reportfonts;
  // Gives a step of 0-9: fontStep 0 clamps to 1 and gives step 0; fontStep 15 clamps to 10 and
  // gives step 9.
  const int step = std::clamp(fontStep, 1, 10) - 1;
  const FontRecord &name = FontTable[kNameFontEntry];
  const FontRecord &value = FontTable[kValueFontEntry];
  const FontRecord &header = FontTable[headerEntry];
  const bool system = IsSystemFace(value.face);
  ReportFonts fonts;
  fonts.name = MakeFont(name, name.height + step, name.face);
  fonts.value = MakeFont(value, value.height + step, value.face);
  fonts.header = MakeFont(header, header.height + step, header.face);
  // With value height 12, step 2, bidAskZoom 1 and a System face, the height is 12+2+1+3 = 18, in
  // Arial.
  fonts.bidAsk = MakeFont(value, value.height + step + bidAskZoom + (system ? 3 : 0), system ? "Arial" : value.face);
  return fonts;
}
