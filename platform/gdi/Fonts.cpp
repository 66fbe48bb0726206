// Logical fonts and their realisation: the face choice, the pixel size from
// the LOGFONT height, and the text metrics.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextRender.h"
#include "platform/kernel/Gbk.h"

namespace {

// Sizes beyond this are drawn at this size: keeps a wild height from
// making glyph bitmaps of any size.
constexpr int kMaxPixels = 1024;
// Character height in pixels used when lfHeight is 0, and by the font of a DC with none selected
// (DefaultLog passes -12).
constexpr int kDefaultEm = 12;

// The cell height of a strike, ascent plus descent; Realize compares it against a positive
// lfHeight while searching for the em size.
int CellOf(const std::shared_ptr<FontStrike> &s) {
  const StrikeMetrics &m = MetricsOf(*s);
  return m.ascent + m.descent;
}

// Decodes UTF-8 into code points; a stray byte becomes '?'.
std::vector<uint32_t> Utf8CodePoints(const std::string &s) {
  // The lead byte gives the sequence length, 0 for a continuation byte or an invalid lead. For
  // example, bytes E4 B8 AD give n = 3, and cp = 0x4, then 0x138, then 0x4E2D.
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80             ? 1
            : (c & 0xE0) == 0xC0 ? 2
            : (c & 0xF0) == 0xE0 ? 3
            : (c & 0xF8) == 0xF0 ? 4
                                 : 0;
    // A bad lead byte, or a sequence cut off by the end of the string, costs one byte, so the next
    // byte is tried on its own.
    if (n == 0 || i + n > s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      ok = ok && (t & 0xC0) == 0x80;
      cp = (cp << 6) | (t & 0x3F);
    }
    out.push_back(ok ? cp : '?');
    // After a bad continuation byte only the lead is consumed. The continuation byte then comes up
    // as a lead, has n = 0 and becomes a '?' of its own.
    i += ok ? n : 1;
  }
  return out;
}

// Trail bytes of a double-byte GBK character: 0x40-0xFE except 0x7F.
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The font of a DC with no font selected: 12-pixel characters, normal weight, GB2312, and the face
// name that kFaces maps to the Song look.
LOGFONTA DefaultLog() {
  LOGFONTA lf{};
  lf.lfHeight = -kDefaultEm;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  return lf;
}

// The code point of one character of bytes 0x80 and above (one byte, or a
// lead and a trail byte), converted through the code-page tables at its
// first use and kept: a conversion costs more than drawing the character,
// and a quote table writes hundreds of different names a repaint. '?' for
// bytes that are no character.
constexpr size_t kTrailBytes = 0xFF - 0x40;  // trail bytes 0x40-0xFE
// 126 lead bytes times 191 trail bytes gives 24066 slots. A pair sits at (lead - 0x81) * 191 +
// (trail - 0x40).
constexpr size_t kPairCodes = (0xFF - 0x81) * kTrailBytes;  // lead bytes 0x81-0xFE
// ConvertOne never returns 0, so a filled slot is never converted again. Two threads that find the
// same empty slot both convert it and store the same value.
std::atomic<uint32_t> pairCodePoints[kPairCodes];  // 0: not converted yet
// Lone bytes 0x80-0xFF, indexed by byte - 0x80.
std::atomic<uint32_t> highByteCodePoints[0x80];

// Converts through UTF-8. Anything other than exactly one non-zero code point becomes '?', which
// keeps 0 free as the not-converted mark.
uint32_t ConvertOne(const unsigned char *bytes, int count) {
  const std::string_view one(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
  const std::vector<uint32_t> cps = Utf8CodePoints(GbkToUtf8(one));
  return cps.size() == 1 && cps[0] != 0 ? cps[0] : '?';
}

uint32_t CodePointOf(const unsigned char *bytes, int count) {
  std::atomic<uint32_t> &slot =
      count == 2 ? pairCodePoints[(bytes[0] - 0x81) * kTrailBytes + (bytes[1] - 0x40)]
                 : highByteCodePoints[bytes[0] - 0x80];
  uint32_t cp = slot.load(std::memory_order_relaxed);
  if (cp == 0) {
    cp = ConvertOne(bytes, count);
    slot.store(cp, std::memory_order_relaxed);
  }
  return cp;
}

}  // namespace

// The same decoding into a new vector, for callers without a scratch buffer.
std::vector<GbkChar> DecodeGbk(const char *text, size_t length) {
  std::vector<GbkChar> chars;
  DecodeGbk(text, length, chars);
  return chars;
}

