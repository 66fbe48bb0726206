/*
 * Paints a string grid's client area itself: first the cells inside the grid's own cell area, then
 * the platform grid's paint for everything else with the cell area clipped out. PaintCells lays
 * out rows and columns the way the grid does, fixed ones first and then the scrolled ones from
 * TopRow and LeftCol. It draws the background, fixed areas, one-pixel lines, texts and the
 * current-cell highlight, in that order. The flat frame goes on after each non-client paint.
 */
#include "controls/XPStringGrid.h"

#include "controls/XPFlatStyle.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"

namespace {

constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rc, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

}  // namespace

TXPStringGrid::TXPStringGrid(TComponent *AOwner) : TStringGrid(AOwner) {}

void TXPStringGrid::CreateParams(TCreateParams &Params) {
  TStringGrid::CreateParams(Params);
  ApplyFlatEdgeStyles(Params);
}

void TXPStringGrid::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
      PaintOwnWindow(handle_, Message, [this](HDC dc) { OnPaint(dc); });
      return;
    default:
      TStringGrid::WndProc(Message);
      if (Message.Msg == WM_NCPAINT) DrawFlatFrame(handle_);
  }
}

void TXPStringGrid::OnPaint(HDC DC) {
  // The cells go where the grid places them for the mouse and the in-place
  // editor: in its cell area, inside the edge and clear of the bars.
  RECT area = CellArea();
  int saved = SaveDC(DC);
  IntersectClipRect(DC, area.left, area.top, area.right, area.bottom);
  // Moving the origin lets PaintCells work in cell-area coordinates from (0, 0).
  OffsetViewportOrgEx(DC, area.left, area.top, nullptr);
  PaintCells(DC, area.right - area.left, area.bottom - area.top);
  RestoreDC(DC, saved);

  // The scroll bars lie inside the client area here: the grid paints them
  // (and its edge) with its cell area clipped away, so none of its cells,
  // lines or cell events run.
  saved = SaveDC(DC);
  ExcludeClipRect(DC, area.left, area.top, area.right, area.bottom);
  TStringGrid::PaintWindow(DC);
  RestoreDC(DC, saved);
}

