// Drawing on the K-line chart with the mouse: placing a drawing press by
// press, texts given up, picking a drawing up and carrying it, the delete
// tool, the 128 cap, the regression tools' refusals, the pointer shapes and
// handles over drawings, and the drawing menu's three commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "chart/Lineproperty/Lineproperty.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/WindowCapture.h"
#include "tests/chart/KLineMouseFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/ViewFlags.h"

namespace klinemouse {
namespace {

// Each test gets a fresh fixture, and every message box raised meanwhile is captured rather than
// shown, so tests check the exact caption and text and pick the answer in advance.
class KLineLineEditTest : public KLineMouseTest {
 protected:
  // The snap source always answers false and the text editor starts empty, so a test that places
  // text must install its own editor or the text is given up.
  void SetUp() override {
    KLineMouseTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    SetLineSnapSource([] { return false; });
    SetLineTextEditor(nullptr);
    // Each box is stored as "caption|text" in the order raised and answered with boxAnswer; the
    // old sink is kept so TearDown can put it back.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + "|" + text);
      return boxAnswer;
    });
  }
  // The sink and both sources are restored before the base TearDown, so nothing installed here
  // outlives the test.
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    SetLineSnapSource(nullptr);
    SetLineTextEditor(nullptr);
    KLineMouseTest::TearDown();
  }

  // Records of the drawing file: its count field.
  uint32_t SavedCount() const {
    // The drawing file keeps its record count as four bytes at offset 4, read here in host byte
    // order; a file shorter than 8 bytes, or none at all, counts as zero.
    const std::string bytes = tree.Read("ZenkUser/linerec.dat");
    if (bytes.size() < 8) return 0;
    uint32_t count = 0;
    // memcpy avoids a misaligned uint32_t read from the string's buffer.
    std::memcpy(&count, bytes.data() + 4, 4);
    return count;
  }

  // The middle of the main pane's value area.
  static int MidY(const TTechForm *chart) { return (chart->PaneRect[0].top + chart->PaneRect[0].bottom) / 2; }

  // A level segment from bar a to bar b drawn with two presses of tool 2.
  TLine *Segment(TTechForm *chart, int a, int b) {
    Palette().tool = kLineSegment;
    Press(chart, chart->BarCentreX(a), MidY(chart));
    Press(chart, chart->BarCentreX(b), MidY(chart));
    // The newest drawing sits in the last used slot; nullptr means neither press placed anything.
    return chart->LineCount > 0 ? chart->Lines[chart->LineCount - 1] : nullptr;
  }

  // Tests that raise several boxes clear this first, since it collects across the whole test.
  std::vector<std::string> boxes;
  // IDYES by default, so a confirmation goes ahead unless a test sets IDNO first.
  int boxAnswer = IDYES;

 private:
  // Whatever sink was installed before SetUp, restored in TearDown.
  MessageBoxSink previousSink_;
};

// ------------------------------------------------------------------ placing

