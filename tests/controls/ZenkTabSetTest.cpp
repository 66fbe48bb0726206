#include "controls/ZenkTabSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/ControlsTestSupport.h"

namespace zenk_tab_set_test {

using namespace controls_test;

namespace {

class TTabSetProbe : public TZenkTabSet {
 public:
  using TZenkTabSet::TZenkTabSet;
  using TZenkTabSet::FFirstVisible;
  using TZenkTabSet::FHotItem;
  using TZenkTabSet::FShowArrows;
  using TZenkTabSet::FTracking;
};

constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kItem = RGB(0, 0, 255);
constexpr COLORREF kSelected = RGB(0, 255, 0);
constexpr COLORREF kHot = RGB(255, 255, 0);
constexpr COLORREF kMarker = RGB(255, 0, 255);

struct DrawnItem {
  RECT rect;
  std::string caption;
  bool selected, hot;
};

void Fill(HDC dc, const RECT &r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

class ZenkTabSetTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    tabs = new TTabSetProbe(form);
    tabs->Parent = form;
    tabs->SetBounds(0, 0, 200, 20);
    Pump();
  }
  // Owner painting: the background in kBack, each item in the colour of
  // its state.
  void Paint() {
    tabs->OnDrawBackGround = [this](TObject *sender, HDC dc, RECT *r) {
      EXPECT_EQ(sender, tabs);
      backgrounds.push_back(*r);
      Fill(dc, *r, kBack);
    };
    tabs->OnDrawItem = [this](TObject *, HDC dc, RECT *r, const AnsiString &caption, bool selected, bool hot) {
      items.push_back(DrawnItem{*r, caption, selected, hot});
      bkModes.push_back(GetBkMode(dc));
      Fill(dc, *r, hot ? kHot : selected ? kSelected : kItem);
    };
  }
  void Clicks() {
    tabs->OnLButtonDown = [this](TObject *, int item, int offset) {
      presses.push_back({item, offset});
      return true;
    };
  }
  void SetItems(std::initializer_list<const char *> captions) {
    tabs->Tabs->Clear();
    for (const char *c : captions) tabs->Tabs->Add(c);
    PaintNow(H());
    items.clear();
    backgrounds.clear();
  }
  HWND H() { return tabs->Handle; }
  COLORREF At(int x, int y) { return PixelAt(H(), x, y); }

  TTabSetProbe *tabs = nullptr;
  std::vector<DrawnItem> items;
  std::vector<RECT> backgrounds;
  std::vector<int> bkModes;
  std::vector<std::pair<int, int>> presses;
};

TEST_F(ZenkTabSetTest, ItemWidthIsSixPixelsPerCaptionByte) {
  SetItems({"ABCD", "上海", "", "A"});
  EXPECT_EQ(tabs->ItemWidth(0), 48);
  EXPECT_EQ(tabs->ItemWidth(1), 48);  // two double-byte characters
  EXPECT_EQ(tabs->ItemWidth(2), 24);
  EXPECT_EQ(tabs->ItemWidth(3), 30);
}

TEST_F(ZenkTabSetTest, ItemsLieSideBySideFromTheStartMargin) {
  SetItems({"AB", "CDE", "F"});
  RECT r{};
  ASSERT_TRUE(tabs->GetItemRect(0, r));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 41);
  EXPECT_EQ(r.bottom, 20);
  ASSERT_TRUE(tabs->GetItemRect(2, r));
  EXPECT_EQ(r.left, 83);
  EXPECT_EQ(r.right, 113);
  EXPECT_FALSE(tabs->GetItemRect(3, r));
  EXPECT_FALSE(tabs->GetItemRect(-1, r));

