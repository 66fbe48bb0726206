#include "controls/ZKPageTab.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/controls/ControlsTestSupport.h"

namespace zk_page_tab_test {

using namespace controls_test;

namespace {

// Reads the strip's layout state.
class TPageTabProbe : public TZKPageTab {
 public:
  using TZKPageTab::TZKPageTab;
  using TZKPageTab::FActiveIndex;
  using TZKPageTab::FFirstIndex;
  using TZKPageTab::FLastIndex;
  using TZKPageTab::FLeftButtonRect;
  using TZKPageTab::FRightButtonRect;
  using TZKPageTab::FSpinState;
  using TZKPageTab::FTabRects;
  using TZKPageTab::FTitleWidths;
};

constexpr COLORREF kStrip = RGB(10, 20, 30);
constexpr COLORREF kBorder = RGB(200, 0, 0);
constexpr COLORREF kButton = RGB(100, 100, 100);
constexpr COLORREF kActive = RGB(0, 150, 0);
constexpr COLORREF kArrow = RGB(0, 0, 200);
constexpr COLORREF kActiveFont = RGB(255, 255, 0);
constexpr COLORREF kFont = RGB(255, 255, 255);

class ZKPageTabTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    tab = new TPageTabProbe(form);
    tab->Parent = form;
    tab->Color = static_cast<TColor>(kStrip);
    tab->BorderColor = static_cast<TColor>(kBorder);
    tab->ButtonColor = static_cast<TColor>(kButton);
    tab->ActiveButtonColor = static_cast<TColor>(kActive);
    tab->ArrowColor = static_cast<TColor>(kArrow);
    tab->ActiveFontColor = static_cast<TColor>(kActiveFont);
    tab->OnTitleChange = [this](TObject *sender, int index) {
      EXPECT_EQ(sender, tab);
      changes.push_back(index);
      firstAtChange = tab->FFirstIndex;
    };
    Pump();
  }
  HWND H() { return tab->Handle; }
  COLORREF At(int x, int y) { return PixelAt(H(), x, y); }
  void SetTitles(std::initializer_list<const char *> titles) {
    TStringList list;
    for (const char *t : titles) list.Add(t);
    tab->SetTitles(&list);
    PaintNow(H());
  }
  // Ten titles that do not all fit the 188-pixel strip.
  void SetManyTitles() {
    SetTitles({"Title0", "Title1", "Title2", "Title3", "Title4", "Title5", "Title6", "Title7", "Title8",
               "Title9"});
  }
  // Whether some pixel of r has colour c.
  bool AnyPixel(const RECT &r, COLORREF c) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) == c) return true;
    return false;
  }

  TPageTabProbe *tab = nullptr;
  std::vector<int> changes;
  int firstAtChange = -1;
};

TEST_F(ZKPageTabTest, ConstructorSetsTheInitialValues) {
  TZKPageTab fresh(nullptr);
  EXPECT_EQ(fresh.Color(), clBackground);
  EXPECT_EQ(fresh.ActiveFontColor(), clBlue);
  EXPECT_EQ(fresh.BorderColor(), clGray);
  EXPECT_EQ(fresh.ArrowColor(), clBlack);
  EXPECT_EQ(fresh.ButtonColor(), clSilver);
  EXPECT_EQ(fresh.ActiveButtonColor(), clBlack);
  EXPECT_EQ(fresh.Slope(), 4);
  EXPECT_EQ(fresh.Titles->Count(), 0);
  EXPECT_EQ(fresh.Width(), 188);
  EXPECT_EQ(fresh.Height(), 24);
  EXPECT_EQ(fresh.Font->Name(), "Tahoma");
  EXPECT_EQ(fresh.Font->Size(), 9);
  EXPECT_TRUE(fresh.Font->Style().Contains(fsBold));
  EXPECT_EQ(fresh.Font->Color(), static_cast<TColor>(RGB(255, 255, 255)));
  EXPECT_EQ(fresh.Font->Charset(), DEFAULT_CHARSET);
}