TEST_F(KLineLineEditTest, TwoPressesPlaceASegmentSaveItAndReleaseTheTool) {
  TTechForm *chart = Chart({"K"}, 60);
  Palette().tool = kLineSegment;
  Move(chart, chart->BarCentreX(10), MidY(chart));
  // With a drawing tool chosen, hovering over the plot already shows the cross.
  EXPECT_EQ(chart->CursorIndex, kCursorCross);
  Press(chart, chart->BarCentreX(10), MidY(chart));
  // The first press puts the drawing in the list at once, but it is not yet saved and the tool is
  // not yet released.
  ASSERT_EQ(chart->LineCount, 1u);
  EXPECT_EQ(chart->LineEditState, 1);
  EXPECT_EQ(chart->CursorIndex, kCursorCross);
  EXPECT_EQ(Palette().releases, 0);
  EXPECT_EQ(SavedCount(), 0u);
  // Between presses the free end follows the pointer; its Mark reads 2 while it tracks.
  Move(chart, chart->BarCentreX(15), MidY(chart) - 20);
  EXPECT_EQ(chart->Lines[0]->Anchors[1].Mark, 2);
  // The second press lands at bar 20, not 15: the anchor takes the press's bar, not the last
  // move's.
  Press(chart, chart->BarCentreX(20), MidY(chart) - 20);
  ASSERT_EQ(chart->LineCount, 1u);
  const TLine *line = chart->Lines[0];
  EXPECT_EQ(line->State, 1);
  EXPECT_EQ(line->Anchors[0].Time, chart->TimeAxis[10]);
  EXPECT_EQ(line->Anchors[1].Time, chart->TimeAxis[20]);
  EXPECT_EQ(chart->LineEditState, 0);
  // SelectedLine here equals LineCount, as it does after a drop or a delete in the tests below.
  EXPECT_EQ(chart->SelectedLine, 1u);
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
  EXPECT_EQ(Palette().releases, 1);
  EXPECT_EQ(Palette().tool, -1);
  // Only the finished drawing reaches the file.
  EXPECT_EQ(SavedCount(), 1u);
  // The placing press must not also start a zone selection.
  EXPECT_FALSE(chart->Selecting);
}

TEST_F(KLineLineEditTest, ATextWhoseDialogIsCancelledGoesAndTheToolIsReleased) {
  struct Case {
    const char *what;
    bool accept;
    uint32_t lines;
  };
  // Each case builds a new chart, but Palette persists between iterations, so its release count is
  // reset per case.
  for (const Case &c : {Case{"cancelled", false, 0}, Case{"confirmed", true, 1}}) {
    SCOPED_TRACE(c.what);
    // An editor that fills in the text and its extent and returns true stands for a confirmed
    // dialog; no editor stands for a cancelled one.
    const LineTextEditor typed = [](TLine *line) {
      std::strcpy(line->Text, "note");
      line->TextExtent = SIZE{30, 14};
      return true;
    };
    SetLineTextEditor(c.accept ? typed : nullptr);
    TTechForm *chart = Chart({"K"}, 60);
    Palette().tool = kLineText;
    Palette().releases = 0;
    Press(chart, chart->BarCentreX(10), MidY(chart));
    EXPECT_EQ(chart->LineCount, c.lines);
    EXPECT_EQ(chart->SelectedLine, c.lines);
    EXPECT_EQ(chart->LineEditState, 0);
    EXPECT_EQ(chart->CursorIndex, kCursorArrow);
    // Confirmed or cancelled, a single press ends the tool.
    EXPECT_EQ(Palette().releases, 1);
    // On cancel the slot itself is cleared, not only the count.
    EXPECT_EQ(chart->Lines[0] != nullptr, c.lines == 1);
  }
}

// The lower press at bar 10 comes first, yet Anchors[0] takes bar 20, the second press.
TEST_F(KLineLineEditTest, AGoldenSectionTakesItsSecondPressAsItsFirstAnchor) {
  TTechForm *chart = Chart({"K"}, 60);
  Palette().tool = kLineGolden;
  Press(chart, chart->BarCentreX(10), MidY(chart) + 30);
  Press(chart, chart->BarCentreX(20), MidY(chart) - 30);
  ASSERT_EQ(chart->LineCount, 1u);
  EXPECT_EQ(chart->Lines[0]->Anchors[0].Time, chart->TimeAxis[20]);
  EXPECT_EQ(chart->Lines[0]->Anchors[1].Time, chart->TimeAxis[10]);
  EXPECT_EQ(SavedCount(), 1u);
}

