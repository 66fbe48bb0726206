// The skin of the main window and the layout of its tool bar: the skin
// folder's bitmaps and skin.ini keys, the two arrangements of tool bar and
// page bar, and the status bar's cached background.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/wnd/EMenuBar.h"
#include "core/wnd/MenuBarSkin.h"
#include "frame/main/Mainform.h"
#include "frame/main/StatusPanel.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "quotetable/TabColors/ReportTabColors.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_skin {

// Builds the path by appending the name to SkinFolder() as it stands, with nothing added between
// them. LoadImageA returns null when the file is missing or unreadable, and callers treat a null
// bitmap as absent.
HBITMAP LoadBitmapFile(const char *name) {
  const std::string path = SkinFolder() + name;
  return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// A null handle, or one that GetObjectA cannot describe, gives 0 by 0. Callers use that size to
// skip or collapse the image instead of checking for null again.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// A colour key of section Color.
struct ColorKey {
  // A pointer to a member lets a single loop over the table fill each named field of the frame
  // from its key, with def used when the key is missing.
  COLORREF TMFrame::*member;
  const char *key;
  COLORREF def;
};

using F = TMFrame;

// The quote tables' block tabs (process-wide, every table paints with them).
struct TabColorKey {
  COLORREF ReportTabColors::*member;
  const char *key;
  COLORREF def;
};

using Q = ReportTabColors;

// These colours go into QuoteTabColors, not into the frame, so reading them once changes the tabs
// of every quote table.
const TabColorKey kQuoteTabColors[] = {
    {&Q::TabSet, "TabSet", 0},
    {&Q::TabSetLight, "TabSetLight", 16777215},
    {&Q::TabSetCaption, "TabSetCaption", 16777215},
    {&Q::TabSetCol, "TabSetCol", 16777215},
    {&Q::TabSetHot, "TabSetHot", 16777215},
    {&Q::TabSetHotLight, "TabSetHotLight", 0},
    {&Q::TabSetHotCaption, "TabSetHotCaption", 0},
};

const ColorKey kTabColors[] = {
    {&F::MenuDark, "MenuDark", 8937485},
    {&F::MenuLight, "MenuLight", 13680799},
};

// The main window's colours, in the order of the skin's table.
const ColorKey kWindowColors[] = {
    {&F::HotBackground, "HotBackground", 13041111},
    {&F::CtrlBorder, "CtrlBorder", 0},
    {&F::ToolBarTop, "ToolBarTop", 16777215},
    {&F::ToolBarBottom, "ToolBarBottom", 16777215},
    {&F::ToolBarMask, "ToolBarMask", 16777215},
    {&F::PageBarTop, "PageBarTop", 16777215},
    {&F::PageBarBottom, "PageBarBottom", 16777215},
    {&F::PageBarSelectedTop, "PageBarSelectedTop", 16777215},
    {&F::PageBarSelectedBottom, "PageBarSelectedBottom", 16777215},
    {&F::PageBarNormalTop, "PageBarNormalTop", 16777215},
    {&F::PageBarNormalBottom, "PageBarNormalBottom", 16777215},
    {&F::PageBarText, "PageBarText", 0},
    {&F::PageBarHotText, "PageBarHotText", 0},
    {&F::StatusCol, "StatusCol", 0},
    {&F::StatusText, "StatusText", 0},
    {&F::StatusTextRed, "StatusTextRed", 0},
    {&F::StatusTextGreen, "StatusTextGreen", 0},
    {&F::StatusTextYellow, "StatusTextYellow", 0},
    {&F::Splitter, "Splitter", 16777215},
    {&F::WindowBorderOuter, "WindowBorderOuter", 0},
    {&F::WindowBorderMiddle, "WindowBorderMiddle", 16777215},
    {&F::WindowBorderInner, "WindowBorderInner", 16777215},
};

// Reads an integer from section UI of the given ini. GetPrivateProfileIntA returns def when the
// key or the file is missing. Several callers pass 0 as def and treat 0 as "keep the current
// size".
int ReadUi(const std::string &ini, const char *key, int def) {
  return static_cast<int>(GetPrivateProfileIntA("UI", key, def, ini.c_str()));
}

// The pixels of a 32-bit top-down bitmap: 0x00RRGGBB each.
struct Pixels {
  uint32_t *bits;
  int width;
  int height;
  // The index is computed in size_t so that a large bitmap cannot overflow int. Nothing is
  // bounds-checked here, so the callers clamp x and y first.
  uint32_t &at(int x, int y) const { return bits[static_cast<size_t>(y) * width + x]; }
};

// Each channel of l minus the truncated part t of its way to r.
uint32_t Blend(uint32_t l, uint32_t r, double t) {
  uint32_t out = 0;
  // Only the three low bytes (shifts 0, 8 and 16) are blended, so the top byte of the result is
  // always 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((l >> shift) & 0xFF);
    const int b = static_cast<int>((r >> shift) & 0xFF);
    // The cast truncates toward zero. For example, a = 200, b = 100 and t = 0.5 give 200 - 50 =
    // 150. With t = 1 the result is exactly b, and with t = 0 it is a.
    const int c = a - static_cast<int>((a - b) * t);
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

// Rows 0 .. rows-1 between column x0 (left image's last) and x1 (right
// image's first) shade from one to the other.
void FillGap(const Pixels &p, int x0, int x1, int rows) {
  // Nothing is shaded when the left image is missing (x0 = -1), when the right image is missing
  // (x1 = width), or when the two images touch and leave no column between them.
  if (x0 < 0 || x1 >= p.width || x1 - x0 < 2) return;
  // With span = x1 - x0 - 2, the first gap column x0+1 gets t = 0 and the last one, x1-1, gets t =
  // 1. For x0 = 9 and x1 = 20, columns 10 to 19 run from t = 0 to t = 9/9. A single-column gap has
  // span 0 and takes the left colour.
  const int span = x1 - x0 - 2;
  for (int y = 0; y < rows; ++y) {
    const uint32_t l = p.at(x0, y);
    const uint32_t r = p.at(x1, y);
    for (int x = x0 + 1; x < x1; ++x) {
      const double t = span > 0 ? static_cast<double>(x - x0 - 1) / span : 0.0;
      p.at(x, y) = Blend(l, r, t);
    }
  }
}

// Rows from `from` down take the colours of row from-1, columns [x0, x1).
void ExtendDown(const Pixels &p, int from, int x0, int x1) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, p.width);
  // A start row of 0 has no row above it to copy. When from equals the height the loop below does
  // not run, so an image as tall as the bar leaves nothing to extend.
  if (from <= 0 || x0 >= x1) return;
  for (int y = from; y < p.height; ++y) {
    for (int x = x0; x < x1; ++x) p.at(x, y) = p.at(x, from - 1);
  }
}

}  // namespace mainform_skin

