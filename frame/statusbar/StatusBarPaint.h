// The status bar's own drawing: the figures of an index entry, the news
// line, the clock, the connection indicator and the page-name box, each
// painted over the panel's background slice, and the small rules the
// panels' mouse handlers share (which entry a click falls on, which news
// item lies under the mouse).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

struct NewsTickerItem;

// The skin's status colours.
struct StatusColors {
  COLORREF separator = 0;  // StatusCol
  COLORREF text = 0;       // StatusText
  COLORREF rising = 0;     // StatusTextRed
  COLORREF falling = 0;    // StatusTextGreen
  COLORREF figure = 0;     // StatusTextYellow
};

// What one index entry shows. Without a name record nothing is drawn;
// without a market store only the name.
struct StatusIndexFigures {
  bool named = false;
  bool quoted = false;
  std::string name;
  double last = 0;     // in price units
  double change = 0;   // last - reference in price units, 0 when either is 0
  int trend = 0;       // 0 level, 1 rising, -1 falling
  double figure = 0;   // volume, open interest or amount
};

// The figure with its unit: 万亿 from 1e12, 亿 from 1e8, 万 from 10000 (two
// decimals each), else a whole number; a negative figure takes the unit of
// its absolute value.
std::string FormatStatusFigure(double value);

// Index entries are 228 pixels apart.
constexpr int kStatusEntryPitch = 228;

// The entry (0-2) a double-click at client x of the index panel opens.
int StatusEntryAt(int x);

// The news item under client x of the news line (offset and panel width
// as the line is drawn), or null. An item reaches 15 pixels to each side.
const NewsTickerItem *NewsItemAt(const NewsTickerItem *first, int32_t offset, int x, int panelWidth);

// The painters, each into a device context that already holds the panel's
// background; `height` is the panel's.
void DrawStatusIndex(HDC dc, int entry, int height, const StatusIndexFigures &figures, const StatusColors &colors);
// The items from x = width - offset, each followed by 30 pixels of space,
// until the panel's right edge.
void DrawNewsLine(HDC dc, const NewsTickerItem *first, int32_t offset, int width, int height, COLORREF color);
void DrawStatusClock(HDC dc, int height, int hour, int minute, COLORREF color);
// The clock panel's width: 36, or wider where the face standing in for its
// font draws "hh:mm" wider than that (the text starts at x 1 and keeps one
// pixel free at the end).
int StatusClockWidth();
// The title letter by letter (the letter |tag| - 1 in the rising colour),
// then the antenna with the state mark of the tag: a cross (0), two red
// bars (< 0, congested) or four bars (> 0).
void DrawConnectionIndicator(HDC dc, int height, const std::string &title, intptr_t tag, const StatusColors &colors);
// Where the antenna's drawing starts: x = 11 + the title's width + 10 and
// y = the letters' top, in the indicator's font.
POINT ConnectionGlyphOrigin(HDC dc, int height, const std::string &title);
void DrawPageName(HDC dc, int width, int height, const char *caption, COLORREF background, COLORREF color);

// The off-screen picture the panels are painted into before they are
// copied to the screen: one memory context kept between paints, grown when
// a panel needs more room.
class StatusPaintBuffer {
 public:
  StatusPaintBuffer() = default;
  ~StatusPaintBuffer();
  StatusPaintBuffer(const StatusPaintBuffer &) = delete;
  StatusPaintBuffer &operator=(const StatusPaintBuffer &) = delete;

  // A memory context of at least width x height compatible with `screen`;
  // null when none can be made.
  HDC Prepare(HDC screen, int width, int height);

 private:
  void Release();
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
