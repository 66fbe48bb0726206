// Formatted text in a rectangle: line breaks, word wrapping, alignment,
// prefix underlines, ellipses and tabs.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdi/Text.h"
#include "platform/gdi/TextRender.h"

namespace {

struct Item {
  uint32_t cp = 0;
  bool wide = false;  // a double-byte character: a line may break before and after it
  bool underline = false;
};

using Line = std::vector<Item>;

bool IsSpace(const Item &it) { return it.cp == ' '; }

class Layout {
 public:
  Layout(RealizedFont &f, int extra, bool expandTabs, int tabWidth)
      : f_(f), extra_(extra), expandTabs_(expandTabs), tabWidth_(tabWidth) {}

  // The advance of an item that starts at x in its line.
  int Advance(const Item &it, int x) const {
    if (it.cp == '\t' && expandTabs_ && tabWidth_ > 0) return tabWidth_ * (x / tabWidth_ + 1) - x;
    return CharAdvance(f_, it.cp, extra_);
  }
  int Width(const Line &line) const {
    int x = 0;
    for (const Item &it : line) x += Advance(it, x);
    return x;
  }
  // Into `out`, whose room is kept for the next line.
  void Place(const Line &line, std::vector<PlacedChar> &out) const {
    out.clear();
    out.reserve(line.size());
    int x = 0;
    for (const Item &it : line) {
      PlacedChar p;
      p.cp = it.cp;
      p.advance = Advance(it, x);
      p.ink = !(it.cp == '\t' && expandTabs_);
      p.underline = it.underline;
      out.push_back(p);
      x += p.advance;
    }
  }

  // Breaks a paragraph into lines no wider than maxWidth where it can.
  void Wrap(const Line &p, int maxWidth, std::vector<Line> *lines) const {
    const size_t n = p.size();
    size_t start = 0;
    do {
      int x = 0;
      size_t brk = 0;  // 0: no break found yet (a break is never at `start`)
      bool over = false;
      size_t end = n;
      for (size_t i = start; i < n; ++i) {
        if (i > start && CanBreakBefore(p, i)) {
          if (over) {
            end = i;
            break;
          }
          brk = i;
        }
        const int adv = Advance(p[i], x);
        if (i > start && !IsSpace(p[i]) && x + adv > maxWidth) {
          if (brk > start) {
            end = brk;
            break;
          }
          over = true;  // a word wider than the rectangle stays whole
        }
        x += adv;
      }
      Line line(p.begin() + static_cast<ptrdiff_t>(start), p.begin() + static_cast<ptrdiff_t>(end));
      if (end < n)
        while (!line.empty() && IsSpace(line.back())) line.pop_back();
      lines->push_back(std::move(line));
      start = end;
      if (end < n)
        while (start < n && IsSpace(p[start])) ++start;
    } while (start < n);
  }

  // Cuts the end of a line for "..." so that it fits maxWidth.
  void Ellipsis(Line *line, int maxWidth) const {
    if (Width(*line) <= maxWidth) return;
    Item dot;
    dot.cp = '.';
    const int dots = 3 * Advance(dot, 0);
    Line kept;
    int x = 0;
    for (const Item &it : *line) {
      const int adv = Advance(it, x);
      if (x + adv + dots > maxWidth) break;
      kept.push_back(it);
      x += adv;
    }
    for (int k = 0; k < 3; ++k) kept.push_back(dot);
    line->swap(kept);
  }

 private:
  static bool CanBreakBefore(const Line &p, size_t i) {
    if (IsSpace(p[i - 1]) && !IsSpace(p[i])) return true;
    if (IsSpace(p[i])) return false;
    return p[i].wide || p[i - 1].wide;
  }

  RealizedFont &f_;
  int extra_;
  bool expandTabs_;
  int tabWidth_;
};

}  // namespace

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = FindDc(hdc);
  if (!dc || !lprc || (!lpchText && cchText != 0)) return 0;
  const size_t length = cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText);
  int tabCount = 8;
  if (format & DT_TABSTOP) {
    // Bits 8-15 hold the tab stop instead of their flags.
    tabCount = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
    if (tabCount == 0) tabCount = 8;
  }
  const bool single = (format & DT_SINGLELINE) != 0;

  TextLock lock;
  RealizedFont &f = FontOf(*dc);
  TextScratch &scratch = LockedScratch(lock);
  std::vector<GbkChar> &chars = scratch.chars;
  DecodeGbk(lpchText, length, chars);

  // Prefix characters: '&' underlines what follows, "&&" is one '&'.
  Line items;
  items.reserve(chars.size());
  const bool prefix = !(format & DT_NOPREFIX);
  for (size_t i = 0; i < chars.size(); ++i) {
    Item it;
    if (prefix && chars[i].cp == '&' && chars[i].bytes == 1) {
      if (++i == chars.size()) break;  // a last lone '&' shows nothing
      it.underline = !(chars[i].cp == '&' && chars[i].bytes == 1) && !(format & DT_HIDEPREFIX);
    }
    it.cp = chars[i].cp;
    it.wide = chars[i].bytes == 2;
    items.push_back(it);
  }

  // Paragraphs at CR, LF and CR LF.
  std::vector<Line> paragraphs;
  if (single) {
    paragraphs.push_back(std::move(items));
  } else {
    Line current;
    for (size_t i = 0; i < items.size(); ++i) {
      const uint32_t cp = items[i].cp;
      if (cp == '\r' || cp == '\n') {
        if (cp == '\r' && i + 1 < items.size() && items[i + 1].cp == '\n') ++i;
        paragraphs.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(items[i]);
      }
    }
    paragraphs.push_back(std::move(current));
  }

  const Layout layout(f, dc->a.textCharacterExtra, (format & DT_EXPANDTABS) != 0,
                      tabCount * f.aveCharWidth);
  const int maxWidth = lprc->right - lprc->left;
  std::vector<Line> lines;
  for (Line &p : paragraphs) {
    if ((format & DT_WORDBREAK) && !single)
      layout.Wrap(p, maxWidth, &lines);
    else
      lines.push_back(std::move(p));
  }
  // Only the end of the text gets the ellipsis; other lines are clipped.
  if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
      !(format & DT_CALCRECT) && !lines.empty())
    layout.Ellipsis(&lines.back(), maxWidth);

  const int lineHeight = f.Height() + ((format & DT_EXTERNALLEADING) ? f.externalLeading : 0);
  const int total = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line &line : lines) widest = std::max(widest, layout.Width(line));
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + total;
    return total;
  }

  int top = lprc->top;
  if (single && (format & DT_VCENTER))
    top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    top = lprc->bottom - lineHeight;

  const int ox = dc->OffsetX(), oy = dc->OffsetY();
  const RECT clip{lprc->left + ox, lprc->top + oy, lprc->right + ox, lprc->bottom + oy};
  const bool clipped = !(format & DT_NOCLIP);
  const bool opaque = dc->a.bkMode == OPAQUE;
  int y = top;
  for (const Line &line : lines) {
    // The line's width is the sum of its placed advances (Width's own sum).
    std::vector<PlacedChar> &placed = scratch.placed;
    layout.Place(line, placed);
    int width = 0;
    for (const PlacedChar &c : placed) width += c.advance;
    int x = lprc->left;
    if (format & DT_CENTER)
      x = lprc->left + (maxWidth - width) / 2;
    else if (format & DT_RIGHT)
      x = lprc->right - width;
    if (!placed.empty())
      PaintChars(*dc, f, placed, x + ox, y + oy, clipped ? &clip : nullptr, opaque);
    y += lineHeight;
  }
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top + lineHeight - lprc->top;
  return total;
}