TEST_F(KLineLineEditTest, OnlyLinesAndFansStartOutsideTheVisibleBars) {
  struct Case {
    int tool;
    uint32_t lines;
  };
  // Horizontal lines and boxes are refused past the newest bar; two-point lines and Gann fans
  // accept a first anchor there.
  for (const Case &c : {Case{kLineHorizontal, 0}, Case{kLineBox, 0}, Case{kLineTwoPoint, 1}, Case{kLineGannFan, 1}}) {
    SCOPED_TRACE(c.tool);
    TTechForm *chart = Chart({"K"}, 60);
    Palette().tool = c.tool;
    Palette().releases = 0;
    // Right of the newest bar's centre.
    Press(chart, chart->BarCentreX(59) + 20, MidY(chart));
    EXPECT_EQ(chart->LineCount, c.lines);
    EXPECT_EQ(chart->Lines[0] != nullptr, c.lines == 1);
    // A refused press neither releases the tool nor falls through to a zone selection; an accepted
    // one has only its first anchor, so nothing is released yet.
    EXPECT_EQ(Palette().tool, c.tool);  // still chosen
    EXPECT_EQ(Palette().releases, 0);
    EXPECT_FALSE(chart->Selecting);
  }
}

TEST_F(KLineLineEditTest, WithOneHundredAndTwentyEightDrawingsAToolPressIsAPlainPress) {
  TTechForm *chart = Chart({"K"}, 60);
  // Drawings are put straight into the slots, bypassing placement, until the cap is reached.
  for (int i = 0; i < kTechMaxLines; ++i) {
    TLine *line = CreateLineByType(kLineHorizontal);
    line->State = 1;
    line->Anchors[0].Time = chart->TimeAxis[i % 60];
    line->Anchors[0].Price = 5.0f;  // below the bars: never under the pointer
    chart->Lines[chart->LineCount++] = line;
  }
  // Hit tests use the drawings' contexts, so these must be refreshed before any press.
  chart->UpdateLineContexts();
  chart->SelectedLine = chart->LineCount;
  Palette().tool = kLineSegment;
  Press(chart, chart->BarCentreX(10), MidY(chart));
  EXPECT_EQ(chart->LineCount, static_cast<uint32_t>(kTechMaxLines));
  EXPECT_EQ(chart->LineEditState, 0);
  EXPECT_TRUE(chart->Selecting);  // the press went on to a zone selection
  // The release ends the zone selection the press started.
  Release(chart, chart->BarCentreX(10), MidY(chart));
}

TEST_F(KLineLineEditTest, RegressionToolsOnlyOnABarMainChartWithoutOverlays) {
  // Both texts end in two spaces and are compared exactly.
  const std::string onlyMain = std::string("提示|") + "线性回归带和回归通道只能在主图上绘制。  ";
  const std::string onlyBars =
      std::string("提示|") + "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ";
  enum Setup { kPlain, kSubPane, kOtherMain, kLowerCaseBar, kOverlay };
  struct Case {
    const char *what;
    Setup setup;
    std::string box;
  };
  const Case cases[] = {
      {"on a sub pane", kSubPane, onlyMain},
      {"over a main chart of another indicator", kOtherMain, onlyBars},
      {"with an overlay", kOverlay, onlyBars},
      {"on the bars", kPlain, ""},
      {"on bars named in lower case", kLowerCaseBar, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    TTechForm *chart = Chart({"K", "VOL"}, 60);
    if (c.setup == kOtherMain) std::strcpy(chart->PaneIndex[0]->name, "MACD");
    if (c.setup == kLowerCaseBar) std::strcpy(chart->PaneIndex[0]->name, "bar");
    // An overlay added on the bar main chart is enough for a refusal.
    if (c.setup == kOverlay) chart->AddOverlay(H(3, 0), true, false);
    Palette().tool = kLineRegressionZone;
    // The sub pane case presses in the middle of pane 1; the others in the main pane's middle.
    const int y = c.setup == kSubPane ? (chart->PaneRect[1].top + chart->PaneRect[1].bottom) / 2 : MidY(chart);
    Press(chart, chart->BarCentreX(10), y);
    // An empty expected text means the tool is accepted: no box, and the first press places the
    // drawing.
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(chart->LineCount, 1u);
    } else {
      // A refused press raises exactly one box and creates nothing.
      EXPECT_EQ(boxes, std::vector<std::string>{c.box});
      EXPECT_EQ(chart->LineCount, 0u);
      EXPECT_FALSE(chart->Selecting);
    }
  }
}

