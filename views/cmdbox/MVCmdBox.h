// The pane command strip: a row of small line-drawn buttons in the top
// right corner of a pane view, in the pane's colours. A click activates the
// pane, then posts a pane command to the page or a message to the view.
//
// The strip keeps its picture in a bitmap and only copies it on paint; it
// draws the picture again when the hot button, a button id or the colours
// change. GUI thread only.
#pragma once

#include <cstdint>

#include "core/wnd/EWnd.h"
#include "views/cmdbox/CmdBoxGlyphs.h"
#include "views/cmdbox/CmdBoxPane.h"

class TMVCmdBox : public EWnd {
 public:
  static constexpr int kMaxButtons = 8;
  static constexpr COLORREF kHotColor = 0x3F96FF;
  static constexpr COLORREF kDarkBackGlyph = 0xFFBF7F;
  static constexpr COLORREF kLightBackGlyph = 0x875F0B;

  // A strip of the given button ids (at most 8; -1 an empty slot) made as
  // a child of the view's window, placed 3 pixels in from its top right
  // corner.
  TMVCmdBox(CmdBoxPane *parentView, const int32_t *ids, int count);
  // Deletes the bitmap, then the window.
  ~TMVCmdBox() override;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Background from the colour scheme's first colour, glyphs in the colour
  // that stands out on it. Does not repaint.
  void UpdateColors();
  // Draws the bitmap again and invalidates the window.
  void Redraw();
  // Moves the strip to (x, y) of the view's client area with its own size,
  // shows it above its siblings without activating it.
  void MoveTo(int x, int y);
  // Draws every button into the bitmap.
  void Render();
  // The action of the button at index (a screen point for the period menu).
  void Click(int index, POINT screenPoint);

  // A button id; changing one (zoom and restore swap) is followed by Redraw.
  int32_t Button(int index) const;
  void SetButton(int index, int32_t id);
  int ButtonCount() const { return ButtonCount_; }
  int HotButton() const { return HotButton_; }
  // The strip's full width: the sum of the cell steps. The window and the
  // bitmap are one pixel narrower.
  int StripWidth() const { return Bounds_.right; }
  HBITMAP Bitmap() const { return Bitmap_; }
  COLORREF BackColor() const { return BackColor_; }
  COLORREF GlyphColor() const { return GlyphColor_; }

 private:
  // The index of the first button whose right edge (steps summed) lies
  // beyond x; -1 beyond the last.
  int ButtonAt(int x) const;
  // The left edge of the button at index.
  int ButtonLeft(int index) const;
  void OnPaint();
  void OnMouseMove(int x);
  void OnLeftButton(int x);
  void OnMouseLeave();
  void PostToPage(UINT message) const;

  CmdBoxPane *ParentView_;
  int32_t HotButton_ = -1;
  int32_t Buttons_[kMaxButtons];
  int32_t ButtonCount_ = 0;
  RECT Bounds_{0, 0, 0, kCmdCellHeight};
  uint8_t Tracking_ = 0;
  HBITMAP Bitmap_ = nullptr;
  COLORREF BackColor_ = 0;
  COLORREF GlyphColor_ = 0;
  COLORREF HotColor_ = kHotColor;
};
