// A plain child window that shows one or more lines of text on a light
// yellow background at a point of its parent: the hover texts of the charts
// and the main window. It never keeps the focus, and a pointer moving over
// it hides it. GUI thread only.
#pragma once

#include "core/wnd/EWnd.h"

class EToolTip : public EWnd {
 public:
  // Creates the 12-pixel font and a hidden, zero-sized child of `parent`.
  explicit EToolTip(HWND parent);
  // Deletes the font; the window goes with the EWnd destructor.
  ~EToolTip() override;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Shows `text` at `point` (the parent's client coordinates), moving the
  // tooltip under `newParent` first when one is given and differs. An empty
  // or missing text hides the tooltip. True.
  bool ShowAt(POINT point, const char *text, HWND newParent = nullptr);
  void Hide();
  // Keeps at most 1,023 characters of the text and returns the window size
  // it needs: the text's extent (lines joined by CR LF measured one by one)
  // plus 5 each way.
  SIZE MeasureText(const char *text);
  void Paint(HDC dc);

  const char *GetText() const { return m_text; }
  bool IsMultiLine() const { return m_multiLine; }
  int GetLineHeight() const { return m_lineHeight; }

 private:
  // The extent of `length` bytes of text in the tooltip's font
  // (EWnd::MeasureText in the window's own context).
  SIZE Extent(const char *text, int length);

  HFONT m_font;
  bool m_multiLine;
  int m_lineHeight;
  char m_text[1024];
};
