// Internal to the drawing layer: realised fonts, the glyph cache and the
// parts the text functions share (GBK decoding, glyph painting).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObjects.h"

// --- Face names ------------------------------------------------------------------------
// What a face name stands for: the name GetTextFace reports (GBK) and the
// installed families to take glyphs from, best first (UTF-8, as fontconfig
// names them).
struct FaceChoice {
  std::string face;
  std::vector<std::string> families;
  bool fixedPitch = false;
  BYTE family = FF_DONTCARE;  // FF_* of the face
};
FaceChoice ChooseFace(const LOGFONTA &lf);
// The font file and face index fontconfig gives for a family; false when it
// finds no font of that family. An empty family takes the best font for
// Chinese text, whatever its family.
bool FindFontFile(const std::string &family, std::string *path, int *index);

// --- Glyphs ------------------------------------------------------------------------------
// Columns [x0, x1) of row y of a glyph: a run of ink.
struct GlyphRun {
  int y = 0;
  int x0 = 0;
  int x1 = 0;
};

// One glyph in one colour: `bits` holds width x rows bytes, 1 for ink;
// `runs` the same ink as runs, row by row, for painting.
struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;  // whole pixels along the baseline
  std::vector<uint8_t> bits;
  std::vector<GlyphRun> runs;
};

// Vertical metrics of a strike, in whole pixels.
struct StrikeMetrics {
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  int maxAdvance = 0;
  int underlineOffset = 1;  // rows from the baseline down to the underline
  int underlineThickness = 1;
  int strikeOffset = 3;  // rows from the baseline up to the strike-out line
};

// The fonts of a face choice at one pixel size and style, with its glyphs.
class FontStrike;
std::shared_ptr<FontStrike> GetStrike(const std::vector<std::string> &families, int em, bool bold,
                                      bool italic, int escapement);
const StrikeMetrics &MetricsOf(const FontStrike &s);
// The glyph of a code point (the first family that has it; else the
// missing-glyph box of the first). Valid until the text lock is released.
const Glyph &GlyphOf(FontStrike &s, uint32_t cp);

// --- Realised fonts ------------------------------------------------------------------------
struct RealizedFont {
  std::string face;  // GBK
  int em = 12;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE pitchAndFamily = 0;  // tmPitchAndFamily
  BYTE charSet = GB2312_CHARSET;
  int escapement = 0;    // tenths of a degree
  int underlineRow = 0;  // rows from the top of the cell
  int underlineThickness = 1;
  int strikeRow = 0;
  int strikeThickness = 1;
  std::shared_ptr<FontStrike> strike;
  int Height() const { return ascent + descent; }
};

// Serialises FreeType and the caches: taken for the whole of a text call.
// Taking it may drop glyphs from an overfull cache.
class TextLock {
 public:
  TextLock();
  ~TextLock();
  TextLock(const TextLock &) = delete;
  TextLock &operator=(const TextLock &) = delete;

 private:
  std::unique_lock<std::mutex> hold_;
};
// The glyph caches are emptied when their glyphs hold more bytes than this.
constexpr size_t kGlyphCacheBytes = size_t{32} << 20;
void TrimGlyphCaches();  // with the lock held

// The realised form of the DC's font, made at first use and kept with the
// font object. With the lock held.
RealizedFont &FontOf(DeviceContext &dc);
RealizedFont &Realize(FontObject &font);

// --- GBK text ---------------------------------------------------------------------------------
// One character of a GBK text: its code point and its bytes in the text.
struct GbkChar {
  uint32_t cp = 0;
  int offset = 0;
  int bytes = 1;
};
// Splits and converts a text, each character converted once for the whole
// process and kept; a byte that is no character becomes '?'.
std::vector<GbkChar> DecodeGbk(const char *text, size_t length);
// The same into `chars`, whose room is kept for a caller that reuses it.
void DecodeGbk(const char *text, size_t length, std::vector<GbkChar> &chars);

// The advance of a character in a font with the DC's character extra.
int CharAdvance(RealizedFont &f, uint32_t cp, int extra);

// --- Writing glyphs ----------------------------------------------------------------------------
// Glyphs that lie wholly inside the clip are written straight into 24- and
// 32-bit targets; tests turn that off to compare with the clipped writes,
// which give the same pixels.
void UseUnclippedGlyphWrites(bool use);
// Writes a glyph's ink with its top-left corner at (left, top) of a 24- or
// 32-bit target, in `pixel` (0x00RRGGBB), nothing of it clipped. False
// when the glyph must be written as a clipped one.
bool WriteGlyphUnclipped(PixelBuffer &t, const Glyph &g, int left, int top, uint32_t pixel);

// --- Painting ------------------------------------------------------------------------------------
struct PlacedChar {
  uint32_t cp = 0;
  int advance = 0;
  bool ink = true;         // false: advance only (an expanded tab)
  bool underline = false;  // a prefix underline under this character
  const Glyph *glyph = nullptr;  // when already looked up, under the same lock
};
// Room the text calls reuse from call to call rather than allocate in each;
// there is one, and it is used only while the text lock is held.
struct TextScratch {
  std::vector<GbkChar> chars;
  std::vector<PlacedChar> placed;
};
TextScratch &LockedScratch(const TextLock &held);

// Paints characters with the top-left corner of their cell at target point
// (x, y), in the DC's text colour, clipped to the DC's clip and to *clip
// (target coordinates) when given. With `opaque` the cells are filled with
// the background colour first. The font's underline and strike-out run
// under the whole text.
void PaintChars(DeviceContext &dc, RealizedFont &f, const std::vector<PlacedChar> &chars, int x,
                int y, const RECT *clip, bool opaque);
// The readability audit (TextAudit.h) of characters about to be painted as
// PaintChars paints them, `lim` standing for its clip.
void AuditText(DeviceContext &dc, RealizedFont &f, const std::vector<PlacedChar> &chars, int x, int y,
               const RECT &lim, bool opaque);