// ------------------------------------------------------------------ carrying

TEST_F(KLineLineEditTest, APressPicksADrawingUpTheMoveCarriesItTheNextPressDropsIt) {
  struct Case {
    const char *what;
    int grab;  // bar grabbed: 10 the first end, 20 the body
    int32_t carried;
    int32_t anchors[2];  // bars afterwards
  };
  const Case cases[] = {
      {"the body, 30 pixels right", 20, kCursorHand2, {15, 35}},
      {"the first end, 30 pixels right", 10, kCursorDrag, {15, 30}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K"}, 60);
    // Drawn bars appear to sit 6 pixels apart, so a 30-pixel move is 5 bars: the body case moves
    // both ends 10→15 and 30→35, the end case only the first end 10→15.
    TLine *line = Segment(chart, 10, 30);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(SavedCount(), 1u);
    // A full redraw settles the anchors' pixel positions before they are used as press points.
    chart->RedrawScreen(true);
    const int x = chart->BarCentreX(c.grab);
    const int y = line->Anchors[0].Y;
    Press(chart, x, y);
    // Edit state 2 and line state 2 mark the drawing as carried; the shape tells a body grab from
    // an end grab.
    EXPECT_EQ(chart->LineEditState, 2);
    EXPECT_EQ(chart->CursorIndex, c.carried);
    EXPECT_EQ(line->State, 2);
    Move(chart, x + 30, y);
    // Carrying does not clip the pointer to a rectangle.
    EXPECT_FALSE(Confined());
    Press(chart, x + 30, y);
    EXPECT_EQ(line->State, 1);
    EXPECT_EQ(chart->LineEditState, 0);
    // After the drop the pointer is still over the drawing, so the hand shows.
    EXPECT_EQ(chart->CursorIndex, kCursorHand);
    EXPECT_EQ(chart->SelectedLine, chart->LineCount);
    EXPECT_EQ(line->Anchors[0].Time, chart->TimeAxis[c.anchors[0]]);
    EXPECT_EQ(line->Anchors[1].Time, chart->TimeAxis[c.anchors[1]]);
    // Dropping rewrites the saved drawing rather than adding one.
    EXPECT_EQ(SavedCount(), 1u);
  }
}

TEST_F(KLineLineEditTest, ACarriedDrawingPullsThePointerBackWhereAnEndWouldLeaveThePlot) {
  TTechForm *chart = Chart({"K"}, 60);
  TLine *line = Segment(chart, 10, 30);
  ASSERT_NE(line, nullptr);
  const int x = chart->BarCentreX(20);
  const int y = line->Anchors[0].Y;
  Press(chart, x, y);
  // Grabbed at bar 20, between its ends, the drawing is carried whole.
  ASSERT_EQ(line->DragMode, 2);
  // The carry point is 10 bars right of the first end: the pointer may go
  // no further left than the plot's left edge plus those 60 pixels.
  const int least = line->Context.PlotRect.left + (x - line->Anchors[0].X);
  // The real cursor is set 2 pixels inside the plot's left edge before the move, so any pull-back
  // shows in GetCursorPos.
  const POINT far = chart->ClientToScreen(POINT{line->Context.PlotRect.left + 2, y});
  SetCursorPos(far.x, far.y);
  Move(chart, line->Context.PlotRect.left + 2, y);
  POINT now{};
  GetCursorPos(&now);
  // With 10 bars of 6 pixels, least is the plot's left edge plus 60; the pointer is put back
  // exactly there.
  EXPECT_EQ(now.x, chart->ClientToScreen(POINT{least, y}).x);
  EXPECT_FALSE(Confined());
  // A press at the allowed spot drops the drawing and ends the carry.
  Press(chart, least, y);
}

// ------------------------------------------------------------------ hover and the delete tool

TEST_F(KLineLineEditTest, TheHoverShowsHandlesAndShapesOverDrawings) {
  struct Case {
    const char *what;
    int32_t tool;
    int bar;  // bar under the pointer, -1 away from the drawing
    int32_t shape;
    uint8_t handles;
  };
  // Tool -1 means no tool is chosen; tool 18 is the delete tool, also used in the delete test
  // below.
  const Case cases[] = {
      {"the body", -1, 20, kCursorHand, 1},
      {"an end", -1, 10, kCursorDrag, 1},
      {"the delete tool on the body", 18, 20, kCursorRubber, 1},
      {"away from it", -1, -1, kCursorArrow, 0},
      {"a drawing tool anywhere", kLineBox, 20, kCursorCross, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K"}, 60);
    TLine *line = Segment(chart, 10, 30);
    ASSERT_NE(line, nullptr);
    Palette().tool = c.tool;
    // The away case stays at bar 20 but 40 pixels below the line.
    const int y = c.bar < 0 ? line->Anchors[0].Y + 40 : line->Anchors[0].Y;
    Move(chart, chart->BarCentreX(c.bar < 0 ? 20 : c.bar), y);
    EXPECT_EQ(chart->CursorIndex, c.shape);
    // Handles show only while no drawing tool is chosen; a drawing tool shows the cross and hides
    // them.
    EXPECT_EQ(line->ShowHandles, c.handles);
  }
}

// The handles appear and vanish on the window as a new composition shows
// them, and leave the window as it was.
TEST_F(KLineLineEditTest, HoverHandlesOnTheWindowMatchAComposition) {
  TTechForm *chart = Chart({"K"}, 60);
  TLine *line = Segment(chart, 10, 30);
  ASSERT_NE(line, nullptr);
  chart->RedrawScreen(true);
  // Sampled 3 pixels up and left of the second end, where a handle covers but the bare line does
  // not.
  const POINT corner{line->Anchors[1].X - 3, line->Anchors[1].Y - 3};
  // Each call captures the window afresh, so it reflects what is on screen now.
  const auto pixel = [&] {
    auto pixels = CaptureWindow(chart->Handle);
    return PixelToColor(ReadPixel(*pixels, corner.x, corner.y));
  };
  const COLORREF bare = pixel();
  Move(chart, chart->BarCentreX(20), line->Anchors[0].Y);
  ASSERT_EQ(line->ShowHandles, 1);
  const COLORREF shown = pixel();
  EXPECT_NE(shown, bare);
  chart->RedrawScreen(true);
  // A full redraw keeps the handles while the hover lasts.
  EXPECT_EQ(pixel(), shown);
  Move(chart, chart->BarCentreX(20), line->Anchors[0].Y + 40);
  ASSERT_EQ(line->ShowHandles, 0);
  // Leaving the drawing takes the handles off the window at once, without a redraw.
  EXPECT_EQ(pixel(), bare);
  chart->RedrawScreen(true);
  EXPECT_EQ(pixel(), bare);
}

// Resting on a drawing shows its tool, the hint that a right click edits
// it and the main pane's value at the pointer's height; nothing beside it
// or while another drawing is being placed.
TEST_F(KLineLineEditTest, RestingOnADrawingShowsItsToolAndTheValueThere) {
  TTechForm *chart = Chart({"K"}, 60);
  TLine *line = Segment(chart, 10, 30);
  ASSERT_NE(line, nullptr);
  const int y = line->Anchors[0].Y;
  const RECT &pane = chart->PaneRect[0];
  const double minimum = chart->PaneRange[0][0];
  const double maximum = chart->PaneRange[0][1];
  // Inverts the pane's value mapping with a 3-pixel bottom margin and 20 pixels taken off the
  // height: with bottom 220, top 0, range 10 to 20 and y 110, (220−110−3) / (200/10) + 10 = 15.35.
  const double value = (pane.bottom - y - 3) / ((pane.bottom - pane.top - 17 - 3) / (maximum - minimum)) + minimum;
  char expected[128];
  std::snprintf(expected, sizeof expected, "两点线段（点击右键修改属性）\r\n%.*f",
                std::clamp(CountDecimals(maximum), 0, 4), value);
  struct Case {
    const char *what;
    int dy;
    int32_t editState;
    bool shown;
  };
  const Case cases[] = {
      {"on the segment", 0, 0, true},
      {"beside it", 40, 0, false},
      {"while another drawing is placed", 0, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Palette().tips.clear();
    // Tip coordinates are reset to -1, so a case that shows nothing can be told from one that sets
    // them.
    chart->TipX = chart->TipY = -1;
    chart->LineEditState = c.editState;
    // Each case arms the hover itself and sends the hover message directly, with client
    // coordinates.
    chart->HoverArmed = true;
    const int x = chart->BarCentreX(20);
    SendMessageA(chart->Handle, WM_MOUSEHOVER, 0, MAKELPARAM(x, y + c.dy));
    ASSERT_EQ(Palette().tips.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(Palette().tips[0].text, expected);
    // The tip stands 21 pixels below the pointer, in screen coordinates.
    POINT at{x, y + 21};
    ::ClientToScreen(chart->Handle, &at);
    EXPECT_EQ(Palette().tips[0].point.x, at.x);
    EXPECT_EQ(Palette().tips[0].point.y, at.y);
    EXPECT_EQ(chart->TipX, x);
    EXPECT_EQ(chart->TipY, y);
  }
  // Put back to idle, so the chart is not left with a drawing being placed.
  chart->LineEditState = 0;
}

// The value label lifted from over a line leaves the line on the window as
// a composition shows it.
TEST_F(KLineLineEditTest, ErasingTheValueLabelKeepsTheDrawingUnderIt) {
  TTechForm *chart = Chart({"K"}, 60);
  Palette().tool = kLineTwoPoint;
  Press(chart, chart->BarCentreX(10), MidY(chart));
  Press(chart, chart->BarCentreX(20), MidY(chart));
  ASSERT_EQ(chart->LineCount, 1u);
  const int lineY = chart->Lines[0]->Anchors[0].Y;
  // No cross, so the capture shows the plain composition with the line.
  chart->DragPoint = POINT{-1, -1};
  chart->RedrawScreen(true);
  const auto composed = CaptureWindow(chart->Handle);
  // The cross a little under the line at the chart's left: the label
  // stands at the pane's right edge, over the line.
  chart->DragPoint = POINT{chart->BarCentreX(30), lineY + 6};
  // Drawing the labels records the value label's rectangle in CursorMarks[0].
  chart->DrawCursorLabels(false, nullptr);
  const RECT label = chart->CursorMarks[0];
  ASSERT_LT(label.top, lineY);
  ASSERT_GT(label.bottom, lineY);
  int linePixels = 0;
  // Along the line's row inside the label, count pixels where the canvas now differs from the
  // composition: those are line pixels the label covered.
  for (int x = label.left; x < label.right; ++x) {
    BYTE r = 0, g = 0, b = 0;
    chart->Canvas.GetPixel(x, lineY, &r, &g, &b);
    linePixels += PixelToColor(ReadPixel(*composed, x, lineY)) != RGB(r, g, b) ? 1 : 0;
  }
  ASSERT_GT(linePixels, 0) << "the line does not run under the label";
  // Erasing the labels must restore every pixel under the label to the composition, line included.
  chart->DrawCursorLabels(true, nullptr);
  const auto erased = CaptureWindow(chart->Handle);
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x)
      ASSERT_EQ(ReadPixel(*erased, x, y), ReadPixel(*composed, x, y)) << x << "," << y;
  // Reset so later drawing shows no cross.
  chart->DragPoint = POINT{-1, -1};
}

TEST_F(KLineLineEditTest, TheDeleteToolRemovesTheDrawingItPresses) {
  TTechForm *chart = Chart({"K"}, 60);
  Segment(chart, 10, 30);
  TLine *kept = Segment(chart, 40, 50);
  ASSERT_EQ(chart->LineCount, 2u);
  Palette().tool = 18;
  Palette().releases = 0;
  // Pressed on the first segment's body at bar 20.
  Press(chart, chart->BarCentreX(20), chart->Lines[0]->Anchors[0].Y);
  ASSERT_EQ(chart->LineCount, 1u);
  // The kept drawing moves down to slot 0 and the freed slot is cleared.
  EXPECT_EQ(chart->Lines[0], kept);
  EXPECT_EQ(chart->Lines[1], nullptr);
  EXPECT_EQ(chart->SelectedLine, 1u);
  // One deletion ends the delete tool, like finishing a drawing.
  EXPECT_EQ(Palette().releases, 1);
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
  // The file is rewritten with only the remaining drawing.
  EXPECT_EQ(SavedCount(), 1u);
}

// ------------------------------------------------------------------ the drawing menu

TEST_F(KLineLineEditTest, ARightClickOnADrawingOpensItsMenuElsewhereTheViewsMenu) {
  TTechForm *chart = Chart({"K"}, 60);
  TLine *line = Segment(chart, 10, 30);
  ASSERT_NE(line, nullptr);
  // Every menu that opens is answered with Escape, and its item captions are recorded in order of
  // opening.
  MenuAnswer answer(VK_ESCAPE);
  bool handled = false;
  chart->FormContextPopup(chart, POINT{chart->BarCentreX(20), line->Anchors[0].Y}, handled);
  EXPECT_TRUE(handled);
  // The drawing's slot is stored in the delete item's Tag for the menu commands to use.
  EXPECT_EQ(chart->DelLine->Tag, 0);
  ASSERT_EQ(MenuAnswer::Menus().size(), 1u);
  // Three items, in this order: delete this drawing, delete all, drawing properties.
  EXPECT_EQ(MenuAnswer::Menus()[0], (std::vector<std::string>{"删除画线(&E)", "全部删除(&A)", "画线属性(&P)"}));
  // Pressed 40 pixels off the drawing, another menu opens whose first item is not the drawing's.
  chart->FormContextPopup(chart, POINT{chart->BarCentreX(20), line->Anchors[0].Y + 40}, handled);
  ASSERT_GE(MenuAnswer::Menus().size(), 2u);
  EXPECT_NE(MenuAnswer::Menus()[1][0], "删除画线(&E)");
}

TEST_F(KLineLineEditTest, DeleteOneOrAllByTheMenu) {
  TTechForm *chart = Chart({"K"}, 60);
  Segment(chart, 10, 30);
  Segment(chart, 40, 50);
  ASSERT_EQ(SavedCount(), 2u);
  // A stale slot does nothing.
  for (intptr_t stale : {intptr_t{-1}, intptr_t{2}}) {
    chart->DelLine->Tag = stale;
    chart->DelLineClick(chart->DelLine);
    EXPECT_EQ(chart->LineCount, 2u);
  }
  chart->DelLine->Tag = 0;
  // Deleting while a drawing is carried also ends the carry.
  chart->LineEditState = 2;
  chart->DelLineClick(chart->DelLine);
  EXPECT_EQ(chart->LineCount, 1u);
  EXPECT_EQ(chart->LineEditState, 0);
  EXPECT_EQ(SavedCount(), 1u);
  Segment(chart, 5, 15);
  // Answering No to the confirmation keeps every drawing and the file, after exactly one box.
  boxAnswer = IDNO;
  chart->A1Click(chart->A1);
  EXPECT_EQ(chart->LineCount, 2u);
  EXPECT_EQ(SavedCount(), 2u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string("确认|") + "删除该品种当前周期上的所有自画线吗？  ");
  boxAnswer = IDYES;
  // Answering Yes empties the chart, clears slot 0 and saves an empty file.
  chart->A1Click(chart->A1);
  EXPECT_EQ(chart->LineCount, 0u);
  EXPECT_EQ(chart->SelectedLine, 0u);
  EXPECT_EQ(chart->Lines[0], nullptr);
  EXPECT_EQ(SavedCount(), 0u);
}

// On a day chart the dialog's stamps lose their time of day and anchor at
// the first bar dated on or after them; a date after the last bar anchors
// at the last bar.
TEST_F(KLineLineEditTest, ThePropertiesOnADayChartAnchorAtTheFirstBarOnOrAfterEachDate) {
  TTechForm *chart = Chart({"K"}, 60);
  TLine *line = Segment(chart, 10, 30);
  ASSERT_NE(line, nullptr);
  // Tag 0 points the properties command at the first drawing.
  chart->DelLine->Tag = 0;
  // The chart's own property dialog answers: the first date is bar 12's
  // day at 10:30, the second one after the last bar.
  const PackedMinuteStamp day12(chart->TimeAxis[12]);
  TDateTime first = 0;
  TDateTime firstClock = 0;
  TDateTime late = 0;
  ASSERT_TRUE(TryEncodeDateTime(static_cast<int>(day12.Year()), static_cast<int>(day12.Month()),
                                static_cast<int>(day12.Day()), 0, 0, 0, first));
  ASSERT_TRUE(TryEncodeDateTime(static_cast<int>(day12.Year()), static_cast<int>(day12.Month()),
                                static_cast<int>(day12.Day()), 10, 30, 0, firstClock));
  ASSERT_TRUE(TryEncodeDateTime(2030, 1, 1, 0, 0, 0, late));
  // Actions posted here run while the modal dialog's loop is running, which is how the dialog gets
  // answered.
  dialogtest::LaterActions later(WM_APP + 74);
  int shown = 0;
  bool modal = false;
  bool accept = false;
  // Finds the dialog among the chart's components, notes whether a modal dialog is open, fills
  // every field, then presses XPButton2 to accept or XPButton3 to cancel.
  const auto answer = [&] {
    TLinePropertyDlg *dialog = nullptr;
    for (int i = 0; i < chart->ComponentCount && dialog == nullptr; ++i)
      dialog = dynamic_cast<TLinePropertyDlg *>(chart->Components[i]);
    ASSERT_NE(dialog, nullptr);
    ++shown;
    modal = ModalDialogOpen;
    dialog->DateTimePicker1->DateTime = first;
    dialog->DateTimePicker2->DateTime = firstClock;
    dialog->DateTimePicker3->DateTime = late;
    dialog->Edit1->Text = "12.5";
    dialog->Edit2->Text = "13.5";
    dialog->Color = RGB(1, 2, 3);
    (accept ? dialog->XPButton2 : dialog->XPButton3)->Click();
  };
  later.Post(nullptr, answer);
  chart->N35Click(chart->N35);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(modal);
  // The cancelled dialog leaves the first anchor at bar 10.
  EXPECT_EQ(line->Anchors[0].Time, chart->TimeAxis[10]);  // cancelled
  accept = true;
  later.Post(nullptr, answer);
  chart->N35Click(chart->N35);
  // Stop the posted actions before checking results.
  later.Stop();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(line->Color, RGB(1, 2, 3));
  // Bar 12's date at 10:30 still anchors at bar 12: the time of day is dropped.
  EXPECT_EQ(line->Anchors[0].Time, chart->TimeAxis[12]);
  // The date past the last bar anchors at bar 59, the last one.
  EXPECT_EQ(line->Anchors[1].Time, chart->TimeAxis[59]);
  EXPECT_FLOAT_EQ(line->Anchors[1].Price, 13.5f);
  // The anchor's pixel position is recomputed for its new bar, within one pixel.
  EXPECT_NEAR(line->Anchors[0].X, chart->BarCentreX(12), 1);
  // A stale slot, or an empty chart, shows no dialog.
  chart->DelLine->Tag = 1;
  chart->N35Click(chart->N35);
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace klinemouse
