// The page's border rings on its surface: the active pane's two rings in
// the active colour, ring 0 of the others in the border colour, ring 1 of
// an inactive quote table in the inner colour, repainted at once when the
// active pane changes; a zoomed page's rings around the whole page; and
// the splitter feedback leaving every pixel as it was.
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/WindowCapture.h"
#include "tests/views/page/PageFormTest.h"
#include "views/records/ViewKinds.h"

namespace {

using namespace pagetest;

class PageBorders : public PageFormTest {
 protected:
  // A page of 400 x 300 with a blank pane on the left and a quote table on
  // the right; each half is 201 pixels wide, the right one from x 200.
  void OpenTwoPanes() {
    OpenBlank(400, 300);
    Command(kMsgPaneSplitVertical, page->ViewAt(0));
    left = page->Root->First->First->View;
    Command(kMsgPaneQuoteTable, page->Root->First->Second->View);
    right = page->Root->First->Second->View;
    ASSERT_EQ(right->Attr.Kind, kViewQuoteTable);
  }
  COLORREF At(int x, int y) const {
    std::shared_ptr<PixelBuffer> shot = CaptureWindow(page->Handle());
    return shot ? PixelToColor(ReadPixel(*shot, x, y)) : 0xFFFFFFFF;
  }
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  void Check(const std::vector<Probe> &probes, const char *when) const {
    std::shared_ptr<PixelBuffer> shot = CaptureWindow(page->Handle());
    ASSERT_TRUE(shot);
    for (const Probe &p : probes)
      EXPECT_EQ(PixelToColor(ReadPixel(*shot, p.x, p.y)), p.colour) << when << " at " << p.x << "," << p.y;
  }

  TMultiViewChild *left = nullptr;
  TMultiViewChild *right = nullptr;
};

TEST_F(PageBorders, RingsFollowTheActivePaneAtOnce) {
  OpenTwoPanes();
  left->Activate();
  Pump();
  // Left ring 0 at x 0 and 199, ring 1 at x 1 and 198; right ring 0 at x
  // 200 and 399, ring 1 at 201 and 398.
  Check({{0, 150, kActiveBorder}, {1, 150, kActiveBorder}, {199, 150, kActiveBorder}, {100, 1, kActiveBorder},
         {200, 150, kBorder}, {399, 150, kBorder}, {201, 150, kInnerBorder}, {300, 1, kInnerBorder}},
        "left active");
  page->SetActivePane(right);
  // No repaint of the page: the rings were painted by the change itself.
  Check({{0, 150, kBorder}, {1, 150, kBackground}, {198, 150, kBackground}, {200, 150, kActiveBorder},
         {201, 150, kActiveBorder}, {398, 150, kActiveBorder}},
        "right active");
  page->SetActivePane(left);
  Check({{201, 150, kInnerBorder}, {200, 150, kBorder}, {1, 150, kActiveBorder}}, "left again");
}

TEST_F(PageBorders, AZoomedPageHasTheActiveRingsAroundItsClientArea) {
  OpenTwoPanes();
  Command(kMsgPaneZoom, right);
  Pump();
  Check({{0, 150, kActiveBorder}, {1, 150, kActiveBorder}, {399, 150, kActiveBorder}, {398, 150, kActiveBorder},
         {200, 0, kActiveBorder}, {200, 299, kActiveBorder}},
        "zoomed");
}

TEST_F(PageBorders, TheDragFeedbackLeavesEveryPixelAsItWas) {
  OpenTwoPanes();
  left->Activate();
  Pump();
  std::shared_ptr<PixelBuffer> before = CaptureWindow(page->Handle());
  ASSERT_TRUE(before);
  Press(200, 150);
  // The three lines at 199, 200 and 201 are inverted while the drag lasts.
  EXPECT_EQ(At(200, 150), kBorder ^ 0xFFFFFF);
  EXPECT_EQ(At(199, 150), kActiveBorder ^ 0xFFFFFF);
  MoveTo(180, 150);
  EXPECT_EQ(At(200, 150), kBorder);
  EXPECT_EQ(At(180, 150), PixelToColor(ReadPixel(*before, 180, 150)) ^ 0xFFFFFF);
  MoveTo(200, 150);
  EXPECT_EQ(At(180, 150), PixelToColor(ReadPixel(*before, 180, 150)));
  // The ratios were recomputed on the way: a press and release without a
  // move is what leaves the layout as it was.
  Release(200, 150);
  before = CaptureWindow(page->Handle());
  Press(200, 150);
  Release(200, 150);
  std::shared_ptr<PixelBuffer> after = CaptureWindow(page->Handle());
  ASSERT_TRUE(after);
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) differing += ReadPixel(*before, x, y) != ReadPixel(*after, x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
