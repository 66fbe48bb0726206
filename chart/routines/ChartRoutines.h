// Free routines every chart shares: the value-axis step and decimals rules,
// the hit test of a drawn segment, the bisection searches from a bar time to
// an index, antialiased one-pixel lines on a context and on a 24-bit
// bitmap, and the optional drawing library's stand-ins (none is ever
// loaded: text is smooth through the platform's own rendering).
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class EDibBitmap;

// Index meaning "no bar": larger than any count.
inline constexpr uint32_t kNoBar = 0xFFFFFFFFu;

// Step and decimals of value labels over a range. A range that is not
// finite or not above 0, or so small that its step underflows, gives step 1
// and 0 decimals.
void ComputeAxisStep(double range, double *step, int *decimals);
// Decimals a value needs (1-5), or minus its trailing zeros (0 to -8) for a
// whole number; 0 below 1e-7.
int CountDecimals(double value);
// Whether the point lies within 3 pixels of the segment from a to b.
bool IsPointOnSegment(POINT point, POINT a, POINT b);
// Index of the 48-byte bar record (time key in its first 32-bit word)
// whose time equals key, else kNoBar; records ascend by time.
uint32_t FindBarByTime(const void *records, uint32_t count, uint32_t key);
// The same on a plain ascending array of times.
uint32_t FindAxisPosition(const uint32_t *times, uint32_t count, uint32_t key);

// Antialiased one-pixel lines: on a context through its pixels, and into the
// bitmap's pixel memory.
void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
void DrawAntialiasedLineDib(EDibBitmap *bitmap, int x0, int y0, int x1, int y1, COLORREF colour);

// The optional drawing library: never present, so the antialiased text is
// the plain text output and the converter reports failure.
bool HasAntialiasLibrary();
void LoadAntialiasLibrary();
BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length);
bool ConvertBitmapWithLibrary(void *source, void *target);
