// The page bar's painting: the bar's vertical gradient, the page buttons
// (a wide button is a gradient when hot; a tall button is a tab outline
// with a slanted foot), their captions, the drop-down triangles of the
// "我的页面" button, and captions written one character per line.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/WinDef.h"

struct PageBarColors {
  COLORREF barTop = 0xFFFFFF;
  COLORREF barBottom = 0xFFFFFF;
  COLORREF selectedTop = 0xFFFFFF;
  COLORREF selectedBottom = 0xFFFFFF;
  COLORREF normalTop = 0xFFFFFF;
  COLORREF text = 0;
  COLORREF hotText = 0;
  COLORREF border = 0;
};

struct PageButtonLook {
  RECT rect{};              // in the painted context's coordinates
  bool tall = false;        // captions run one character per line
  bool hot = false;         // down, or the mouse is inside
  bool dropDown = false;    // the "我的页面" button with its triangle
  std::string caption;      // code page text
};

// Captions show at most this many bytes.
inline constexpr int kPageCaptionLimit = 62;

// The bar's and the buttons' gradients: toolbarpaint::PaintGradient.

// One button on the bar's background (the bar's gradient is already there).
void DrawPageButtonLook(HDC dc, const PageButtonLook &look, const PageBarColors &colors);

// Where DrawWrappedText puts each character: its byte offset in the text,
// its length in bytes and its top-left corner. Characters go left to right
// from the rectangle's top-left; one that would pass the right edge starts
// a new line one character-height lower (unless the line is empty); a new
// line that would pass the bottom ends the text. At most 64 characters.
struct WrappedChar {
  int offset;
  int length;
  POINT at;
};
std::vector<WrappedChar> WrapCharacters(const char *text, int length, const RECT &rect,
                                        const std::vector<int> &widths, int lineHeight);
// Draws the characters where WrapCharacters puts them, in the context's
// font and text colour.
void DrawWrappedText(HDC dc, const char *text, int length, const RECT &rect);

// The pixels of the triangles: rows of 7, 5, 3 and 1 centred on x with the
// apex on apexY; columns of 7, 5, 3 and 1 from x with their middles on y.
void DrawDownTriangle(HDC dc, int centreX, int apexY, COLORREF colour);
void DrawRightTriangle(HDC dc, int left, int middleY, COLORREF colour);
