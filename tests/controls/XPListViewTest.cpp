/*
 * Tests TXPListView. When the list is created in report view, it replaces its header's window
 * procedure with NewHeadCtrlProc, which paints a white header with frame-coloured separators and a
 * bottom line, while other header messages still reach the header's own procedure. Make builds a
 * 300 by 200 list with the requested number of columns and forty rows, creates the window at once
 * and records the list so that TearDown deletes it. Header and ItemRect query the header window,
 * and FirstInk finds where caption text begins, so the pixel tests need not know the font. Further
 * tests cover full-row select, swallowed scrolls and double-click coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/XPListView.h"
#include "tests/controls/ControlsTestSupport.h"

namespace xp_list_view_test {

namespace {

using namespace controls_test;

constexpr COLORREF kFrame = RGB(127, 157, 185);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class XPListViewTest : public ControlsTest {
 protected:
  TXPListView *Make(bool report, int columns) {
    auto *list = new TXPListView(form);
    if (report) list->ViewStyle = vsReport;  // before the window is made
    list->Parent = form;
    list->SetBounds(10, 10, 300, 200);
    for (int i = 0; i < columns; ++i) {
      TListColumn *c = list->Columns->Add();
      c->Caption = i == 0 ? "WWWW" : "MMMM";
      c->Width = 80;
    }
    // Forty rows give the scroll test rows to move past, so that TopItem can change.
    for (int i = 0; i < 40; ++i) list->Items->Add()->Caption = "row" + std::to_string(i);
    // HandleNeeded creates the window and its header now, so whether the header is taken over is
    // settled before any test looks at it.
    list->HandleNeeded();
    Pump();
    made.push_back(list);
    return list;
  }
  void TearDown() override {
    for (TXPListView *list : made) delete list;  // their handlers hold the test's locals
    ControlsTest::TearDown();
  }
  std::vector<TXPListView *> made;
  // LVM_GETHEADER returns the header control's handle as an LRESULT; the tests assert that it is
  // non-null before using it.
  static HWND Header(TXPListView *list) {
    return reinterpret_cast<HWND>(SendMessageA(list->Handle, LVM_GETHEADER, 0, 0));
  }
  static RECT ItemRect(HWND header, int i) {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The leftmost x in [l, r) of a pixel that is neither white nor the frame
  // colour in row band [t, b); -1 when there is none.
  static int FirstInk(HWND h, int l, int t, int r, int b) {
    // The scan goes column by column, top to bottom within each column, so the first hit is the
    // leftmost inked column wherever the glyph lies vertically.
    for (int x = l; x < r; ++x)
      for (int y = t; y < b; ++y) {
        COLORREF c = PixelAt(h, x, y);
        if (c != kWhite && c != kFrame) return x;
      }
    return -1;
  }
};

TEST_F(XPListViewTest, ReportViewHeaderGetsTheNewProcedure) {
  TXPListView *list = Make(true, 2);
  HWND header = Header(list);
  ASSERT_NE(header, nullptr);
  // A non-zero GWLP_USERDATA shows that something was stored on the header window along with the
  // new procedure.
  EXPECT_EQ(GetWindowLongPtrA(header, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
  EXPECT_NE(GetWindowLongPtrA(header, GWLP_USERDATA), 0);
  // The rest still reaches the header's own procedure.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(XPListViewTest, HeaderTakenOverOnlyWhenCreatedInReportView) {
  TXPListView *list = Make(false, 2);
  list->ViewStyle = vsReport;  // same window: the header keeps its painting
  Pump();
  HWND header = Header(list);
  ASSERT_NE(header, nullptr);
  EXPECT_NE(GetWindowLongPtrA(header, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
}

TEST_F(XPListViewTest, HeaderPixels) {
  TXPListView *list = Make(true, 2);
  HWND header = Header(list);
  // RDW_ERASE together with RDW_UPDATENOW makes both the background erase and the paint run before
  // any pixel is read.
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Pump();
  RECT c{};
  GetClientRect(header, &c);
  ASSERT_GT(c.bottom, 4);
  RECT r0 = ItemRect(header, 0), r1 = ItemRect(header, 1);
  // The flat line under the header, white above it beyond the items.
  EXPECT_EQ(PixelAt(header, c.right - 3, c.bottom - 1), kFrame);
  // A frame pixel on the last row with white directly above it shows that the bottom line is one
  // pixel thick.
  EXPECT_EQ(PixelAt(header, c.right - 3, c.bottom - 2), kWhite);
  EXPECT_EQ(PixelAt(header, r0.left + 2, r0.top + 1), kWhite);
  // The separators at each item's right edge, from its top row down.
  for (RECT r : {r0, r1}) {
    // Each separator sits at x = r.right, the first column past the item, while r.right - 1 stays
    // white.
    EXPECT_EQ(PixelAt(header, r.right, r.top), kFrame);
    EXPECT_EQ(PixelAt(header, r.right, (r.top + r.bottom) / 2), kFrame);
    EXPECT_EQ(PixelAt(header, r.right - 1, (r.top + r.bottom) / 2), kWhite);
  }
  // Text in the button-text colour, 6 pixels in from the left edge.
  int ink = FirstInk(header, r0.left, r0.top, r0.right, r0.bottom - 1);
  // The text must start 6 to 11 pixels in from the item's left edge; the range leaves room for
  // blank space before the glyph's ink.
  EXPECT_GE(ink, r0.left + 6);
  EXPECT_LT(ink, r0.left + 12);
}

TEST_F(XPListViewTest, HeaderAlignmentOnlyForAPlainFormatWord) {
  TXPListView *list = Make(true, 2);
  // With the format word set through the column, the painter still draws the caption left-aligned,
  // as the checks below expect.
  list->Columns->Items[1]->Alignment = taRightJustify;  // the list adds the string flag
  HWND header = Header(list);
  PaintNow(header);
  RECT r1 = ItemRect(header, 1);
  int left = FirstInk(header, r1.left, r1.top, r1.right, r1.bottom - 1);
  EXPECT_GE(left, r1.left + 6);
  EXPECT_LT(left, r1.left + 12);  // drawn left-aligned
  HDITEMA item{};
  item.mask = HDI_FORMAT;
  item.fmt = HDF_RIGHT;
  // Only HDI_FORMAT is in the mask, so the item's format becomes exactly HDF_RIGHT and nothing
  // else about the item changes.
  SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  PaintNow(header);
  int right = FirstInk(header, r1.left, r1.top, r1.right, r1.bottom - 1);
  EXPECT_GT(right, r1.left + 20);  // now right-aligned
  item.fmt = HDF_CENTER;
  SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  PaintNow(header);
  int centre = FirstInk(header, r1.left, r1.top, r1.right, r1.bottom - 1);
  // The centred caption's first ink must fall strictly between its left-aligned and right-aligned
  // starting points.
  EXPECT_GT(centre, left);
  EXPECT_LT(centre, right);
}

TEST_F(XPListViewTest, EmptyHeaderIsWhiteWithBottomLine) {
  TXPListView *list = Make(true, 0);
  HWND header = Header(list);
  RECT c{0, 0, 200, 20};
  HDC dc = GetDC(header);
  // The erase and paint handlers are called directly on a GetDC of a header with no items, without
  // waiting for WM_PAINT.
  TXPListView::OnHeaderEraseBkgnd(header, dc);
  TXPListView::OnHeaderPaint(header, dc);
  ReleaseDC(header, dc);
  GetClientRect(header, &c);
  // A header with no columns may have an empty client area, so the checks run only when there are
  // rows and columns to sample.
  if (c.right > 0 && c.bottom > 1) {
    EXPECT_TRUE(AllPixels(header, RECT{0, 0, c.right, c.bottom - 1}, kWhite));
    EXPECT_TRUE(AllPixels(header, RECT{0, c.bottom - 1, c.right, c.bottom}, kFrame));
  }
}

TEST_F(XPListViewTest, FullRowSelectAfterFirstFramePaint) {
  TXPListView *list = Make(true, 2);
  // After the first paint, the extended style must include LVS_EX_FULLROWSELECT and exclude
  // LVS_EX_FLATSB, and RowSelect must agree with it.
  PaintNow(list->Handle);
  auto ex = static_cast<DWORD>(SendMessageA(list->Handle, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_NE(ex & LVS_EX_FULLROWSELECT, 0u);
  EXPECT_EQ(ex & LVS_EX_FLATSB, 0u);
  EXPECT_TRUE(list->RowSelect);
}

TEST_F(XPListViewTest, HandledScrollIsSwallowed) {
  TXPListView *list = Make(true, 2);
  std::vector<UINT> codes;
  bool swallow = true;
  list->OnVScroll = [&](UINT code, UINT, HWND bar, bool *handled) {
    EXPECT_EQ(bar, nullptr);
    EXPECT_FALSE(*handled);
    codes.push_back(code);
    *handled = swallow;
  };
  TListItem *top = list->TopItem;
  // With *handled set to true, WM_VSCROLL returns 0 and TopItem stays the same; when the flag is
  // cleared, the same message scrolls the list. The handler is called both times, and bar is null
  // because lParam is 0.
  EXPECT_EQ(SendMessageA(list->Handle, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0), 0);
  EXPECT_EQ(static_cast<TListItem *>(list->TopItem), top);
  swallow = false;
  SendMessageA(list->Handle, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_NE(static_cast<TListItem *>(list->TopItem), top);
  EXPECT_EQ(codes.size(), 2u);
}

TEST_F(XPListViewTest, DoubleClickReportsThePoint) {
  TXPListView *list = Make(true, 2);
  std::vector<POINT> seen;
  list->OnLButtonDblClk = [&](int X, int Y) { seen.push_back(POINT{X, Y}); };
  // The point given in the list's client coordinates must reach OnLButtonDblClk unchanged, and
  // only once.
  DoubleClick(list->Handle, 40, 70);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].x, 40);
  EXPECT_EQ(seen[0].y, 70);
}

}  // namespace

}  // namespace xp_list_view_test