// The same buttons wrap or stop wrapping together, so the tool bar turns into a column or a row.
void TMFrame::ApplyToolBarLayout() {
  TToolButton *wrapping[] = {ToolButton1, ToolButton2, ToolButton3,  ToolButton4,  ToolButton5,
                             ToolButton14, ToolButton9, ToolButton6,  ToolButton7,  ToolButton15,
                             ToolButton23, LineBtn,     ToolButton19, ToolButton18, ToolButton17};
  // Layout 0 puts the tool bar on the left with the page bar across the top. Layout 1 puts the
  // tool bar on top with a narrow page bar on the left and tall buttons. Any other value changes
  // no layout and only refreshes the menu bar and the view tools.
  if (SkinLayout == 0) {
    for (TToolButton *button : wrapping) button->Wrap = true;
    ToolButton2->Visible = true;
    ToolButton3->Visible = true;
    ToolBar1->Align = alLeft;
    // The panel is unaligned while its height is set, and then docked at the top again.
    PagePanel->Align = alNone;
    PagePanel->Height = 26;
    PagePanel->Align = alTop;
    PageOther->Wrap = false;
    for (TToolButton *button : PageButtons) button->Wrap = false;
    PageBar->ButtonWidth = 80;
    PageBar->ButtonHeight = 26;
    // The panel left of the page bar takes the tool bar's width, so the page buttons start where
    // the tool bar's column ends.
    PageLeftPanel->Width = ToolBar1->Width;
    PageLeftPanel->Align = alLeft;
    PageBar->Align = alClient;
  } else if (SkinLayout == 1) {
    for (TToolButton *button : wrapping) button->Wrap = false;
    ToolButton2->Visible = false;
    ToolButton3->Visible = false;
    ToolBar1->Align = alTop;
    PageLeftPanel->Align = alNone;
    PagePanel->Width = 26;
    PagePanel->Align = alLeft;
    // The left panel is unaligned in this layout, so its position is set by hand to just right of
    // the narrow page panel.
    PageLeftPanel->Left = PagePanel->Width;
    PageOther->Wrap = true;
    for (TToolButton *button : PageButtons) button->Wrap = true;
    PageBar->ButtonWidth = 26;
    PageBar->ButtonHeight = 82;
    PageBar->Align = alClient;
  }
  // This runs after either layout, since the menu bar's items depend on the new arrangement.
  MenuBar->RecalcItems();
  // The view and period tools show only when the active pane is a trend, K-line, quote table or
  // option board view. With no page or no active pane they are hidden.
  bool chartOrTable = false;
  if (CurrentPage != nullptr && CurrentPage->ActivePane != nullptr) {
    const uint16_t kind = CurrentPage->ActivePane->Attr.Kind;
    chartOrTable = kind == kViewTrend || kind == kViewKLine || kind == kViewQuoteTable || kind == kViewOptionBoard;
  }
  ShowViewTools(chartOrTable, MainFrameServices::kViewAndPeriodTools);
}

