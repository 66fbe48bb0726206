// The main window's drawing-tool palette: made on the first use of LineBtn
// as a child of the main window at its place, shown only over a K-line
// chart while LineBtn is down, and what the charts ask of it.
#include <string>

#include "chart/Linetool/Linetool.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace linepalettetest {

class LinePalette : public frametest::FrameTest {};

TEST_F(LinePalette, TheFirstUseMakesThePaletteAChildOfTheMainWindow) {
  EXPECT_TRUE(frame->LineBtn->Enabled);
  EXPECT_TRUE(frame->LineItems[0]->Enabled);
  Panes({kViewKLine});
  EXPECT_FALSE(frame->LineToolBoxShown());
  frame->ToggleLineToolBox();
  auto *palette = dynamic_cast<TLineToolBox *>(frame->LineToolBox);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetParent(palette->Handle), frame->Handle);
  EXPECT_NE(GetWindowLongA(palette->Handle, GWL_STYLE) & WS_CHILD, 0);
  EXPECT_EQ(palette->Left, frame->Width - 204);
  EXPECT_EQ(palette->Top, 52);
  EXPECT_EQ(palette->Width, 83);
  EXPECT_TRUE(frame->LineToolBoxShown());
  EXPECT_TRUE(frame->LineBtn->Down);

  // A tool chosen in the palette is the main window's current tool.
  palette->Buttons[2]->Click();
  EXPECT_EQ(frame->CurrentLineTool, 2);
  frame->ToggleLineToolBox();
  EXPECT_FALSE(frame->LineToolBoxShown());
  EXPECT_FALSE(frame->LineBtn->Down);
  EXPECT_FALSE(palette->ToolDown(2)) << "hiding raises the tool's button";
  EXPECT_EQ(frame->LineToolBox, palette) << "made once";
}

// The palette stands over the page's panes: a point on one of its buttons
// is the palette's, each time it is shown.
TEST_F(LinePalette, ThePaletteStandsOverThePage) {
  Panes({kViewKLine});
  frame->ToggleLineToolBox();
  auto *palette = dynamic_cast<TLineToolBox *>(frame->LineToolBox);
  ASSERT_NE(palette, nullptr);
  const auto onButton = [&]() {
    const TSpeedButton *button = palette->Buttons[2];
    return palette->ClientToScreen(POINT{button->Left + button->Width / 2, button->Top + button->Height / 2});
  };
  EXPECT_EQ(WindowFromPoint(onButton()), palette->Handle);
  // The page's window raised over its siblings while the palette hides.
  frame->UpdateLineToolBox(false);
  HWND pageWindow = page->Handle;
  while (GetParent(pageWindow) != nullptr && GetParent(pageWindow) != frame->Handle) pageWindow = GetParent(pageWindow);
  SetWindowPos(pageWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  frame->UpdateLineToolBox(true);
  ASSERT_TRUE(frame->LineToolBoxShown());
  EXPECT_EQ(WindowFromPoint(onButton()), palette->Handle) << "shown again over a new page";
}

TEST_F(LinePalette, ThePaletteShowsOnlyOverAKLineChart) {
  Panes({kViewKLine});
  frame->ToggleLineToolBox();
  ASSERT_TRUE(frame->LineToolBoxShown());
  frame->UpdateLineToolBox(false);
  EXPECT_FALSE(frame->LineToolBoxShown());
  frame->UpdateLineToolBox(true);
  EXPECT_TRUE(frame->LineToolBoxShown()) << "LineBtn is still down";
  frame->LineBtn->Down = false;
  frame->UpdateLineToolBox(true);
  EXPECT_FALSE(frame->LineToolBoxShown());
}

TEST_F(LinePalette, ClosingThePaletteRaisesLineBtn) {
  Panes({kViewKLine});
  frame->ToggleLineToolBox();
  ASSERT_TRUE(frame->LineBtn->Down);
  frame->LineToolBox->Close();
  EXPECT_FALSE(frame->LineBtn->Down);
  EXPECT_FALSE(frame->LineToolBoxShown());
}

TEST_F(LinePalette, TheChartsScaleChoiceChecksTheMainMenusItem) {
  for (int tag : {1, 0}) {
    frame->CheckMainScaleItem(tag);
    EXPECT_EQ(frame->P1->Checked, tag == 1);
    EXPECT_EQ(frame->V1->Checked, tag == 0);
  }
}

}  // namespace linepalettetest