TEST_F(ZKPageTabTest, SpinButtonsAreFramedWithArrows) {
  EXPECT_EQ(tab->FLeftButtonRect.right, 12);  // the font's pixel height
  EXPECT_EQ(tab->FRightButtonRect.left, 176);
  // Frames in the border colour, faces in the button colour.
  EXPECT_EQ(At(0, 0), kBorder);
  EXPECT_EQ(At(11, 23), kBorder);
  EXPECT_EQ(At(176, 0), kBorder);
  EXPECT_EQ(At(187, 23), kBorder);
  EXPECT_EQ(At(5, 3), kButton);
  EXPECT_EQ(At(182, 3), kButton);
  // The left arrow points left from (4, 12) to x = 8; the right one right
  // from x = 180 to (184, 12).
  EXPECT_EQ(At(6, 12), kArrow);
  EXPECT_EQ(At(8, 12), kArrow);
  EXPECT_EQ(At(3, 12), kButton);
  EXPECT_EQ(At(182, 12), kArrow);
  EXPECT_EQ(At(180, 12), kArrow);
  EXPECT_EQ(At(185, 12), kButton);
}

TEST_F(ZKPageTabTest, HeldSpinButtonMovesItsArrowOutwards) {
  struct Case {
    int pressX;
    BYTE state;
    int outer, inner;  // pixels that the held arrow covers / leaves
  };
  for (Case c : {Case{5, 0, 3, 8}, Case{182, 1, 185, 180}}) {
    SCOPED_TRACE(c.pressX);
    Press(H(), c.pressX, 12);
    EXPECT_EQ(tab->FSpinState, c.state);
    EXPECT_EQ(At(c.outer, 12), kArrow);
    EXPECT_EQ(At(c.inner, 12), kButton);
    // The release may come anywhere in the control.
    Release(H(), 90, 12);
    EXPECT_EQ(tab->FSpinState, 255);
    EXPECT_EQ(At(c.outer, 12), kButton);
    EXPECT_EQ(At(c.inner, 12), kArrow);
  }
}

TEST_F(ZKPageTabTest, WithoutTitlesOnlyButtonsAndStripShowAndNothingScrolls) {
  EXPECT_TRUE(AllPixels(H(), RECT{12, 0, 176, 24}, kStrip));
  Press(H(), 182, 12);
  Release(H(), 182, 12);
  tab->SetFocus();
  Pump();
  Key(VK_RIGHT);
  EXPECT_EQ(tab->FFirstIndex, 0);
  EXPECT_EQ(tab->FLastIndex, 0);
  EXPECT_TRUE(AllPixels(H(), RECT{12, 0, 176, 24}, kStrip));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ZKPageTabTest, TabRectanglesFollowTitleWidthsAndSlope) {
  SetTitles({"AB", "CDE", "F"});
  int w0 = tab->FTitleWidths[0], w1 = tab->FTitleWidths[1];
  ASSERT_GT(w0, 0);
  const RECT &r0 = tab->FTabRects[0];
  const RECT &r1 = tab->FTabRects[1];
  EXPECT_EQ(r0.left, 12 + 4);
  EXPECT_EQ(r0.right, r0.left + w0 + 4 * 4 + 8);
  EXPECT_EQ(r1.left, r0.right);
  EXPECT_EQ(r1.right, r1.left + w1 + 24);
  EXPECT_EQ(r0.top, 0);
  EXPECT_EQ(r0.bottom, 24);
  EXPECT_EQ(tab->FLastIndex, 3);
}

TEST_F(ZKPageTabTest, SlopedTabsLeaveTheStripBetweenTheirFeet) {
  SetTitles({"AB", "CDE", "FG"});
  int l0 = tab->FTabRects[0].left;  // 16: the active tab slopes from (12, 0) to (20, 24)
  int r1 = tab->FTabRects[1].right;
  // Left of the first tab: covered at the top, strip at the foot.
  EXPECT_EQ(At(l0 - 2, 2), kActive);
  EXPECT_EQ(At(l0 - 2, 21), kStrip);
  // Between the inactive tabs 1 and 2: they overlap at the top and part at
  // the bottom, where the strip shows.
  EXPECT_EQ(At(r1, 2), kButton);
  EXPECT_EQ(At(r1, 22), kStrip);
  EXPECT_EQ(At(r1 - 1, 22), kStrip);
  EXPECT_EQ(At(r1 + 1, 22), kStrip);
}

