/*
 * Covers TMsgDrawGrid's extra events, which see a message before the grid's own handling and can
 * keep it from the grid through a handled flag. The fixture puts a 340 x 140 grid on the form and
 * hooks the base mouse and key events to append to a shared log, so the log shows whether the
 * grid's own processing ran after an extra event. Mouse cases send messages straight to the
 * window, while the selection and key cases go through simulated input. The last two cases check
 * the column-width notice and the notice sent after each paint.
 */
#include "controls/Msgdrawgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/ControlsTestSupport.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace msgdrawgrid_test {

using namespace controls_test;

namespace {

class MsgDrawGridTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    grid = new TMsgDrawGrid(form);
    grid->Parent = form;
    grid->SetBounds(0, 0, 340, 140);
    // These base handlers only log, so a log entry shows the grid's own processing reached its
    // standard event.
    grid->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { log.push_back("base down"); };
    grid->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) { log.push_back("base up"); };
    grid->OnKeyDown = [this](TObject *, WORD &, TShiftState) { log.push_back("base keydown"); };
    grid->OnKeyUp = [this](TObject *, WORD &, TShiftState) { log.push_back("base keyup"); };
    Pump();
  }
  HWND H() { return grid->Handle; }

  TMsgDrawGrid *grid = nullptr;
  std::vector<std::string> log;
};

TEST_F(MsgDrawGridTest, MouseEventsSeeTheMessageFirstAndMaySwallowIt) {
  struct Case {
    UINT msg;
    // A pointer to member lets one loop set each of the four mouse events in turn.
    TMsgGridMouseEvent TMsgDrawGrid::*event;
    const char *base;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, &TMsgDrawGrid::OnLButtonDown, "base down"},
      {WM_LBUTTONUP, &TMsgDrawGrid::OnLButtonUp, "base up"},
      {WM_RBUTTONDOWN, &TMsgDrawGrid::OnRButtonDown, "base down"},
      {WM_RBUTTONUP, &TMsgDrawGrid::OnRButtonUp, "base up"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.msg);
    for (bool keep : {true, false}) {
      log.clear();
      int gotX = -1, gotY = -1;
      // handled arrives as true; keep decides whether the message stops at this event or goes on
      // to the grid.
      grid->*c.event = [&](TObject *sender, int x, int y, bool *handled) {
        EXPECT_EQ(sender, grid);
        EXPECT_TRUE(*handled);  // starts as true
        gotX = x;
        gotY = y;
        log.push_back("event");
        *handled = keep;
      };
      EXPECT_EQ(SendMessageA(H(), c.msg, 0, MAKELPARAM(150, 40)), 0);
      EXPECT_EQ(gotX, 150);
      EXPECT_EQ(gotY, 40);
      if (keep) {
        EXPECT_EQ(log, std::vector<std::string>{"event"});
      } else {
        // With handled set to false, the grid's base event follows the extra one in the same
        // message.
        EXPECT_EQ(log, (std::vector<std::string>{"event", c.base}));
      }
      // Clearing the event keeps the next case and the next value of keep from seeing this
      // handler.
      grid->*c.event = nullptr;
    }
    // Releases any mouse capture left by the button-down messages before the next message is sent.
    ReleaseCapture();
  }
}

TEST_F(MsgDrawGridTest, WithoutHandlersTheGridSeesEverything) {
  SendMessageA(H(), WM_LBUTTONDOWN, 0, MAKELPARAM(150, 40));
  SendMessageA(H(), WM_LBUTTONUP, 0, MAKELPARAM(150, 40));
  EXPECT_EQ(log, (std::vector<std::string>{"base down", "base up"}));
}

