/*
 * Tests TXPEdit's look and text handling: it keeps the sunken client-edge style, yet its outermost
 * pixel ring shows FlatFrameColor and the ring just inside shows the field colour. The frame also
 * survives a colour change and typed input, and reading the text into a too-small ANSI buffer
 * stops on a whole character. The fixture puts a 120x22 edit on the shared form and pumps
 * messages, so the edit has a handle and has painted before any test reads pixels.
 */
#include "controls/Xpedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/ControlFrame.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XpeditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    edit = new TXPEdit(form);
    edit->Parent = form;
    edit->SetBounds(10, 10, 120, 22);
    Pump();
  }
  TXPEdit *edit = nullptr;
};

TEST_F(XpeditTest, KeepsTheSunkenEdgeStyle) {
  // The extended style is read back from the window itself, so the test checks the live style
  // rather than a property.
  auto ex = static_cast<DWORD>(GetWindowLongPtrA(edit->Handle, GWL_EXSTYLE));
  EXPECT_TRUE(ex & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(ex & WS_EX_STATICEDGE);
}

TEST_F(XpeditTest, OuterRingIsFlatAndInnerRingIsTheFieldColour) {
  HWND h = edit->Handle;
  COLORREF field = ColorToRGB(edit->Color);
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  // Outer probes sit at x 0 or 119 and y 0 or 21, covering the corners and edge midpoints of the
  // 120x22 bounds; inner probes sit one pixel further in.
  const Probe probes[] = {
      {0, 0, FlatFrameColor},    {119, 0, FlatFrameColor}, {0, 21, FlatFrameColor}, {119, 21, FlatFrameColor},
      {60, 0, FlatFrameColor},   {60, 21, FlatFrameColor}, {0, 11, FlatFrameColor}, {119, 11, FlatFrameColor},
      {1, 1, field},             {118, 1, field},          {1, 20, field},          {118, 20, field},
      {60, 1, field},            {60, 20, field},          {1, 11, field},          {118, 11, field},
  };
  for (const Probe &p : probes) EXPECT_EQ(PixelAt(h, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(XpeditTest, InnerRingFollowsColourAndFrameSurvivesTyping) {
  edit->Color = clYellow;
  // Repaints at once so the yellow field is on screen before the pixel reads.
  PaintNow(edit->Handle);
  EXPECT_EQ(PixelAt(edit->Handle, 1, 1), ColorToRGB(clYellow));
  EXPECT_EQ(PixelAt(edit->Handle, 0, 0), FlatFrameColor);
  edit->SetFocus();
  // Each character is posted as WM_CHAR with a repeat count of 1; the BYTE cast keeps the
  // character code unsigned.
  for (char c : AnsiString("12.5")) PostMessageA(edit->Handle, WM_CHAR, static_cast<BYTE>(c), 1);
  Pump();
  EXPECT_EQ(edit->Text(), AnsiString("12.5"));
  EXPECT_EQ(PixelAt(edit->Handle, 0, 0), FlatFrameColor);
  // The inner corner opposite (1, 1) checks that the field colour still fills the whole inner ring
  // after typing.
  EXPECT_EQ(PixelAt(edit->Handle, 118, 20), ColorToRGB(clYellow));
}

TEST_F(XpeditTest, ReadingTheTextIntoASmallBufferNeverEndsInHalfACharacter) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "价";
  edit->Text = text;
  char buffer[64];
  // Filling with 'X' means a missing terminator would show up as stray bytes in the string built
  // below.
  std::memset(buffer, 'X', sizeof buffer);
  // 63 bytes would end inside the 32nd character: 31 characters come back.
  EXPECT_EQ(GetWindowTextA(edit->Handle, buffer, sizeof buffer), 62);
  // Matching exactly 62 bytes proves the terminator sits right after the 31st whole character.
  EXPECT_EQ(std::string(buffer), text.substr(0, 62));
}

}  // namespace