TEST_F(ZKPageTabTest, ActiveTabIsPaintedLastInItsColours) {
  SetTitles({"AB", "CDE", "FG"});
  const RECT r0 = tab->FTabRects[0], r1 = tab->FTabRects[1];
  // The active tab 0 lies over the top left of tab 1.
  EXPECT_EQ(At(r1.left + 2, 2), kActive);
  EXPECT_EQ(At(r1.left + 4, 20), kButton);
  EXPECT_EQ(At(r0.left + 2, 2), kActive);
  // Title texts: the active one in ActiveFontColor, the others in the font's.
  EXPECT_TRUE(AnyPixel(r0, kActiveFont));
  EXPECT_FALSE(AnyPixel(r0, kFont));
  EXPECT_TRUE(AnyPixel(RECT{r1.left + 12, 0, r1.right, 24}, kFont));
  EXPECT_FALSE(AnyPixel(r1, kActiveFont));
}

TEST_F(ZKPageTabTest, StraightTabsAreRectanglesAndTheActiveOneHasTheGradient) {
  tab->Slope = 0;
  SetTitles({"AB", "CDE", "FG"});
  const RECT r0 = tab->FTabRects[0], r1 = tab->FTabRects[1];
  EXPECT_EQ(r0.left, 12);
  // Inactive: a rectangle framed in the border colour; the active tab's
  // right side covers tab 1's left one.
  EXPECT_EQ(At(r1.left, 12), kActive);
  EXPECT_EQ(At(r1.right, 12), kBorder);
  EXPECT_EQ(At(r1.left + 2, 20), kButton);
  EXPECT_EQ(At(r1.right, 22), kBorder);  // tab 2's left side
  // Active: ButtonColor in the middle, up to 36 % lighter at the edges:
  // 100 + 36 * 155 / 100 = 155.
  EXPECT_EQ(At(r0.left + 1, 12), kButton);
  EXPECT_EQ(At(r0.left + 1, 1), RGB(155, 155, 155));
  EXPECT_EQ(At(r0.left + 1, 23), RGB(155, 155, 155));
  // y = 6: (12 - 6) * 80 / 24 = 20 %: 100 + 20 * 155 / 100 = 131.
  EXPECT_EQ(At(r0.left + 1, 6), RGB(131, 131, 131));
  EXPECT_EQ(At(r0.left + 1, 0), kActive);  // the outline's top row
}

TEST_F(ZKPageTabTest, RightSpinButtonScrollsAndShowsTheSliver) {
  SetManyTitles();
  ASSERT_LT(tab->FLastIndex, 10);
  EXPECT_EQ(At(14, 12), kStrip);
  Press(H(), 182, 12);
  Release(H(), 182, 12);
  EXPECT_EQ(tab->FFirstIndex, 1);
  EXPECT_TRUE(changes.empty());  // scrolling does not change the title
  EXPECT_EQ(tab->FActiveIndex, 0);
  // Title 0, the active one, is the sliver before the first title.
  EXPECT_EQ(tab->FTabRects[0].left, 12);
  EXPECT_EQ(tab->FTabRects[0].right, 16);
  EXPECT_EQ(At(14, 12), kActive);
  Press(H(), 182, 12);
  Release(H(), 182, 12);
  EXPECT_EQ(tab->FFirstIndex, 2);
  EXPECT_EQ(At(14, 12), kButton);  // now title 1, inactive
  // The left spin button scrolls back, down to 0.
  for (int expected : {1, 0, 0}) {
    Press(H(), 5, 12);
    Release(H(), 5, 12);
    EXPECT_EQ(tab->FFirstIndex, expected);
  }
  EXPECT_EQ(At(14, 12), kStrip);
}

TEST_F(ZKPageTabTest, RightSpinButtonStopsWhenTheLastTitleShows) {
  SetManyTitles();
  for (int i = 0; i < 20; ++i) {
    Press(H(), 182, 12);
    Release(H(), 182, 12);
  }
  EXPECT_EQ(tab->FLastIndex, 10);
  int first = tab->FFirstIndex;
  EXPECT_GT(first, 0);
  Press(H(), 182, 12);
  Release(H(), 182, 12);
  EXPECT_EQ(tab->FFirstIndex, first);
  int last = tab->FLastIndex - 1;
  EXPECT_GE(tab->FRightButtonRect.left, tab->FTabRects[last].left + tab->FTitleWidths[last] + 9 * 4);
}

