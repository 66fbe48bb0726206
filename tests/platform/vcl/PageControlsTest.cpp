/*
 * Exercises the tab control and the page control on a shown form, using simulated clicks and keys,
 * and checks selection, vetoes, change events, page visibility and tab layout. Each test builds
 * its controls on a fresh 400 x 300 form made in SetUp. An edit placed first in tab order gives
 * the focus somewhere to be outside the tabs. TearDown frees the form, and every control it owns,
 * before the base tear-down runs. Tests show the form and pump messages before they read
 * rectangles or click, so the simulated input reaches windows that have been created and laid out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Rects.h"
#include "platform/vcl/PageControls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class PageControlsTest : public VclTest {
 protected:
  // The edit at TabOrder 0 is the "focus elsewhere" control: once the focus is back on it,
  // Ctrl+Tab must leave the pages alone.
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    before = new TEdit(form.get());
    before->Parent = form.get();
    before->SetBounds(0, 0, 50, 20);
    before->TabOrder = 0;
  }
  // Resetting the form first destroys its controls before VclTest::TearDown runs.
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Integer halves, so RECT{10, 30, 51, 61} gives (30, 45).
  static POINT Middle(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Presses Ctrl, then Shift if asked, then Tab, and releases them in reverse order; shift true
  // gives Ctrl+Shift+Tab, which steps backwards.
  static void CtrlTab(bool shift) {
    SimulateKeyDown(VK_CONTROL);
    if (shift) SimulateKeyDown(VK_SHIFT);
    SimulateKeyDown(VK_TAB);
    Pump();  // the key state is read while the message is handled
    SimulateKeyUp(VK_TAB);
    if (shift) SimulateKeyUp(VK_SHIFT);
    SimulateKeyUp(VK_CONTROL);
    Pump();
  }
  std::unique_ptr<TForm> form;
  TEdit *before = nullptr;
};

// OnChange records the TabIndex it sees, so the vector shows the order of the switches. Setting
// refuse makes OnChanging veto the next switch.
TEST_F(PageControlsTest, TabControlSwitchesByClickAndKeysAndMayRefuse) {
  auto *tc = new TTabControl(form.get());
  tc->Parent = form.get();
  tc->SetBounds(10, 30, 300, 200);
  tc->Tabs()->Add("One");
  tc->Tabs()->Add("Two");
  tc->Tabs()->Add("Three");
  tc->TabIndex = 0;
  std::vector<int> changes;
  bool refuse = false;
  // allow is a reference: clearing it is how a handler refuses the switch.
  tc->OnChanging = [&](TObject *, bool &allow) { allow = !refuse; };
  tc->OnChange = [&](TObject *) { changes.push_back(tc->TabIndex); };
  form->Show();
  Pump();

  RECT r1 = tc->TabRect(1);
  ASSERT_FALSE(IsRectEmpty(&r1));
  EXPECT_GT(r1.left, tc->TabRect(0).left);
  POINT p = Middle(r1);
  EXPECT_EQ(tc->IndexOfTabAt(p.x, p.y), 1);
  Click(tc->Handle, p.x, p.y);
  EXPECT_EQ(tc->TabIndex, 1);
  refuse = true;
  // A refused click keeps tab 1 and adds nothing to changes.
  Click(tc->Handle, Middle(tc->TabRect(2)).x, Middle(tc->TabRect(2)).y);
  EXPECT_EQ(tc->TabIndex, 1);
  refuse = false;
  tc->SetFocus();
  Pump();
  Key(VK_RIGHT);
  EXPECT_EQ(tc->TabIndex, 2);
  Key(VK_RIGHT);  // no wrap at the end
  EXPECT_EQ(tc->TabIndex, 2);
  CtrlTab(false);  // wraps round
  EXPECT_EQ(tc->TabIndex, 0);
  CtrlTab(true);
  EXPECT_EQ(tc->TabIndex, 2);
  // There is one entry for each switch the user made: a click to 1, Right to 2, Ctrl+Tab wrapping
  // to 0, and Ctrl+Shift+Tab back to 2. The refused click and the Right at the end add none.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 2}));
  // From code: no events.
  tc->TabIndex = 0;
  EXPECT_EQ(changes.size(), 4u);
  // The messages of the control set.
  RECT got{};
  // The control answers the tab-control messages from the same data its properties give, so the
  // item rectangle matches TabRect(1).
  EXPECT_EQ(SendMessageA(tc->Handle, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_TRUE(SendMessageA(tc->Handle, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_TRUE(EqualRect(&got, &r1));
  EXPECT_EQ(SendMessageA(tc->Handle, TCM_GETCURSEL, 0, 0), 0);
  // The body starts under the tabs.
  RECT d = tc->DisplayRect;
  EXPECT_GE(d.top, r1.bottom);
  // Deleting the selected tab leaves none selected; one before it moves it.
  tc->TabIndex = 2;
  tc->Tabs()->Delete(0);
  EXPECT_EQ(tc->TabIndex, 1);
  // After deleting tab 0, the selection that was at 2 now sits at 1. Deleting that tab leaves
  // TabIndex at -1.
  tc->Tabs()->Delete(1);
  EXPECT_EQ(tc->TabIndex, -1);
}

// The pages are owned by the form but join the control by being given PageControl, so the order of
// creation gives their indexes 0, 1 and 2.
TEST_F(PageControlsTest, PagesShowOneAtATime) {
  auto *pc = new TPageControl(form.get());
  pc->Parent = form.get();
  pc->SetBounds(10, 30, 300, 200);
  TTabSheet *pages[3];
  const char *names[] = {"First", "Second", "Third"};
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TTabSheet(form.get());
    pages[i]->PageControl = pc;
    pages[i]->Caption = names[i];
  }
  auto *edit = new TEdit(form.get());
  edit->Parent = pages[1];
  edit->SetBounds(5, 5, 80, 20);
  std::vector<std::string> shown;
  // Only page 1 reports its show and hide events, so shown traces that one page's transitions.
  pages[1]->OnShow = [&](TObject *) { shown.push_back("show 1"); };
  pages[1]->OnHide = [&](TObject *) { shown.push_back("hide 1"); };
  int changes = 0;
  pc->OnChange = [&](TObject *) { ++changes; };
  form->Show();
  Pump();

  EXPECT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->ActivePage(), pages[0]);  // the first page inserted
  EXPECT_TRUE(pages[0]->Visible());
  EXPECT_FALSE(pages[1]->Visible());
  RECT d = pc->DisplayRect;
  EXPECT_EQ(pages[0]->Left(), d.left);
  EXPECT_EQ(pages[0]->Top(), d.top);
  EXPECT_EQ(pages[0]->Width(), d.right - d.left);

  POINT p = Middle(pc->TabRect(1));
  Click(pc->Handle, p.x, p.y);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_TRUE(pages[1]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  EXPECT_EQ(changes, 1);

  // Ctrl+Tab from a control on the page goes on to the next page.
  edit->SetFocus();
  Pump();
  CtrlTab(false);
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  // "show 1" comes from the click and "hide 1" from Ctrl+Tab moving on to page 2. Ctrl+Tab works
  // because the focused edit sits inside the page control.
  EXPECT_EQ(shown, (std::vector<std::string>{"show 1", "hide 1"}));
  // Ctrl+Tab with the focus elsewhere leaves the pages alone.
  before->SetFocus();
  Pump();
  CtrlTab(false);
  EXPECT_EQ(pc->ActivePage(), pages[2]);

  // A hidden tab is skipped and its page cannot be reached by the keys.
  pages[0]->TabVisible = false;
  // Tab indexes count only visible tabs: with page 0's tab hidden, page 1 is tab 0 and page 2 is
  // tab 1.
  EXPECT_EQ(pc->TabIndex, 1);
  EXPECT_EQ(pages[2]->TabIndex(), 1);
  // From page 2, the last visible tab, the next page wraps past the hidden page 0 to page 1.
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  // Moving page 2 to PageIndex 0 reorders Pages, so ActivePageIndex 0 then selects it.
  pages[2]->PageIndex = 0;
  EXPECT_EQ(pc->Pages[0], pages[2]);
  pc->ActivePageIndex = 0;
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  // A renamed page renames its tab.
  pages[2]->Caption = "Renamed, longer";
  RECT wide = pc->TabRect(0);
  EXPECT_GT(wide.right - wide.left, 60);
  // Freeing the active page activates another one.
  delete pages[2];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_NE(pc->ActivePage(), nullptr);
}

// Eight tabs in a 150-pixel-wide control cannot all fit on one row.
TEST_F(PageControlsTest, TabsThatDoNotFitScrollOrWrap) {
  auto *tc = new TTabControl(form.get());
  tc->Parent = form.get();
  tc->SetBounds(10, 30, 150, 100);
  for (int i = 0; i < 8; ++i) tc->Tabs()->Add("Tab " + IntToStr(i));
  form->Show();
  Pump();
  RECT hidden = tc->TabRect(7);
  // A tab scrolled out of sight reports an empty rectangle.
  EXPECT_TRUE(IsRectEmpty(&hidden));
  tc->TabIndex = 7;  // scrolls into sight
  RECT r7 = tc->TabRect(7);
  EXPECT_FALSE(IsRectEmpty(&r7));
  EXPECT_LE(r7.right, 150);
  // In multi-line mode the tabs wrap into rows, so every tab has a rectangle within the width and
  // the body starts below them.
  tc->MultiLine = true;
  EXPECT_GT(tc->RowCount(), 1);
  for (int i = 0; i < 8; ++i) {
    RECT r = tc->TabRect(i);
    EXPECT_FALSE(IsRectEmpty(&r)) << i;
    EXPECT_LE(r.right, 150) << i;
  }
  RECT d = tc->DisplayRect;
  EXPECT_GE(d.top, tc->TabRect(0).bottom);
}

}  // namespace
