// What the painters of an indicator pane share: the scheme's colours, and a
// pen or the pane's text font and colour selected into a context for a
// scope.
#pragma once

#include "core/env/ColorFont.h"
#include "platform/gdi/GdiTypes.h"

// Scheme colour COLORnn.
inline COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// A solid pen selected into a context while the object lives, then deleted.
class PenScope {
 public:
  PenScope(HDC dc, int width, COLORREF colour);
  ~PenScope();
  PenScope(const PenScope &) = delete;
  PenScope &operator=(const PenScope &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_;
};

// The pane's texts, FONT06 in COLOR13, selected while the object lives; a
// font that cannot be made leaves the context's own.
class PaneTextScope {
 public:
  explicit PaneTextScope(HDC dc);
  ~PaneTextScope();
  PaneTextScope(const PaneTextScope &) = delete;
  PaneTextScope &operator=(const PaneTextScope &) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previousFont_;
  COLORREF previousColour_;
};