  struct Case {
    int x, y, item, offset;
  };
  for (Case c : {Case{4, 5, -1, 0}, Case{5, 5, 0, 36}, Case{40, 5, 0, 1}, Case{41, 0, 1, 42},
                 Case{112, 19, 2, 1}, Case{113, 5, -1, 0}, Case{150, 5, -1, 0}, Case{10, 20, -1, 0},
                 Case{10, -1, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    int offset = 0;
    EXPECT_EQ(tabs->ItemAtPosI(c.x, c.y, &offset), c.item);
    EXPECT_EQ(offset, c.offset);
  }
}

TEST_F(ZenkTabSetTest, EventsPaintBackgroundThenItems) {
  Paint();
  SetItems({"AB", "CDE", "F"});
  tabs->TabIndex = 1;
  PaintNow(H());
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0].right, 200);
  EXPECT_EQ(backgrounds[0].bottom, 20);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].caption, "CDE");
  EXPECT_EQ(items[1].rect.left, 41);
  EXPECT_EQ(items[1].rect.right, 83);
  EXPECT_TRUE(items[1].selected);
  EXPECT_FALSE(items[0].selected);
  EXPECT_FALSE(items[0].hot);
  for (int mode : bkModes) EXPECT_EQ(mode, TRANSPARENT);
  EXPECT_EQ(tabs->FShowArrows, 0);
  EXPECT_EQ(At(2, 10), kBack);
  EXPECT_EQ(At(20, 10), kItem);
  EXPECT_EQ(At(60, 10), kSelected);
  EXPECT_EQ(At(150, 10), kBack);
}

TEST_F(ZenkTabSetTest, OverflowingItemsShowTheArrows) {
  Paint();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});  // 5 + 5 * 48 > 200
  PaintNow(H());
  EXPECT_EQ(tabs->FShowArrows, 1);
  // 5 + 3 * 48 = 149 fits the usable 172; the fourth item does not.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2].rect.right, 149);
  EXPECT_EQ(items[3].caption, "<");
  EXPECT_EQ(items[3].rect.left, 172);
  EXPECT_EQ(items[3].rect.right, 186);
  EXPECT_EQ(items[4].caption, ">");
  EXPECT_EQ(items[4].rect.left, 186);
  EXPECT_EQ(items[4].rect.right, 200);
  EXPECT_EQ(tabs->ItemAtPosI(160, 5, nullptr), -1);
  EXPECT_EQ(tabs->ItemAtPosI(172, 5, nullptr), -2);
  EXPECT_EQ(tabs->ItemAtPosI(185, 5, nullptr), -2);
  EXPECT_EQ(tabs->ItemAtPosI(186, 5, nullptr), -3);
  EXPECT_EQ(tabs->ItemAtPosI(199, 5, nullptr), -3);
  RECT r{};
  EXPECT_FALSE(tabs->GetItemRect(3, r));
}

TEST_F(ZenkTabSetTest, ClicksGoToTheFormAndArrowsScroll) {
  Paint();
  Clicks();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});
  int before = tabs->TabIndex;
  Press(H(), 20, 5);
  Release(H(), 20, 5);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0], std::make_pair(0, 53 - 20));
  EXPECT_EQ(tabs->TabIndex(), before);  // the base's selection did not run
  // ">" scrolls while items beyond the usable width remain.
  for (int expected : {1, 2, 2}) {
    Press(H(), 190, 5);
    Release(H(), 190, 5);
    EXPECT_EQ(tabs->FFirstVisible, expected);
  }
  EXPECT_EQ(items.back().caption, ">");
  // A click now reaches the item shown first.
  Press(H(), 20, 5);
  Release(H(), 20, 5);
  EXPECT_EQ(presses.back().first, 2);
  // "<" scrolls back, not below 0.
  for (int expected : {1, 0, 0}) {
    Press(H(), 175, 5);
    Release(H(), 175, 5);
    EXPECT_EQ(tabs->FFirstVisible, expected);
  }
  EXPECT_EQ(presses.size(), 2u);
}

TEST_F(ZenkTabSetTest, DoubleClickOnAnArrowScrollsTwice) {
  Paint();
  Clicks();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});
  DoubleClick(H(), 190, 5);
  EXPECT_EQ(tabs->FFirstVisible, 2);
}

