// What the painters of an indicator pane share: the scheme's colours, and a
// pen or the pane's text font and colour selected into a context for a
// scope.
#pragma once

#include <vector>

#include "core/env/ColorFont.h"
#include "platform/gdi/GdiTypes.h"

// Scheme colour COLORnn.
inline COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// While one lives, the solid pens of PenScope and the solid brushes of the
// statement painters on this thread are made once for each width and
// colour and deleted with the scope, not made and deleted around each
// line or box: a pane's painters draw bar after bar with the same few.
// Scopes may nest; the innermost keeps the tools.
class ToolCache {
 public:
  ToolCache();
  ~ToolCache();
  ToolCache(const ToolCache &) = delete;
  ToolCache &operator=(const ToolCache &) = delete;
  // The innermost scope of this thread, if any.
  static ToolCache *Current();
  // The pen or brush of that width and colour, made at its first use; null
  // when the scope holds as many as it keeps (the caller then makes its
  // own).
  HPEN Pen(int width, COLORREF colour);
  HBRUSH Brush(COLORREF colour);

 private:
  struct Entry {
    bool brush;
    int width;
    COLORREF colour;
    HGDIOBJ object;
  };
  HGDIOBJ Find(bool brush, int width, COLORREF colour) const;
  bool Full() const;

  std::vector<Entry> tools_;
  ToolCache *outer_;
};

// A solid pen selected into a context while the object lives, then deleted
// (or left to the ToolCache that made it).
class PenScope {
 public:
  PenScope(HDC dc, int width, COLORREF colour);
  ~PenScope();
  PenScope(const PenScope &) = delete;
  PenScope &operator=(const PenScope &) = delete;

 private:
  // The cache's pen, when a cache lives and keeps it; else one made here.
  static HPEN PenOf(int width, COLORREF colour, bool *owned);

  HDC dc_;
  bool owned_ = false;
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