TEST_F(ZKPageTabTest, StraightTabsDrawNoSliver) {
  tab->Slope = 0;
  SetManyTitles();
  Press(H(), 182, 12);
  Release(H(), 182, 12);
  ASSERT_EQ(tab->FFirstIndex, 1);
  EXPECT_EQ(At(12, 12), kBorder);  // title 1's left side, no sliver before it
  EXPECT_EQ(tab->FTabRects[1].left, 12);
}

TEST_F(ZKPageTabTest, ClickingTheSliverMakesItActiveAndFirst) {
  SetManyTitles();
  tab->SetActiveTabItem(3);
  changes.clear();
  tab->FFirstIndex = 2;
  tab->CalculateTabRects();
  PaintNow(H());
  EXPECT_EQ(At(14, 12), kButton);  // title 1 as a 4-pixel sliver
  Press(H(), 14, 12);
  Release(H(), 14, 12);
  EXPECT_EQ(tab->FActiveIndex, 1);
  EXPECT_EQ(tab->FFirstIndex, 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_EQ(At(tab->FTabRects[1].left + 2, 2), kActive);
}

TEST_F(ZKPageTabTest, ClickingATitleFiresOnTitleChangeOnceAndTheActiveOneNot) {
  SetTitles({"AB", "CDE", "FG"});
  const RECT r1 = tab->FTabRects[1];
  Press(H(), r1.left + 6, 12);
  Release(H(), r1.left + 6, 12);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_EQ(tab->FActiveIndex, 1);
  EXPECT_EQ(At(r1.left + 4, 20), kActive);
  Press(H(), r1.left + 6, 12);
  Release(H(), r1.left + 6, 12);
  EXPECT_EQ(changes, std::vector<int>{1});
  // Outside every tab (the strip right of the last one): nothing.
  Press(H(), 170, 12);
  Release(H(), 170, 12);
  EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ZKPageTabTest, ClickingTheCutLastTitleScrollsItIntoView) {
  SetManyTitles();
  int last = tab->FLastIndex - 1;
  ASSERT_GE(last, 1);
  ASSERT_LT(tab->FRightButtonRect.left, tab->FTabRects[last].left + tab->FTitleWidths[last] + 5 * 4);
  Press(H(), tab->FTabRects[last].left + 6, 12);
  Release(H(), tab->FTabRects[last].left + 6, 12);
  EXPECT_EQ(changes, std::vector<int>{last});
  EXPECT_GT(tab->FFirstIndex, 0);
  EXPECT_GT(tab->FLastIndex, last);
  EXPECT_EQ(firstAtChange, tab->FFirstIndex);
}

TEST_F(ZKPageTabTest, SetActiveTabItemScrollsFarTitlesToTheEnd) {
  SetManyTitles();
  tab->SetActiveTabItem(9);
  ASSERT_EQ(changes, std::vector<int>{9});
  // Scrolled before the event fired; title 9 is the last one shown.
  EXPECT_EQ(firstAtChange, tab->FFirstIndex);
  EXPECT_GT(tab->FFirstIndex, 0);
  EXPECT_EQ(tab->FLastIndex, 10);
  EXPECT_EQ(At(tab->FTabRects[9].left + 4, 20), kActive);
  // Back to a title before the first shown: it becomes the first.
  tab->SetActiveTabItem(1);
  EXPECT_EQ(tab->FFirstIndex, 1);
  EXPECT_EQ(changes, (std::vector<int>{9, 1}));
  // The active index again, or out of range: nothing.
  tab->SetActiveTabItem(1);
  tab->SetActiveTabItem(-1);
  tab->SetActiveTabItem(10);
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ZKPageTabTest, SetActiveTabItemMakesATooWideTitleTheFirst) {
  SetTitles({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "A very long title wider than the whole strip"});
  ASSERT_LT(tab->FLastIndex, 10);
  tab->SetActiveTabItem(10);
  EXPECT_EQ(tab->FFirstIndex, 10);
  EXPECT_EQ(tab->FLastIndex, 11);
  EXPECT_EQ(tab->FTabRects[10].right, tab->FRightButtonRect.left - 4);
  EXPECT_EQ(At(tab->FTabRects[10].left + 4, 20), kActive);
}

TEST_F(ZKPageTabTest, ArrowKeysScrollWithoutChangingTheTitle) {
  SetManyTitles();
  EXPECT_EQ(tab->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  tab->SetFocus();
  Pump();
  Key(VK_RIGHT);
  EXPECT_EQ(tab->FFirstIndex, 1);
  Key(VK_RIGHT);
  EXPECT_EQ(tab->FFirstIndex, 2);
  EXPECT_EQ(At(14, 12), kButton);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(tab->FFirstIndex, 0);
  EXPECT_EQ(tab->FActiveIndex, 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ZKPageTabTest, TitlesAreLimitedTo128) {
  for (int i = 0; i < 130; ++i) tab->AddTitle("T");
  EXPECT_EQ(tab->Titles->Count(), 128);
  tab->AddTitle(nullptr);
  EXPECT_EQ(tab->Titles->Count(), 128);
  TStringList many;
  for (int i = 0; i < 200; ++i) many.Add(IntToStr(i));
  tab->SetTitles(&many);
  EXPECT_EQ(tab->Titles->Count(), 128);
  EXPECT_EQ(tab->Titles->Strings[127](), "127");
  tab->SetTitles(nullptr);
  EXPECT_EQ(tab->Titles->Count(), 128);
}

TEST_F(ZKPageTabTest, SetTitlesAndClearTitleResetTheIndexes) {
  SetManyTitles();
  tab->SetActiveTabItem(9);
  ASSERT_GT(tab->FFirstIndex, 0);
  SetTitles({"X", "Y"});
  EXPECT_EQ(tab->FFirstIndex, 0);
  EXPECT_EQ(tab->FActiveIndex, 0);
  EXPECT_EQ(tab->FLastIndex, 2);
  tab->ClearTitle();
  EXPECT_EQ(tab->Titles->Count(), 0);
  EXPECT_EQ(tab->FLastIndex, 0);
  EXPECT_TRUE(AllPixels(H(), RECT{12, 0, 176, 24}, kStrip));
}

TEST_F(ZKPageTabTest, SettersPaintAtOnce) {
  SetTitles({"AB", "CDE"});
  const RECT r0 = tab->FTabRects[0], r1 = tab->FTabRects[1];
  // No pump between the setter and the read.
  tab->BorderColor = static_cast<TColor>(RGB(1, 2, 3));
  EXPECT_EQ(At(0, 0), RGB(1, 2, 3));
  tab->ArrowColor = static_cast<TColor>(RGB(4, 5, 6));
  EXPECT_EQ(At(6, 12), RGB(4, 5, 6));
  tab->ButtonColor = static_cast<TColor>(RGB(7, 8, 9));
  EXPECT_EQ(At(5, 3), RGB(7, 8, 9));
  EXPECT_EQ(At(r1.left + 4, 20), RGB(7, 8, 9));
  tab->ActiveButtonColor = static_cast<TColor>(RGB(10, 11, 12));
  EXPECT_EQ(At(r0.left + 2, 2), RGB(10, 11, 12));
  tab->Color = static_cast<TColor>(RGB(13, 14, 15));
  EXPECT_EQ(At(170, 12), RGB(13, 14, 15));
  static_cast<TControl *>(tab)->Color = static_cast<TColor>(RGB(22, 23, 24));  // through the base
  EXPECT_EQ(tab->Color(), static_cast<TColor>(RGB(22, 23, 24)));
  EXPECT_EQ(At(170, 12), RGB(22, 23, 24));
  tab->ActiveFontColor = static_cast<TColor>(RGB(16, 17, 18));
  EXPECT_TRUE(AnyPixel(r0, RGB(16, 17, 18)));
  tab->SetFontColor(static_cast<TColor>(RGB(19, 20, 21)));
  EXPECT_TRUE(AnyPixel(r1, RGB(19, 20, 21)));
}

}  // namespace

}  // namespace zk_page_tab_test