// Each character takes at least one byte, so length slots are always enough and the vector is cut
// to the count at the end. For example, 41 B0 A1 gives two characters, at offsets 0 and 1, of 1
// and 2 bytes, when IsDBCSLeadByte accepts 0xB0. A lead byte that is last, or that is followed by
// no trail byte, is taken alone.
void DecodeGbk(const char *text, size_t length, std::vector<GbkChar> &chars) {
  chars.clear();
  if (!text || length == 0) return;
  const auto *b = reinterpret_cast<const unsigned char *>(text);
  chars.resize(length);
  size_t n = 0;
  for (size_t i = 0; i < length; ++n) {
    GbkChar &c = chars[n];
    c.offset = static_cast<int>(i);
    // Bytes below 0x80 are the same characters in both code pages: digits
    // and letters, most of what the quote tables draw, need no conversion.
    if (b[i] < 0x80) {
      c.cp = b[i];
      c.bytes = 1;
    } else {
      c.bytes = IsDBCSLeadByte(b[i]) && i + 1 < length && IsTrailByte(b[i + 1]) ? 2 : 1;
      c.cp = CodePointOf(b + i, c.bytes);
    }
    i += static_cast<size_t>(c.bytes);
  }
  chars.resize(n);
}

// Realized once per font object and kept in font.realized, so later changes to font.log are not
// seen. A negative height is the character height, zero takes the default, and a positive height
// is a cell height. For a positive height the em is first estimated as cell * cell / natural, then
// stepped down while its cell is too tall and up while the next size still fits. For example, if a
// 16-pixel strike has a 19-pixel cell, the estimate for cell 16 is 256 / 19 = 13.
RealizedFont &Realize(FontObject &font) {
  if (font.realized) return *static_cast<RealizedFont *>(font.realized.get());
  const LOGFONTA &lf = font.log;
  const FaceChoice choice = ChooseFace(lf);
  auto r = std::make_shared<RealizedFont>();
  r->face = choice.face;

  const int64_t h = lf.lfHeight;
  int em = kDefaultEm;
  int cell = 0;  // a cell height asked for
  if (h < 0) {
    em = static_cast<int>(std::min<int64_t>(-h, kMaxPixels));
  } else if (h > 0) {
    // The largest character height whose cell fits the height asked for.
    cell = static_cast<int>(std::min<int64_t>(h, kMaxPixels));
    const int natural = CellOf(GetStrike(choice.families, cell, false, false, 0));
    em = std::max(1, natural > 0 ? cell * cell / natural : cell);
    while (em > 1 && CellOf(GetStrike(choice.families, em, false, false, 0)) > cell) --em;
    while (em < kMaxPixels && CellOf(GetStrike(choice.families, em + 1, false, false, 0)) <= cell)
      ++em;
  }
  r->em = em;
  r->weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  const bool bold = r->weight >= FW_SEMIBOLD;
  r->italic = lf.lfItalic != 0;
  r->underline = lf.lfUnderline != 0;
  r->strikeOut = lf.lfStrikeOut != 0;
  // Tenths of a degree; C++ % keeps the sign, so -900 stays -900.
  r->escapement = static_cast<int>(lf.lfEscapement % 3600);
  r->strike = GetStrike(choice.families, em, bold, r->italic, r->escapement);

  const StrikeMetrics &m = MetricsOf(*r->strike);
  r->ascent = m.ascent;
  r->descent = m.descent;
  // When the best em gives a shorter cell than asked for, the descent grows to make up the
  // difference.
  if (cell > r->ascent + r->descent) r->descent = cell - r->ascent;  // exactly the cell asked for
  r->internalLeading = std::max(0, r->Height() - em);
  r->externalLeading = m.lineGap;
  r->aveCharWidth = GlyphOf(*r->strike, 'x').advance;
  r->maxCharWidth = std::max(m.maxAdvance + (bold ? 1 : 0), GlyphOf(*r->strike, 0x4E2D).advance);
  // The TMPF_FIXED_PITCH bit is set for faces that are not fixed pitch, the inverted sense
  // TEXTMETRIC uses.
  r->pitchAndFamily = static_cast<BYTE>(choice.family | TMPF_VECTOR | TMPF_TRUETYPE |
                                        (choice.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  // DEFAULT_CHARSET is reported as GB2312; any other charset is kept as asked.
  r->charSet = lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;

  const int height = r->Height();
  // The thickness is at least one pixel and no more than the descent. The underline row is clamped
  // so that the whole thickness stays inside the cell.
  r->underlineThickness = std::clamp(m.underlineThickness, 1, std::max(1, r->descent));
  r->underlineRow =
      std::clamp(r->ascent + m.underlineOffset - 1, 0, std::max(0, height - r->underlineThickness));
  r->strikeThickness = r->underlineThickness;
  r->strikeRow = std::clamp(r->ascent - m.strikeOffset, 0, std::max(0, height - 1));
  font.realized = r;
  return *r;
}

// The fallback font object is never freed and is shared by every DC without a font. The shown
// callers take a TextLock before calling this, since Realize writes the cache.
RealizedFont &FontOf(DeviceContext &dc) {
  if (dc.a.font) return Realize(*dc.a.font);
  static FontObject *fallback = [] {
    auto *f = new FontObject;
    f->log = DefaultLog();
    return f;
  }();
  return Realize(*fallback);
}

// extra is the DC's character extra, added to every character alike.
int CharAdvance(RealizedFont &f, uint32_t cp, int extra) {
  return GlyphOf(*f.strike, cp).advance + extra;
}

// --- Fonts -------------------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA *lplf) {
  if (!lplf) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->log = *lplf;
  // A face name that fills the whole array is cut to LF_FACESIZE - 1 bytes so that it ends in a
  // terminator.
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return GdiCast<HFONT>(GdiTable::Instance().Insert(f));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic ? 1 : 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline ? 1 : 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut ? 1 : 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // lf is zero-filled, so copying at most LF_FACESIZE - 1 bytes leaves the last byte as the
  // terminator.
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  auto dc = FindDc(hdc);
  if (!dc || !lptm) return FALSE;
  TextLock lock;
  RealizedFont &f = FontOf(*dc);
  TEXTMETRICA tm{};
  tm.tmHeight = f.Height();
  tm.tmAscent = f.ascent;
  tm.tmDescent = f.descent;
  tm.tmInternalLeading = f.internalLeading;
  tm.tmExternalLeading = f.externalLeading;
  tm.tmAveCharWidth = f.aveCharWidth;
  tm.tmMaxCharWidth = f.maxCharWidth;
  tm.tmWeight = f.weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = f.italic ? 1 : 0;
  tm.tmUnderlined = f.underline ? 1 : 0;
  tm.tmStruckOut = f.strikeOut ? 1 : 0;
  tm.tmPitchAndFamily = f.pitchAndFamily;
  tm.tmCharSet = f.charSet;
  *lptm = tm;
  return TRUE;
}

// With a null buffer, returns the size needed including the terminator. Otherwise copies at most c
// - 1 bytes and returns the count copied, without the terminator. For example, a 6-byte face with
// c = 4 copies 3 bytes and returns 3.
int GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  std::string face;
  {
    TextLock lock;
    face = FontOf(*dc).face;
  }
  if (!lpName) return static_cast<int>(face.size()) + 1;
  if (c <= 0) return 0;
  const size_t n = std::min(face.size(), static_cast<size_t>(c - 1));
  std::memcpy(lpName, face.data(), n);
  lpName[n] = '\0';
  return static_cast<int>(n);
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  auto dc = FindDc(hdc);
  // Returns the previous extra; an unknown DC gives the bit pattern 0x80000000.
  if (!dc) return static_cast<int>(0x80000000u);
  const int old = dc->a.textCharacterExtra;
  dc->a.textCharacterExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->a.textCharacterExtra : static_cast<int>(0x80000000u);
}

// lpBuffer needs iLast - iFirst + 1 ints. Each code is split into bytes, high byte first when
// above 0xFF, and decoded as GBK: 0x41 becomes one byte, 0xB0A1 becomes B0 A1. A code that does
// not decode to exactly one character is measured as '?'.
BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  auto dc = FindDc(hdc);
  if (!dc || !lpBuffer || iLast < iFirst || iLast > 0xFFFF) return FALSE;
  TextLock lock;
  RealizedFont &f = FontOf(*dc);
  for (UINT code = iFirst; code <= iLast; ++code) {
    char bytes[2];
    size_t n = 0;
    if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
    std::vector<GbkChar> chars = DecodeGbk(bytes, n);
    const uint32_t cp = chars.size() == 1 ? chars[0].cp : '?';
    lpBuffer[code - iFirst] = CharAdvance(f, cp, 0);
  }
  return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}