void TXPStringGrid::PaintCells(HDC DC, int W, int H) {
  const int fr = FixedRows, fc = FixedCols, rows = RowCount, cols = ColCount;
  const int top = TopRow, left = LeftCol;
  auto h = [this](int r) { return static_cast<int>(RowHeights[r]); };
  auto w = [this](int c) { return static_cast<int>(ColWidths[c]); };

  Fill(DC, 0, 0, W, H, ColorToRGB(Color));

  // The extents of the laid-out cells with their lines.
  int yBottom = 0;
  // Fixed rows add only their height and scrolled rows their height plus a one-pixel line,
  // stopping once the sum passes H: with a 20-pixel fixed row, 18-pixel rows and H = 60, yBottom
  // runs 20, 39, 58, 77 and stops at 77.
  for (int r = 0; r < fr && yBottom < H; ++r) yBottom += h(r);
  for (int r = top; r < rows && yBottom < H; ++r) yBottom += h(r) + 1;
  int xRight = 0;
  for (int c = 0; c < fc && xRight < W; ++c) xRight += w(c);
  for (int c = left; c < cols && xRight < W; ++c) xRight += w(c) + 1;

  const COLORREF fixed = ColorToRGB(FixedColor);
  if (fr > 0) {
    int fixedHeight = 0;
    for (int r = 0; r < fr; ++r) fixedHeight += h(r);
    Fill(DC, 0, 0, xRight, fixedHeight, fixed);
  }
  if (fc > 0) {
    int fixedWidth = 0;
    for (int c = 0; c < fc; ++c) fixedWidth += w(c);
    Fill(DC, 0, 0, fixedWidth, yBottom, fixed);
  }

  HPEN pen = CreatePen(PS_SOLID, 1, kGridLine);
  HGDIOBJ oldPen = SelectObject(DC, reinterpret_cast<HGDIOBJ>(pen));
  auto hline = [&](int y) {
    MoveToEx(DC, 0, y, nullptr);
    // LineTo leaves out its end point, so xRight + 1 carries the line through the last column
    // line.
    LineTo(DC, xRight + 1, y);
  };
  auto vline = [&](int x) {
    MoveToEx(DC, x, 0, nullptr);
    LineTo(DC, x, yBottom);
  };
  int y = 0;
  // Each line goes at the running y just below its row, and each scrolled row starts one pixel
  // past the previous line.
  for (int r = 0; r < fr && y < H; ++r) {
    y += h(r);
    hline(y);
  }
  for (int r = top; r < rows && y < H; ++r) {
    y += h(r) + 1;
    hline(y);
  }
  int x = 0;
  for (int c = 0; c < fc && x < W; ++c) {
    x += w(c);
    vline(x);
  }
  for (int c = left; c < cols && x < W; ++c) {
    x += w(c) + 1;
    vline(x);
  }
  SelectObject(DC, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));

  TFontStyles style = Font->Style;
  AnsiString face = Font->Name;
  // The font is built from the Font properties, weight 700 for bold and 400 otherwise, and deleted
  // once all texts are drawn.
  HFONT font = CreateFontA(Font->Height, 0, 0, 0, style.Contains(fsBold) ? 700 : 400, style.Contains(fsItalic),
                           style.Contains(fsUnderline), style.Contains(fsStrikeOut), DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face.c_str());
  HGDIOBJ oldFont = SelectObject(DC, reinterpret_cast<HGDIOBJ>(font));
  int oldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF fontColor = ColorToRGB(Font->Color);
  COLORREF oldColor = SetTextColor(DC, fontColor);

  auto text = [&](int c, int r, int cx, int cy) {
    AnsiString s = Cells[c][r];
    if (s.empty()) return;
    // Texts keep three pixels off each side of the column and sit vertically centred on one line;
    // an empty cell draws nothing.
    RECT tr{cx + 3, cy, cx + w(c) - 3, cy + h(r)};
    DrawTextA(DC, s.c_str(), static_cast<int>(s.size()), &tr, DT_SINGLELINE | DT_VCENTER);
  };

  y = 0;
  for (int r = 0; r < fr && y < H; ++r) {
    x = 0;
    for (int c = 0; c < fc && x < W; ++c) {
      text(c, r, x, y);
      x += w(c);
    }
    for (int c = left; c < cols && x < W; ++c) {
      text(c, r, x, y);
      x += w(c) + 1;
    }
    y += h(r);
  }
  const int curRow = Row, curCol = Col;
  // With row select the whole current row is highlighted, otherwise only the current cell; the
  // current cell is looked for only among the scrolled rows and columns.
  const bool rowSelect = static_cast<TGridOptions>(Options).Contains(goRowSelect);
  const COLORREF highlight = ColorToRGB(clHighlight);
  for (int r = top; r < rows && y < H; ++r) {
    x = 0;
    for (int c = 0; c < fc; ++c) {
      text(c, r, x, y);
      x += w(c);
    }
    for (int c = left; c < cols && x < W; ++c) {
      if (r == curRow && (c == curCol || rowSelect)) {
        // The fill starts one pixel past the lines left of and above the cell and stops before the
        // next ones, so the highlight covers the cell but not the grid lines.
        Fill(DC, x + 1, y + 1, x + w(c) + 1, y + h(r) + 1, highlight);
        SetTextColor(DC, kSelectedText);
        text(c, r, x, y);
        // The font colour is put back for the cells that follow.
        SetTextColor(DC, fontColor);
      } else {
        text(c, r, x, y);
      }
      x += w(c) + 1;
    }
    y += h(r) + 1;
  }

  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  SelectObject(DC, oldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}