void TMFrame::LoadSkin() {
  using namespace mainform_skin;
  // The menu bar's skin is loaded first. Its colours are kept in menuColors and applied after the
  // ini colours are read.
  const SkinMenuColors menuColors = LoadMenuBarSkin(*MenuBar);
  // The old tool bar bitmap is deleted before the new one is loaded, so a reload does not keep two
  // GDI bitmaps.
  if (ToolBarImage != nullptr) DeleteObject(HGDI(ToolBarImage));
  ToolBarImage = LoadBitmapFile("toolbar.bmp");
  const std::string ini = SkinFolder() + "skin.ini";
  // The menu strip's height follows the height of the menu bar's left-top bitmap; it is 0 when
  // that bitmap is missing.
  Panel9->Height = BitmapSize(MenuBar->GetSkinBitmap(mbbLeftTop)).cy;
  for (const TabColorKey &c : kQuoteTabColors)
    QuoteTabColors.*c.member =
        static_cast<COLORREF>(GetPrivateProfileIntA("Color", c.key, static_cast<INT>(c.def), ini.c_str()));
  for (const ColorKey &c : kTabColors)
    this->*c.member = static_cast<COLORREF>(GetPrivateProfileIntA("Color", c.key, static_cast<INT>(c.def), ini.c_str()));
  // MenuDark and MenuLight end up holding the menu bar skin's colours.
  MenuDark = menuColors.dark;
  MenuLight = menuColors.light;
  // Page border colours are set only when a page exists, and a missing key gives 0.
  if (CurrentPage != nullptr) {
    CurrentPage->ActiveSubWndBorder = static_cast<COLORREF>(GetPrivateProfileIntA("Color", "ActiveSubWndBorder", 0, ini.c_str()));
    CurrentPage->SubWndBorder = static_cast<COLORREF>(GetPrivateProfileIntA("Color", "SubWndBorder", 0, ini.c_str()));
    CurrentPage->SubWndBorderInner = static_cast<COLORREF>(GetPrivateProfileIntA("Color", "SubWndBorderInner", 0, ini.c_str()));
  }
  for (const ColorKey &c : kWindowColors)
    this->*c.member = static_cast<COLORREF>(GetPrivateProfileIntA("Color", c.key, static_cast<INT>(c.def), ini.c_str()));
  // SWP_FRAMECHANGED makes a shown window recompute and redraw its frame, so the new border
  // colours appear without moving or resizing it.
  if (Visible) {
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // This runs after kWindowColors has filled Splitter, so both splitters take the skin's value.
  Splitter1->Color = static_cast<TColor>(Splitter);
  Splitter2->Color = static_cast<TColor>(Splitter);

  // A width or height of 0, or a missing key, keeps the size the control already has.
  if (const int w = ReadUi(ini, "ToolBarWidth", 0)) {
    ToolBar1->Width = w;
    PageLeftPanel->Width = w;
  }
  if (const int h = ReadUi(ini, "ToolBarHeight", 0)) ToolBar1->Height = h;
  ToolBar1->ButtonWidth = ReadUi(ini, "ToolBarButtonWidth", 28);
  ToolBar1->ButtonHeight = ReadUi(ini, "ToolBarButtonHeight", 22);
  ToolBarImageWidth = ReadUi(ini, "ToolBarImageWidth", 16);
  ToolBarImageHeight = ReadUi(ini, "ToolBarImageHeight", 16);
  if (const int w = ReadUi(ini, "PageBarWidth", 0)) {
    PagePanel->Width = w;
    PageBar->ButtonWidth = w;
  }
  if (const int h = ReadUi(ini, "PageBarHeight", 0)) {
    PagePanel->Height = h;
    PageBar->ButtonHeight = h;
  }
  const int statusHeight = ReadUi(ini, "StatusBarHeight", 0);
  // The cached status background is always dropped, since it was built from the previous skin's
  // bitmaps.
  if (StatusBackground != nullptr) DeleteObject(HGDI(StatusBackground));
  StatusBackground = nullptr;
  // When the height changes, no rebuild happens here; PaintStatusSlice rebuilds the background the
  // next time it paints. When the height stays the same, StatusBarResize rebuilds it at once.
  if (statusHeight != 0 && statusHeight != StatusBar->Height) {
    StatusBar->Height = statusHeight;
  } else {
    StatusBarResize(StatusBar);
  }
  // Each repainted control paints with the new colours and bitmaps.
  for (TControl *control : {static_cast<TControl *>(Panel2), static_cast<TControl *>(Panel1),
                            static_cast<TControl *>(Panel5), static_cast<TControl *>(Panel6),
                            static_cast<TControl *>(ToolBar1)})
    control->Invalidate();
  if (CurrentPage != nullptr) CurrentPage->Invalidate();
  if (MenuBar->GetHandle() != nullptr) InvalidateRect(MenuBar->GetHandle(), nullptr, FALSE);
}

void TMFrame::StatusBarResize(TObject *) {
  const int width = StatusBar->Width;
  // The cached background is kept only when its width still matches the bar; a change of height
  // alone keeps it.
  if (StatusBackground != nullptr && mainform_skin::BitmapSize(StatusBackground).cx != width) {
    DeleteObject(HGDI(StatusBackground));
    StatusBackground = nullptr;
  }
  if (StatusBackground == nullptr) BuildStatusBackground(width, StatusBar->Height);
  // A bar wider than 803 gives Panel2 a fixed 686. For example, at 900 it is 686, while at 700 it
  // is 700 minus the widths of Panel6 and Panel5.
  Panel2->Width = width > 803 ? 686 : width - Panel6->Width - Panel5->Width;
}

// The two end bitmaps at the bar's ends, the rows between them shaded from
// the left one's last column to the right one's first; every pixel below
// the images takes the colour of the image's last row, so that the whole
// background is defined whatever the bar's size.
void TMFrame::BuildStatusBackground(int width, int height) {
  using namespace mainform_skin;
  // A zero or negative size leaves StatusBackground null; PaintStatusSlice then paints nothing.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row as Pixels expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return;
  const Pixels pixels{static_cast<uint32_t *>(bits), width, height};
  // Zeroing the bits gives every pixel not covered by an image or by the shading below a defined
  // value.
  std::memset(bits, 0, static_cast<size_t>(width) * height * 4);

  HBITMAP left = LoadBitmapFile("leftbottom.bmp");
  HBITMAP right = LoadBitmapFile("rightbottom.bmp");
  const SIZE l = BitmapSize(left);
  const SIZE r = BitmapSize(right);
  HDC target = CreateCompatibleDC(nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  // Both end bitmaps are copied into the DIB through GDI before its bits are changed directly
  // below.
  HGDIOBJ oldTarget = SelectObject(target, HGDI(bitmap));
  if (left != nullptr) {
    HGDIOBJ old = SelectObject(source, HGDI(left));
    BitBlt(target, 0, 0, l.cx, l.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
  }
  if (right != nullptr) {
    HGDIOBJ old = SelectObject(source, HGDI(right));
    BitBlt(target, width - r.cx, 0, r.cx, r.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
  }
  // Each bitmap is deselected before its DC is deleted and before the bitmaps are freed, since GDI
  // does not free a bitmap that is still selected into a DC.
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  if (left != nullptr) DeleteObject(HGDI(left));
  if (right != nullptr) DeleteObject(HGDI(right));

  // With the right bitmap missing, r.cx is 0 and rightStart is the full width, so FillGap returns
  // and the left part extends across the whole bar.
  const int rightStart = width - r.cx;
  // Only the rows both images could cover are shaded, clamped to the bar's height.
  FillGap(pixels, l.cx - 1, rightStart, std::min<int>(l.cy, height));
  // Each side extends downward from its own image's height, so images of different heights each
  // fill their own columns.
  ExtendDown(pixels, std::min<int>(l.cy, height), 0, rightStart);
  ExtendDown(pixels, std::min<int>(r.cy, height), rightStart, width);
  // The bitmap is stored only once it is complete; an earlier return leaves the cache null.
  StatusBackground = bitmap;
}

// A status panel's slice of the status-bar background, from x = offset.
void TMFrame::PaintStatusSlice(HDC dc, int offset, int width, int height) {
  // A missing cache is rebuilt here first. If it is still null afterwards (zero size, or the DIB
  // could not be made), nothing is painted.
  if (StatusBackground == nullptr) StatusBarResize(StatusBar);
  if (StatusBackground == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, HGDI(StatusBackground));
  // The slice is copied from column offset of the background into the panel's own origin.
  BitBlt(dc, 0, 0, width, height, source, offset, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// Each panel copies its slice: Panel2 from the left edge, Panel1 after it,
// Panel5 and Panel6 from their places at the right end.
void TMFrame::ConnectStatusPanels() {
  // The offset is a function called at each paint, so the slice follows the panels' current widths
  // after any resize.
  auto slice = [this](TPanel *panel, std::function<int()> offset) {
    static_cast<TSkinStatusPanel *>(panel)->PaintBackground = [this, offset](HDC dc, int width, int height) {
      PaintStatusSlice(dc, offset(), width, height);
    };
  };
  // Between the panels the bar itself shows the background.
  slice(StatusBar, [] { return 0; });
  // Panel2 starts at the left edge and Panel1 right after it. Panel5 and Panel6 count back from
  // the bar's right end, so they stay aligned with the right bitmap.
  slice(Panel2, [] { return 0; });
  slice(Panel1, [this]() -> int { return Panel2->Width; });
  slice(Panel5, [this]() -> int { return StatusBar->Width - Panel6->Width - Panel5->Width; });
  slice(Panel6, [this]() -> int { return StatusBar->Width - Panel6->Width; });
}
