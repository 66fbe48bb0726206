/*
 * Exercises the tab set control through a fixture that puts a 300-by-21 strip of three tabs on a
 * shown form. The fixture records every index OnChange is asked about and counts every OnClick.
 * The tests click tab centres taken from ItemRect and switch OnChange between allowing and
 * refusing. They also draw tabs through the owner-draw events and scroll tabs that overflow the
 * strip with its arrows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi/Rects.h"
#include "platform/vcl/Tabs.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class TabsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 200));
    tabs = new TTabSet(form.get());
    tabs->Parent = form.get();
    tabs->SetBounds(0, 100, 300, 21);
    for (const char *s : {"One", "Two", "Three"}) tabs->Tabs()->Add(s);
    // Each proposed index is logged before the answer, so refused changes still appear in asked;
    // refuse decides allow for the next request.
    tabs->OnChange = [this](TObject *, int next, bool &allow) {
      asked.push_back(next);
      allow = !refuse;
    };
    tabs->OnClick = [this](TObject *) { ++clicks; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Integer centre of a rectangle, used as the click point on a tab.
  static POINT Middle(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  std::unique_ptr<TForm> form;
  TTabSet *tabs = nullptr;
  std::vector<int> asked;
  bool refuse = false;
  int clicks = 0;
};

TEST_F(TabsTest, ClicksSelectThroughOnChange) {
  EXPECT_EQ(tabs->TabIndex, -1);
  RECT r0 = tabs->ItemRect(0), r1 = tabs->ItemRect(1);
  EXPECT_EQ(r0.left, 5);  // StartMargin
  EXPECT_EQ(r1.left, r0.right);
  POINT p = Middle(r1);
  EXPECT_EQ(tabs->ItemAtPos(p), 1);
  Click(tabs->Handle, p.x, p.y);
  EXPECT_EQ(tabs->TabIndex, 1);
  refuse = true;
  p = Middle(tabs->ItemRect(2));
  Click(tabs->Handle, p.x, p.y);
  EXPECT_EQ(tabs->TabIndex, 1);
  refuse = false;
  // Setting TabIndex from code asks OnChange too.
  tabs->TabIndex = 0;
  // Both clicks and the code assignment were asked about, the refused click included. Both clicks
  // also counted as OnClick, the refused one too, while the assignment from code added none.
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(clicks, 2);
  // SelectNext(false) goes backwards, and from index 0 it wraps to the last tab, 2.
  tabs->SelectNext(false);
  EXPECT_EQ(tabs->TabIndex, 2);
  EXPECT_THROW(tabs->TabIndex = 5, Exception);
}

TEST_F(TabsTest, OwnerDrawMeasuresAndDrawsEachTab) {
  std::vector<std::pair<int, bool>> drawn;
  tabs->Style = tsOwnerDraw;
  tabs->OnMeasureTab = [](TObject *, int index, int &w) { w = 40 + index * 10; };
  tabs->OnDrawTab = [&](TObject *, TCanvas *c, const RECT &r, int index, bool selected) {
    drawn.emplace_back(index, selected);
    c->Brush->Color = clRed;
    c->FillRect(r);
  };
  tabs->TabIndex = 2;
  tabs->Repaint();
  RECT r0 = tabs->ItemRect(0), r2 = tabs->ItemRect(2);
  // Tab 0 is the measured 40 + 0*10 plus 18; tab 2 is 40 + 2*10 = 60 plus the same 18.
  EXPECT_EQ(r0.right - r0.left, 40 + 18);  // the measured width and the slanted edges
  EXPECT_EQ(r2.right - r2.left, 60 + 18);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn.back(), std::make_pair(2, true));  // the selected tab last
  POINT m = Middle(r0);
  EXPECT_EQ(PixelAt(tabs->Handle, m.x, m.y), RGB(255, 0, 0));
}

TEST_F(TabsTest, TabsThatDoNotFitScrollByTheArrows) {
  for (int i = 0; i < 12; ++i) tabs->Tabs()->Add("More tabs " + IntToStr(i));
  tabs->Repaint();
  int n = tabs->Tabs()->Count;
  RECT last = tabs->ItemRect(n - 1);
  // With 15 tabs on a 300-pixel strip the last one is out of sight, so its rectangle is empty.
  EXPECT_TRUE(IsRectEmpty(&last));
  EXPECT_LT(tabs->VisibleTabs(), n);
  // The arrows sit at the strip's right end: x = 292 hits the right arrow and x = 276 the left
  // one. Each click shifts FirstIndex by one.
  Click(tabs->Handle, 300 - 8, 10);  // the right arrow
  EXPECT_EQ(tabs->FirstIndex, 1);
  Click(tabs->Handle, 300 - 24, 10);  // the left arrow
  EXPECT_EQ(tabs->FirstIndex, 0);
  tabs->TabIndex = n - 1;  // brought into sight
  last = tabs->ItemRect(n - 1);
  EXPECT_FALSE(IsRectEmpty(&last));
  // The tab brought into sight must end left of the 32 pixels the arrows take.
  EXPECT_LE(last.right, 300 - 32);
  // Removing the selected tab keeps the index in range.
  tabs->Tabs()->Delete(n - 1);
  EXPECT_EQ(tabs->TabIndex, n - 2);
}

}  // namespace
