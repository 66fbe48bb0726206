// The readability audit of the text output (see TextAudit.h).
#include "platform/gdi/TextAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/TextRender.h"

namespace text_audit {

struct AuditState {
  bool read = false;
  std::string file;
  std::set<std::string> reported;
};

AuditState &State() {
  static AuditState state;
  if (!state.read) {
    state.read = true;
    const char *path = std::getenv("ZK_TEXT_AUDIT");
    if (path != nullptr) state.file = path;
  }
  return state;
}

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c) {
  return 0.2126 * Channel(GetRValue(c)) + 0.7152 * Channel(GetGValue(c)) + 0.0722 * Channel(GetBValue(c));
}

RECT Intersect(const RECT &a, const RECT &b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

void AppendUtf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The ink of the characters and the text as UTF-8.
struct TextInk {
  RECT box{0, 0, 0, 0};
  int width = 0;  // the advances together
  std::string text;
};

TextInk InkOf(RealizedFont &f, const std::vector<PlacedChar> &chars, int x, int y) {
  TextInk ink;
  bool any = false;
  int pen = x;
  const int baseline = y + f.ascent;
  for (const PlacedChar &ch : chars) {
    AppendUtf8(ink.text, ch.cp);
    const Glyph &g = ch.glyph ? *ch.glyph : GlyphOf(*f.strike, ch.cp);
    if (ch.ink && !g.runs.empty()) {
      const RECT box{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.rows};
      ink.box = any ? RECT{std::min(ink.box.left, box.left), std::min(ink.box.top, box.top),
                           std::max(ink.box.right, box.right), std::max(ink.box.bottom, box.bottom)}
                    : box;
      any = true;
    }
    pen += ch.advance;
  }
  ink.width = pen - x;
  if (!any) ink.box = RECT{0, 0, 0, 0};
  return ink;
}

// The colour most of the area holds where the DC may paint (its clip
// rectangles), as the target has it before the text. False when the clip
// leaves none of the area.
bool CommonColour(const DeviceContext &dc, const RECT &area, COLORREF *out) {
  std::unordered_map<uint32_t, int> counts;
  uint32_t best = 0;
  int bestCount = 0;
  for (const RECT &clip : dc.clipRects) {
    const RECT part = Intersect(area, clip);
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        const uint32_t p = ReadPixel(*dc.target, x, y) & 0xFFFFFF;
        const int n = ++counts[p];
        if (n > bestCount) {
          bestCount = n;
          best = p;
        }
      }
    }
  }
  if (bestCount == 0) return false;
  *out = PixelToColor(best);
  return true;
}

// True when some of the box lies inside the DC's clip.
bool ShowsThroughClip(const DeviceContext &dc, const RECT &box) {
  for (const RECT &clip : dc.clipRects)
    if (!Empty(Intersect(box, clip))) return true;
  return false;
}

std::string Hex(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

void Report(const char *reason, const TextInk &ink, COLORREF colour, COLORREF background, const RECT &visible) {
  AuditState &state = State();
  const std::string key = std::string(reason) + '\t' + ink.text + '\t' + Hex(colour) + '\t' + Hex(background);
  if (!state.reported.insert(key).second) return;
  FILE *out = std::fopen(state.file.c_str(), "a");
  if (out == nullptr) return;
  std::fprintf(out, "%s\t%.2f\t%d,%d,%d,%d\t%d,%d\n", key.c_str(), ContrastRatio(colour, background),
               static_cast<int>(ink.box.left), static_cast<int>(ink.box.top),
               static_cast<int>(ink.box.right - ink.box.left), static_cast<int>(ink.box.bottom - ink.box.top),
               static_cast<int>(visible.right - visible.left), static_cast<int>(visible.bottom - visible.top));
  std::fclose(out);
}

}  // namespace text_audit


double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = text_audit::Luminance(a), lb = text_audit::Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const std::string &TextAuditFile() { return text_audit::State().file; }

void SetTextAuditFile(const std::string &path) {
  text_audit::AuditState &state = text_audit::State();
  state.file = path;
  state.reported.clear();
}

void AuditText(DeviceContext &dc, RealizedFont &f, const std::vector<PlacedChar> &chars, int x, int y,
               const RECT &lim, bool opaque) {
  if (!dc.target || dc.target->bitsPerPixel == 1 || f.escapement != 0 || dc.clipRects.empty()) return;
  const text_audit::TextInk ink = text_audit::InkOf(f, chars, x, y);
  if (text_audit::Empty(ink.box)) return;
  // What the text may cover: the target and the call's own clip rectangle
  // (the cell or the control the text belongs to). Not the clip of the DC,
  // which a repaint of a part (a changed figure, the window's update
  // region) narrows over texts that are whole on the screen.
  const RECT drawable = text_audit::Intersect(lim, RECT{0, 0, dc.target->width, dc.target->height});
  const RECT visible = text_audit::Intersect(ink.box, drawable);
  if (text_audit::Empty(visible)) return;
  const COLORREF colour = dc.a.textColor;
  const RECT cell = text_audit::Intersect(RECT{x, y, x + std::max(ink.width, 1), y + f.Height()}, drawable);
  // The colour beneath: the text's own box, else what the target holds in
  // the part of the cell the DC paints (a row half below a grid's clip
  // shows over the grid's fill, not over the surface below it). A text the
  // clip hides wholly is not seen at all.
  COLORREF background = dc.a.bkColor;
  bool seen = text_audit::ShowsThroughClip(dc, visible);
  if (seen && !opaque) seen = !text_audit::Empty(cell) && text_audit::CommonColour(dc, cell, &background);
  if (seen && ContrastRatio(colour, background) < 3.0)
    text_audit::Report("faint", ink, colour, background, visible);
  // Cut at the left, the right or the top; a text cut only at the bottom is
  // the last row of a list that goes on below.
  const int inkW = ink.box.right - ink.box.left, inkH = ink.box.bottom - ink.box.top;
  const int visW = visible.right - visible.left, visH = visible.bottom - visible.top;
  const bool partly = visible.left > ink.box.left || visible.right < ink.box.right || visible.top > ink.box.top;
  if (partly && 2 * visW >= inkW && 2 * visH >= inkH) text_audit::Report("cut", ink, colour, background, visible);
}