TEST_F(MsgDrawGridTest, ClickSwallowedByTheHandlerDoesNotMoveTheSelection) {
  // A handler that leaves handled at true swallows the click, so the selection stays at column 1,
  // row 1 instead of moving to cell (3, 2).
  grid->OnLButtonDown = [](TObject *, int, int, bool *) {};
  RECT cell = grid->CellRect(3, 2);
  Press(H(), cell.left + 5, cell.top + 5);
  Release(H(), cell.left + 5, cell.top + 5);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  grid->OnLButtonDown = [](TObject *, int, int, bool *handled) { *handled = false; };
  Press(H(), cell.left + 5, cell.top + 5);
  Release(H(), cell.left + 5, cell.top + 5);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(MsgDrawGridTest, CoordinatesAreUnsignedWords) {
  int gotX = 0, gotY = 0;
  grid->OnLButtonDown = [&](TObject *, int x, int y, bool *) {
    gotX = x;
    gotY = y;
  };
  // -5 and -2 packed as WORDs reach the handler as 65531 and 65534, without sign extension.
  SendMessageA(H(), WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-2)));
  EXPECT_EQ(gotX, 65531);
  EXPECT_EQ(gotY, 65534);
}

TEST_F(MsgDrawGridTest, KeyHandlerKeepsArrowsFromTheGridUnlessItLetsGo) {
  grid->SetFocus();
  Pump();
  std::vector<DWORD> downs, ups;
  bool keep = true;
  int rowAtEvent = -1;
  grid->OnKeyDown2 = [&](TObject *sender, DWORD key, bool *handled) {
    EXPECT_EQ(sender, grid);
    EXPECT_TRUE(*handled);
    downs.push_back(key);
    // The row is read inside the handler to show whether the grid had already moved when the event
    // ran.
    rowAtEvent = grid->Row;
    *handled = keep;
  };
  grid->OnKeyUp2 = [&](TObject *, DWORD key, bool *handled) {
    ups.push_back(key);
    *handled = keep;
  };
  // With keep true the grid stays on row 1 and the log stays empty: both base key events were held
  // back along with the move.
  Key(VK_DOWN);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(downs, std::vector<DWORD>{VK_DOWN});
  EXPECT_EQ(ups, std::vector<DWORD>{VK_DOWN});
  EXPECT_TRUE(log.empty());
  keep = false;
  Key(VK_DOWN);
  EXPECT_EQ(rowAtEvent, 1);  // the handler ran before the grid moved
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"base keydown", "base keyup"}));
  // Without handlers the grid moves as usual.
  grid->OnKeyDown2 = nullptr;
  grid->OnKeyUp2 = nullptr;
  // With both handlers cleared, the next down arrow moves the grid from row 2 to row 3.
  Key(VK_DOWN);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(MsgDrawGridTest, ColWidthsChangedFiresAfterTheWidthIsApplied) {
  int fired = 0, seen = 0;
  grid->OnColWidthsChanged = [&](TObject *sender) {
    EXPECT_EQ(sender, grid);
    ++fired;
    seen = grid->ColWidths[2];
  };
  // The notice fires once the new width is in place, so the handler reads 100; setting the same
  // width again sends no notice.
  grid->ColWidths[2] = 100;
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(seen, 100);
  grid->ColWidths[2] = 100;  // unchanged: no notice
  EXPECT_EQ(fired, 1);
}

TEST_F(MsgDrawGridTest, PaintedFiresAfterEveryPaintIncludingPartialOnes) {
  grid->OnDrawCell = [this](TObject *, int, int, const RECT &, TGridDrawState) {
    // Runs of cell draws collapse into one "cell" entry, so the log does not depend on how many
    // cells a paint covers.
    if (log.empty() || log.back() != "cell") log.push_back("cell");
  };
  grid->OnPainted = [this](TObject *sender) {
    EXPECT_EQ(sender, grid);
    log.push_back("painted");
  };
  PaintNow(H());
  EXPECT_EQ(log, (std::vector<std::string>{"cell", "painted"}));
  log.clear();
  RECT part = grid->CellRect(2, 2);
  // Invalidating a single cell and updating at once shows that a partial paint also ends with the
  // painted notice.
  InvalidateRect(H(), &part, FALSE);
  UpdateWindow(H());
  EXPECT_EQ(log, (std::vector<std::string>{"cell", "painted"}));
}

}  // namespace

}  // namespace msgdrawgrid_test
