/*
 * Drives a report-style TListView on a shown form through its VCL properties and through the raw
 * list-view and header messages, and checks that both views agree. Before each test the fixture
 * builds three columns (80, 60 and 70 pixels wide, the middle one right-aligned), then shows and
 * pumps the form so the window handles exist. Helpers add rows, find a point inside a row's label
 * and click it with an optional modifier key held. The tests cover the header child, items and hit
 * testing, sorting, owner data, multiple selection, scrolling, owner and custom drawing, and a
 * replaced header procedure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ListViewsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    // The form owns the list, so TearDown's form.reset frees it as well.
    list = new TListView(form.get());
    list->Parent = form.get();
    list->SetBounds(10, 10, 300, 200);
    list->ViewStyle = vsReport;
    // Header positions used later follow from these widths: column 1 starts at 80, and column 2
    // spans 140 to 210.
    for (auto [caption, width] : {std::pair{"名称", 80}, std::pair{"数量", 60}, std::pair{"价格", 70}}) {
      TListColumn *c = list->Columns->Add();
      c->Caption = caption;
      c->Width = width;
    }
    list->Columns->Items[1]->Alignment = taRightJustify;
    form->Show();
    // Pumping after Show lets the list lay out its rows before any test reads rectangles or hit
    // tests.
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Every row gets qty as its first subitem and a fixed "1.5" as its second. The integer data goes
  // into the pointer-sized Data slot, and the tests read it back by casting.
  TListItem *AddRow(const AnsiString &caption, const AnsiString &qty, intptr_t data) {
    TListItem *it = list->Items->Add();
    it->Caption = caption;
    it->SubItems->Add(qty);
    it->SubItems->Add("1.5");
    it->Data = reinterpret_cast<void *>(data);
    return it;
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) AddRow("row" + IntToStr(i), IntToStr(i), i);
  }
  // Aims 5 pixels inside the label's left edge at its vertical middle, so the point lands on row
  // `row` and not on a neighbour or a column divider.
  POINT RowPoint(int row) const {
    RECT r = list->Items->Item[row]->DisplayRect(drLabel);
    return POINT{r.left + 5, (r.top + r.bottom) / 2};
  }
  // A zero vk means a plain click. Otherwise the key goes down before the press and up only after
  // the first Pump, so the list handles the click while the modifier still reads as held.
  void ClickWith(UINT vk, POINT p) {
    if (vk) SimulateKeyDown(vk);
    SimulateMouseButton(list->Handle, WM_LBUTTONDOWN, p.x, p.y);
    SimulateMouseButton(list->Handle, WM_LBUTTONUP, p.x, p.y);
    Pump();
    if (vk) SimulateKeyUp(vk);
    Pump();
  }
  std::vector<AnsiString> Captions() const {
    std::vector<AnsiString> v;
    for (int i = 0; i < list->Items->Count; ++i) v.push_back(list->Items->Item[i]->Caption);
    return v;
  }
  std::unique_ptr<TForm> form;
  TListView *list = nullptr;
};

TEST_F(ListViewsTest, ColumnsAreTheHeaderItems) {
  // The header is a child window of the list, so the wrapper's HeaderHandle and the native
  // LVM_GETHEADER must name the same window.
  HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header, list->HeaderHandle());
  EXPECT_EQ(GetParent(header), list->Handle());
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  char text[260] = {};
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH | HDI_ORDER;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "数量");
  // taRightJustify on column 1 must reach the header as HDF_RIGHT in the justify bits.
  EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
  EXPECT_EQ(item.cxy, 60);
  EXPECT_EQ(item.iOrder, 1);
  RECT r{};
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // Column 2 begins after 80 + 60 = 140 and ends at 140 + 70 = 210.
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.right, 210);
  // Widening column 2 from 70 to 90 moves its right edge to 140 + 90 = 230. The list's own column
  // width reads 90 as well.
  list->Column[2]->Width = 90;
  SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right, 230);
  EXPECT_EQ(SendMessageA(list->Handle, LVM_GETCOLUMNWIDTH, 2, 0), 90);
  // Dragging a divider resizes the column.
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  int y = (r.top + r.bottom) / 2;
  // The press lands exactly on the right edge of column 0 (x = 80), which is the divider.
  // Releasing 25 pixels further right makes the width 80 + 25 = 105.
  SimulateMouseButton(header, WM_LBUTTONDOWN, r.right, y);
  SimulateMouseMove(header, r.right + 25, y);
  SimulateMouseButton(header, WM_LBUTTONUP, r.right + 25, y);
  Pump();
  EXPECT_EQ(list->Column[0]->Width, 105);
  // Hidden headers take no room.
  Fill(1);
  // The row's top is taken while the header still shows. Hiding the header must move the row up by
  // the header's height.
  int top = list->Items->Item[0]->DisplayRect(drBounds).top;
  list->ShowColumnHeaders = false;
  EXPECT_LT(list->Items->Item[0]->DisplayRect(drBounds).top, top);
  EXPECT_FALSE(IsWindowVisible(header));
}

TEST_F(ListViewsTest, ItemsKeepCaptionSubItemsAndData) {
  // AddRow's data argument is kept, so a's Data reads back 30.
  TListItem *a = AddRow("甲", "3", 30);
  AddRow("乙", "1", 10);
  EXPECT_EQ(list->Items->Count, 2);
  EXPECT_EQ(SendMessageA(list->Handle, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(a->Index, 0);
  EXPECT_EQ(a->SubItems->Strings[0], AnsiString("3"));
  EXPECT_EQ(a->Data(), reinterpret_cast<void *>(30));
  // Inserting at 0 shifts every existing row down one, so a moves to index 1. Deleting the new row
  // moves a back to index 0.
  TListItem *first = list->Items->Insert(0);
  first->Caption = "首";
  EXPECT_EQ(a->Index, 1);
  EXPECT_EQ(list->Items->Item[0], first);
  first->Delete();
  EXPECT_EQ(list->Items->Item[0], a);
  // Hit testing agrees with the rows' rectangles.
  for (int i = 0; i < 2; ++i) {
    POINT p = RowPoint(i);
    EXPECT_EQ(list->GetItemAt(p.x, p.y), list->Items->Item[i]);
    LVHITTESTINFO info{};
    info.pt = p;
    // LVM_HITTEST returns the row index for the same point that GetItemAt resolves, so the wrapper
    // and the native hit test must agree.
    EXPECT_EQ(SendMessageA(list->Handle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), i);
  }
  RECT below = list->Items->Item[1]->DisplayRect(drBounds);
  // Three pixels below the last row's bounds there is no row, so the hit test gives null.
  EXPECT_EQ(list->GetItemAt(20, below.bottom + 3), nullptr);
  list->Items->Clear();
  EXPECT_EQ(list->Items->Count, 0);
}

TEST_F(ListViewsTest, ColumnClickSortsAndDataStaysWithItsItem) {
  // Rows start as c, a, b with data 3, 1, 2 and first subitems 7, 12, 9.
  AddRow("c", "7", 3);
  AddRow("a", "12", 1);
  AddRow("b", "9", 2);
  std::vector<int> clicked;
  list->OnColumnClick = [&](TObject *, TListColumn *column) {
    clicked.push_back(column->Index);
    if (column->Index == 0) {
      list->AlphaSort();
    } else {
      // The compare callback receives the TListItem pointers as its LPARAMs and compares the first
      // subitem as a number. Sorted as text, "12" < "7" < "9" would give a, c, b; sorted as
      // numbers, 7 < 9 < 12 gives c, b, a.
      list->CustomSort(
          [](LPARAM x, LPARAM y, LPARAM) {
            auto *a = reinterpret_cast<TListItem *>(x);
            auto *b = reinterpret_cast<TListItem *>(y);
            return std::atoi(a->SubItems->Strings[0]().c_str()) - std::atoi(b->SubItems->Strings[0]().c_str());
          },
          0);
    }
  };
  HWND header = list->HeaderHandle();
  RECT r{};
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  Click(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(clicked, (std::vector<int>{0}));
  // Column 0 sorts by caption. Data 1, 2, 3 then matches the new order, which shows that Data
  // moved with its row.
  EXPECT_EQ(Captions(), (std::vector<AnsiString>{"a", "b", "c"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list->Items->Item[i]->Data(), reinterpret_cast<void *>(static_cast<intptr_t>(i + 1)));
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  Click(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(Captions(), (std::vector<AnsiString>{"c", "b", "a"}));
  // After the numeric sort, a ("12", data 1) is last.
  EXPECT_EQ(list->Items->Item[2]->Data(), reinterpret_cast<void *>(1));
  EXPECT_EQ(list->Items->Item[2]->SubItems->Strings[0], AnsiString("12"));
  // OnCompare decides AlphaSort when it is set.
  list->OnCompare = [](TObject *, TListItem *a, TListItem *b, int, int &result) {
    // The handler compares b against a, which reverses the order. AlphaSort therefore gives c, b,
    // a instead of a, b, c.
    result = AnsiString(b->Caption).compare(AnsiString(a->Caption));
  };
  list->AlphaSort();
  EXPECT_EQ(Captions(), (std::vector<AnsiString>{"c", "b", "a"}));
  // The handler is removed first so the text sort below uses the default caption order.
  list->OnCompare = nullptr;
  // A sorted list puts a new caption in its place.
  list->SortType = stText;
  AddRow("ab", "0", 9);
  // With stText the new "ab" goes between "a" and "b" instead of at the end.
  EXPECT_EQ(Captions(), (std::vector<AnsiString>{"a", "ab", "b", "c"}));
}

TEST_F(ListViewsTest, OwnerDataAsksOnlyForTheRowsItShows) {
  std::set<int> asked;
  list->OwnerData = true;
  list->OnData = [&](TObject *, TListItem *item) {
    asked.insert(item->Index);
    item->Caption = "item" + IntToStr(item->Index);
    item->SubItems->Add(IntToStr(item->Index * 2));
  };
  list->Items->Count = 1000;
  EXPECT_EQ(list->Items->Count, 1000);
  // The set is emptied after the count is set so that only the repaint's requests are counted.
  asked.clear();
  list->Repaint();
  int vis = list->VisibleRowCount;
  ASSERT_GT(vis, 3);
  EXPECT_EQ(*asked.begin(), 0);
  // A partly visible row at index vis can also be asked for, so the top bound is vis and not vis -
  // 1.
  EXPECT_LE(*asked.rbegin(), vis);  // the last row may show in part
  EXPECT_GE(static_cast<int>(asked.size()), vis);
  // One page down makes row vis the top row. The next repaint asks only from there up to about 2 *
  // vis.
  SendMessageA(list->Handle, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessageA(list->Handle, LVM_GETTOPINDEX, 0, 0), vis);
  asked.clear();
  list->Repaint();
  EXPECT_EQ(*asked.begin(), vis);
  EXPECT_LE(*asked.rbegin(), 2 * vis);
  // Reading an item asks for that one.
  asked.clear();
  EXPECT_EQ(list->Items->Item[500]->Caption(), AnsiString("item500"));
  EXPECT_EQ(list->Items->Item[500]->SubItems->Strings[0], AnsiString("1000"));
  // Reading row 500's caption and subitem asks OnData for row 500 only, and no other row.
  EXPECT_EQ(asked, (std::set<int>{500}));
  // Selection lives in the list.
  list->ItemIndex = 501;
  EXPECT_TRUE(list->Items->Item[501]->Selected);
  EXPECT_EQ(list->Selected()->Index, 501);
  EXPECT_EQ(list->SelCount, 1);
}

TEST_F(ListViewsTest, CtrlAndShiftExtendTheSelection) {
  Fill(10);
  list->MultiSelect = true;
  list->RowSelect = true;
  std::vector<std::pair<int, bool>> events;
  list->OnSelectItem = [&](TObject *, TListItem *item, bool selected) { events.push_back({item->Index, selected}); };
  int clicks = 0;
  list->OnClick = [&](TObject *) { ++clicks; };
  // Row 1 is selected and becomes the anchor. Shift on row 3 selects 1 to 3, and Ctrl on row 6
  // adds 6, giving 4 rows.
  ClickWith(0, RowPoint(1));
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(clicks, 1);
  ClickWith(VK_SHIFT, RowPoint(3));
  ClickWith(VK_CONTROL, RowPoint(6));
  EXPECT_EQ(list->SelCount, 4);
  std::vector<int> selected;
  // GetNextItem with a null start begins at the first row. Each later call continues after the
  // previous selected row, so the loop lists selected rows in index order.
  for (TListItem *it = list->GetNextItem(nullptr, sdAll, TItemStates{isSelected}); it;
       it = list->GetNextItem(it, sdAll, TItemStates{isSelected}))
    selected.push_back(it->Index);
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(list->ItemFocused()->Index, 6);
  // Ctrl-clicking a selected row removes it and leaves 1, 3 and 6. The last OnSelectItem event
  // reports row 2 going off.
  ClickWith(VK_CONTROL, RowPoint(2));  // toggles off
  EXPECT_FALSE(list->Items->Item[2]->Selected);
  EXPECT_EQ(SendMessageA(list->Handle, LVM_GETSELECTEDCOUNT, 0, 0), 3);
  EXPECT_EQ(events.back(), (std::pair<int, bool>{2, false}));
  // A plain click leaves one.
  events.clear();
  ClickWith(0, RowPoint(8));
  EXPECT_EQ(list->SelCount, 1);
  EXPECT_EQ(events.size(), 4u);  // three off, then one on
  EXPECT_EQ(events.back(), (std::pair<int, bool>{8, true}));
  // Shift with the arrows stretches from the anchor; Ctrl moves the focus.
  SimulateKeyDown(VK_SHIFT);
  Key(VK_UP);
  Key(VK_UP);
  SimulateKeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(list->SelCount, 3);
  // Ctrl+Up moves the focus to row 5 without changing the selection. Space then adds row 5, giving
  // 4 rows.
  SimulateKeyDown(VK_CONTROL);
  Key(VK_UP);
  Key(VK_SPACE);
  SimulateKeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(list->SelCount, 4);
  EXPECT_TRUE(list->Items->Item[5]->Selected);
}

TEST_F(ListViewsTest, KeysAndBarsScrollTheRows) {
  Fill(40);
  list->SetFocus();
  Pump();
  // With no focused row, the first Down arrow selects row 0 instead of moving past it.
  Key(VK_DOWN);
  EXPECT_EQ(list->ItemIndex, 0);
  Key(VK_DOWN);
  EXPECT_EQ(list->ItemIndex, 1);
  Key(VK_END);
  EXPECT_EQ(list->ItemIndex, 39);
  int vis = list->VisibleRowCount;
  // End selects row 39 and scrolls so that the last page is showing, which makes the top row 40 -
  // vis.
  EXPECT_EQ(list->TopItem()->Index, 40 - vis);
  Key(VK_HOME);
  EXPECT_EQ(list->TopItem()->Index, 0);
  Key(VK_NEXT);
  // Page Down from row 0 moves to the last fully visible row, vis - 1.
  EXPECT_EQ(list->ItemIndex, vis - 1);
  // The scroll distance is five row heights, taken as the gap between the tops of rows 0 and 1, so
  // the top row becomes 5.
  list->Scroll(0, 5 * (list->Items->Item[1]->DisplayRect(drBounds).top - list->Items->Item[0]->DisplayRect(drBounds).top));
  EXPECT_EQ(list->TopItem()->Index, 5);
  list->Items->Item[0]->MakeVisible(false);
  EXPECT_EQ(list->TopItem()->Index, 0);
  // The down arrow of the bar: its last square inside the frame.
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  RECT c = list->ClientRect();
  int cy = GetSystemMetrics(SM_CYHSCROLL);
  // The columns add up to 80 + 60 + 70 = 210. A horizontal bar appears only when that exceeds the
  // list's 300 pixels less 4 and the vertical bar's width. When it does, the click is lifted by
  // the horizontal bar's height.
  bool hbar = 80 + 60 + 70 > 300 - 4 - cx;
  Click(list->Handle, c.right - 2 - cx / 2, c.bottom - 2 - (hbar ? cy : 0) - cx / 2);
  // One click on the down arrow scrolls by one row, from top row 0 to top row 1.
  EXPECT_EQ(list->TopItem()->Index, 1);
  EXPECT_EQ(SendMessageA(list->Handle, LVM_GETCOUNTPERPAGE, 0, 0), vis);
}

TEST_F(ListViewsTest, OwnerDrawnRowsGoThroughTheParent) {
  Fill(30);
  list->OwnerDraw = true;
  std::vector<int> drawn;
  list->OnDrawItem = [&](TCustomListView *sender, TListItem *item, const RECT &r, TOwnerDrawState state) {
    EXPECT_EQ(sender, list);
    RECT want = item->DisplayRect(drBounds);
    EXPECT_EQ(r.top, want.top);
    EXPECT_EQ(r.bottom, want.bottom);
    // ItemIndex is set to 2 below, so only row 2 is drawn with odSelected.
    EXPECT_EQ(state.Contains(odSelected), item->Index == 2);
    drawn.push_back(item->Index);
  };
  // Rows are as high as the small images (a 1 x 20 list makes 20-pixel
  // rows).
  auto *images = new TImageList(form.get());
  images->Width = 1;
  images->Height = 20;
  list->SmallImages = images;
  RECT r0 = list->Items->Item[0]->DisplayRect(drBounds);
  // The 20-pixel image height sets the row height, even though the images are only 1 pixel wide.
  EXPECT_EQ(r0.bottom - r0.top, 20);
  list->ItemIndex = 2;
  drawn.clear();
  list->Repaint();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 0);
  // Painting starts at the top row and covers at most the visible rows plus one partly shown row.
  EXPECT_LE(static_cast<int>(drawn.size()), list->VisibleRowCount + 1);
  // Custom drawing without owner draw: a handler that says no default
  // drawing keeps the row from the list's own painting.
  list->OwnerDraw = false;
  int custom = 0;
  list->OnCustomDrawItem = [&](TCustomListView *, TListItem *, TCustomDrawState, bool &def) {
    ++custom;
    // Setting def to false for each row reports that the handler drew it itself.
    def = false;
  };
  list->Repaint();
  EXPECT_GT(custom, 0);
}

// A header procedure put in front of the header's own, as the forms do;
// the previous procedure is kept in the header's user data.
int headerPaints = 0;
// Fills the whole client area with white on WM_PAINT and answers WM_ERASEBKGND with 1, so no
// background erase runs first. Every other message goes to the procedure stored in GWLP_USERDATA,
// or gets 0 while none is stored.
LRESULT ReplacedHeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    ++headerPaints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r{};
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    EndPaint(h, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return old ? CallWindowProcA(old, h, msg, wp, lp) : 0;
}

TEST_F(ListViewsTest, TheHeaderProcedureCanBeReplaced) {
  HWND header = list->HeaderHandle();
  // SetWindowLongPtrA returns the previous procedure. Storing it in the user data gives
  // ReplacedHeaderProc the procedure to forward to.
  LONG_PTR old = SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacedHeaderProc));
  ASSERT_NE(old, 0);
  SetWindowLongPtrA(header, GWLP_USERDATA, old);
  headerPaints = 0;
  InvalidateRect(header, nullptr, TRUE);
  Pump();
  EXPECT_GE(headerPaints, 1);
  RECT r{};
  GetClientRect(header, &r);
  // The pixel at (5, 5) is white, which shows that the replacement did the painting and not the
  // header's own procedure.
  EXPECT_EQ(PixelAt(header, 5, 5), RGB(255, 255, 255));
  // Everything else still reaches the header's own procedure.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  int clicks = 0;
  list->OnColumnClick = [&](TObject *, TListColumn *) { ++clicks; };
  // x = 10 falls inside column 0 (0 to 80). The click reaches the header's own procedure and
  // becomes an OnColumnClick.
  Click(header, 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(clicks, 1);
  // The list's extended style reads back and takes new bits.
  DWORD ex = static_cast<DWORD>(SendMessageA(list->Handle, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // Setting LVS_EX_FULLROWSELECT through the raw message must show up in the RowSelect property.
  SendMessageA(list->Handle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex | LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(list->RowSelect);
}

}  // namespace
