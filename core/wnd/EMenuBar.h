// The owner-drawn bar at the top of the borderless main window, in place of
// the standard menu bar and title bar: the top-level items of the main
// window's menu drawn over the skin's bitmaps, each opening its submenu as a
// popup menu; a caption text; minimise, maximise or restore and close
// buttons; two hot zones that open the trade panel and the online-support
// client; and dragging the main window by the bar.
//
// The bar is a child of a panel of the main window: the main window is the
// bar's parent's parent. Its skin fields are filled by LoadMenuBarSkin
// (MenuBarSkin.h). GUI thread only.
#pragma once

#include "core/base/WindowMessages.h"
#include "core/containers/EArray.h"
#include "core/wnd/EWnd.h"

class TMainMenu;
class TMenuItem;


// The bar's six skin bitmaps.
enum EMenuBarBitmap {
  mbbLeftTop,
  mbbRightTop,
  mbbMinimize,
  mbbMaximize,
  mbbRestore,
  mbbClose,
  mbbCount
};

// The bar's five skin colours.
struct EMenuBarColors {
  COLORREF menuText;
  COLORREF highlightText;
  COLORREF hotBackground;
  COLORREF ctrlBorder;
  COLORREF captionText;
};

class EMenuBar : public EWnd {
 public:
  // An empty bar over `menu` (not owned): no bitmaps, no hot item, no item
  // rectangles. Reads the skin selection (SkinLayout, SkinIndex).
  explicit EMenuBar(TMainMenu *menu);
  // Deletes the skin bitmaps and the back buffer.
  ~EMenuBar() override;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Rebuilds the item rectangles from the menu's visible top-level items
  // with a caption, after the menu or the skin changed.
  void RecalcItems();
  // Fits the rectangles to a new client size.
  void UpdateLayout(int width, int height);
  // Keeps at most 63 characters; repaints when the window exists.
  void SetCaptionText(const char *text);
  // The index of the item rectangle (among the visible ones) holding the
  // point, -1 for none; left and top edges inclusive.
  int HitTest(int x, int y) const;
  // The same hit as the index of the top-level menu item (invisible items
  // counted), -1 for none.
  int MenuIndexAt(int x, int y) const;
  // A copy of an item rectangle; empty for an index out of range.
  RECT GetItemRect(int index) const;
  // Draws the whole bar into `dc`.
  void Paint(HDC dc);

  // Skin fields. The bar owns its bitmaps: a bitmap replaced here is
  // deleted.
  void SetSkinBitmap(EMenuBarBitmap which, HBITMAP bitmap);
  HBITMAP GetSkinBitmap(EMenuBarBitmap which) const;
  void SetColors(const EMenuBarColors &colors);
  EMenuBarColors GetColors() const;
  // Face names are cut to 31 characters.
  void SetMenuFont(const char *face, int size);
  void SetCaptionFont(const char *face, int size, int style);
  // Forgets the sizes of the last paint and of the back buffer, so that the
  // next paint rebuilds the background (after a new skin).
  void ResetPaintSizes();

  int GetHotItem() const { return m_hotItem; }
  int GetVisibleCount() const { return m_visibleCount; }
  int GetItemCount() const { return m_itemRects.GetCount(); }
  const char *GetCaptionText() const { return m_captionText; }
  const char *GetMenuFontName() const { return m_menuFontName; }
  int GetMenuFontSize() const { return m_menuFontSize; }
  const char *GetCaptionFontName() const { return m_captionFontName; }
  int GetCaptionFontSize() const { return m_captionFontSize; }
  int GetCaptionFontStyle() const { return m_captionFontStyle; }

 private:
  // The main window: the bar's parent's parent; null when there is none.
  HWND MainWindow() const;
  bool MainWindowMaximized() const;
  TMenuItem *TopItems() const;
  int CountVisible(int width) const;
  void InvalidateItem(int index);
  void BuildBackground(HDC dc);
  void DrawButtons(HDC dc);
  // Draws the items; returns where the caption's free space starts: the
  // right edge of the last item drawn.
  int DrawItems(HDC dc);
  void DrawCaption(HDC dc, int freeLeft);
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnLButtonDown(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OpenItemMenu(int rectIndex, int menuIndex);
  void PostSysCommand(WPARAM command);

  // Left top, right top, minimise, maximise, restore, close.
  HBITMAP m_bitmaps[mbbCount];
  COLORREF m_menuTextColor;
  COLORREF m_highlightTextColor;
  COLORREF m_hotBackgroundColor;
  COLORREF m_ctrlBorderColor;
  COLORREF m_captionTextColor;
  char m_captionText[64];
  char m_menuFontName[32];
  int m_menuFontSize;
  char m_captionFontName[32];
  int m_captionFontSize;
  int m_captionFontStyle;  // bit 0 bold, bit 1 italic
  bool m_tracking;
  int m_dragStartX;
  int m_dragStartY;
  int m_hotItem;
  int m_visibleCount;
  HBITMAP m_backBuffer;
  int m_paintWidth;
  int m_paintHeight;
  int m_bufferWidth;
  int m_bufferHeight;
  TMainMenu *m_menu;
  EArray<RECT> m_itemRects;
};