TEST_F(ZenkTabSetTest, WithoutOnLButtonDownTheBaseSelectsAndArrowsDoNotScroll) {
  Paint();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});
  POINT p{20, 5};
  int expected = tabs->ItemAtPos(p);
  ASSERT_GE(expected, 0);
  Press(H(), p.x, p.y);
  Release(H(), p.x, p.y);
  EXPECT_EQ(tabs->TabIndex(), expected);
  Press(H(), 190, 5);
  Release(H(), 190, 5);
  EXPECT_EQ(tabs->FFirstVisible, 0);
}

TEST_F(ZenkTabSetTest, HotItemRepaintsOnlyTheTwoItemsAndLeavingRepaintsAll) {
  Paint();
  SetItems({"AB", "CDE", "F"});
  MoveTo(H(), 20, 5);
  EXPECT_EQ(tabs->FHotItem, 0);
  EXPECT_EQ(tabs->FTracking, 1);
  EXPECT_EQ(At(20, 10), kHot);
  // A mark in item 2 and in the background stays unless they are repainted.
  HDC dc = GetDC(H());
  SetPixel(dc, 100, 10, kMarker);
  SetPixel(dc, 150, 10, kMarker);
  ReleaseDC(H(), dc);
  MoveTo(H(), 50, 5);
  EXPECT_EQ(tabs->FHotItem, 1);
  EXPECT_EQ(At(20, 10), kItem);
  EXPECT_EQ(At(60, 10), kHot);
  EXPECT_EQ(At(100, 10), kMarker);
  EXPECT_EQ(At(150, 10), kMarker);
  // Within the same item nothing is repainted.
  items.clear();
  MoveTo(H(), 55, 6);
  EXPECT_TRUE(items.empty());
  // Leaving the control repaints everything.
  MoveTo(form->Handle, 300, 200);
  EXPECT_EQ(tabs->FHotItem, -1);
  EXPECT_EQ(tabs->FTracking, 0);
  EXPECT_EQ(At(60, 10), kItem);
  EXPECT_EQ(At(100, 10), kItem);
  EXPECT_EQ(At(150, 10), kBack);
}

TEST_F(ZenkTabSetTest, HotArrowIsPassedToTheItemPainter) {
  Paint();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});
  MoveTo(H(), 190, 5);
  EXPECT_EQ(tabs->FHotItem, -3);
  EXPECT_EQ(At(193, 10), kHot);
  items.clear();
  PaintNow(H());
  ASSERT_EQ(items.size(), 5u);
  EXPECT_FALSE(items[3].hot);
  EXPECT_TRUE(items[4].hot);
}

TEST_F(ZenkTabSetTest, ResizeThatMakesItemsFitResetsTheFirstVisible) {
  Paint();
  Clicks();
  SetItems({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"});
  Press(H(), 190, 5);
  Release(H(), 190, 5);
  Press(H(), 190, 5);
  Release(H(), 190, 5);
  ASSERT_EQ(tabs->FFirstVisible, 2);
  // Still arrows, but room for more at the right: the paint moves back.
  tabs->Width = 230;
  PaintNow(H());
  EXPECT_EQ(tabs->FShowArrows, 1);
  EXPECT_EQ(tabs->FFirstVisible, 1);  // 5 + 4 * 48 = 197 <= 202
  tabs->Width = 300;
  PaintNow(H());
  EXPECT_EQ(tabs->FShowArrows, 0);
  EXPECT_EQ(tabs->FFirstVisible, 0);
}

TEST_F(ZenkTabSetTest, WithoutOnDrawBackGroundTheBasePaintsButNeverErases) {
  tabs->BackgroundColor = static_cast<TColor>(RGB(9, 99, 199));
  SetItems({"AB"});
  EXPECT_EQ(At(150, 10), RGB(9, 99, 199));
  HDC dc = GetDC(H());
  SetPixel(dc, 150, 10, kMarker);
  EXPECT_EQ(tabs->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(H(), dc);
  EXPECT_EQ(At(150, 10), kMarker);
}

}  // namespace

}  // namespace zenk_tab_set_test
