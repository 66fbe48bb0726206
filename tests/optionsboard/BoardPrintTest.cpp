// Printing the board: its picture in black and white on one page, turned
// on a portrait page, with the grid backgrounds and the selected row white
// and the moneyness backgrounds black, framed one unit outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "platform/gdi/PngFile.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/PrintPicture.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "tests/optionsboard/BoardFixture.h"
#include "views/helpers/ViewFlags.h"

namespace boardtest {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Answers the print dialog with a file and an orientation while it lives.
class PrintAnswer {
 public:
  PrintAnswer(std::string file, TPrinterOrientation orientation, bool ok = true) {
    previous_ = SetPrintDialogSink([this, file, orientation, ok](TPrintChoice &choice) {
      ++asked;
      EXPECT_TRUE(ModalDialogOpen);
      choice.FileName = file;
      choice.Orientation = orientation;
      return ok;
    });
  }
  ~PrintAnswer() { SetPrintDialogSink(previous_); }
  PrintAnswer(const PrintAnswer &) = delete;
  PrintAnswer &operator=(const PrintAnswer &) = delete;
  int asked = 0;

 private:
  TPrintDialogSink previous_;
};

class BoardPrintTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    saved_ = std::to_array(ColorTable);
    // Every scheme colour its own, apart from the button face.
    for (int n = 1; n <= kColorCount; ++n) ColorTable[n - 1] = static_cast<int32_t>(RGB(3 * n, 255 - 2 * n, 40 + n));
    previousBox_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT) {
      boxes.emplace_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxSink(previousBox_);
    std::copy(saved_.begin(), saved_.end(), ColorTable);
    BoardFixture::TearDown();
  }

  static uint32_t Scheme(int n) { return ColorToPixel(static_cast<COLORREF>(ColorTable[n - 1])); }
  std::string File(const char *name) const { return tree.Path(std::string("ZenkUser/print/") + name).string(); }
  static uint32_t At(const PixelBuffer &sheet, int x, int y) { return ReadPixel(sheet, x, y) & 0xFFFFFF; }

  // The page pixel in the middle of where window pixel (x, y) lands.
  static POINT Landing(const PrintPictureLayout &l, int w, int h, int x, int y) {
    const int px = l.turned ? h - 1 - y : x;
    const int py = l.turned ? x : y;
    const int pw = l.turned ? h : w;
    const int ph = l.turned ? w : h;
    return POINT{l.marginX + static_cast<int>((px + 0.5) * l.width / pw),
                 l.marginY + static_cast<int>((py + 0.5) * l.height / ph)};
  }
  static bool Uniform(const PixelBuffer &view, int x, int y) {
    const uint32_t c = ReadPixel(view, x, y) & 0xFFFFFF;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if ((ReadPixel(view, x + dx, y + dy) & 0xFFFFFF) != c) return false;
    return true;
  }

  struct Checked {
    int moneyness = 0;  // moneyness pixels found black
    int selected = 0;   // selected-row pixels found white
    int strike = 0;     // strike-column pixels found white
    int wrong = 0;
  };

  // Prints the shown board on a page of the orientation and compares each
  // uniform patch of its picture with the page.
  Checked PrintAndCompare(TReportTStl *board, TPrinterOrientation orientation, bool expectTurned) {
    Checked out;
    const std::string file = File(expectTurned ? "turned.png" : "plain.png");
    {
      PrintAnswer answer(file, orientation);
      board->PrintView();
      EXPECT_EQ(answer.asked, 1);
    }
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_TRUE(boxes.empty());
    const auto printed = ReadPng(file);
    const auto view = CaptureWindow(board->Handle);
    if (!printed || !view) {
      ADD_FAILURE() << "no page or no picture";
      return out;
    }
    const int w = board->ClientWidth;
    const int h = board->ClientHeight;
    const PrintPictureLayout l =
        ComputePrintPictureLayout(printed->width, printed->height, w, h, PrintTurnTest::PrintArea);
    EXPECT_EQ(l.turned, expectTurned);
    // Nothing but black and white on the page.
    for (int y = 0; y < printed->height; ++y)
      for (int x = 0; x < printed->width; ++x) {
        const uint32_t c = At(*printed, x, y);
        if (c != kWhite && c != kBlack) ++out.wrong;
      }
    EXPECT_EQ(out.wrong, 0);
    // The frame one unit round the picture, white outside it.
    EXPECT_EQ(At(*printed, l.marginX - 1, l.marginY - 1), kBlack);
    EXPECT_EQ(At(*printed, l.marginX + l.width + 1, l.marginY + l.height + 1), kBlack);
    EXPECT_EQ(At(*printed, l.marginX - 2, l.marginY - 2), kWhite);
    std::vector<uint32_t> paper{Scheme(17), Scheme(34), Scheme(63), Scheme(64)};
    const uint32_t face = ColorToPixel(GetSysColor(COLOR_BTNFACE));
    if (expectTurned) paper.push_back(face);
    for (int y = 4; y < h - 4; y += 3) {
      for (int x = 4; x < w - 4; x += 3) {
        if (!Uniform(*view, x, y)) continue;
        const uint32_t c = ReadPixel(*view, x, y) & 0xFFFFFF;
        const bool white = std::find(paper.begin(), paper.end(), c) != paper.end();
        const POINT at = Landing(l, w, h, x, y);
        const uint32_t shown = At(*printed, at.x, at.y);
        if (shown != (white ? kWhite : kBlack)) {
          if (++out.wrong < 5) ADD_FAILURE() << x << "," << y << " colour " << std::hex << c;
          continue;
        }
        if (c == Scheme(65) || c == Scheme(66) || c == Scheme(67)) ++out.moneyness;
        if (c == Scheme(64)) ++out.selected;
        if (c == Scheme(34)) ++out.strike;
      }
    }
    return out;
  }

  std::vector<std::string> boxes;

 private:
  std::array<int32_t, kColorCount> saved_{};
  MessageBoxSink previousBox_;
};

TEST_F(BoardPrintTest, TurnedAndPlainPicturesFollowTheBackgroundRule) {
  QuoteOf(Future(0)).last = 3000;  // in, at and out of the money
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  board->ApplyColors();
  board->RefreshAll();
  struct Case {
    TPrinterOrientation orientation;
    bool turned;
  };
  for (const Case &c : {Case{poPortrait, true}, Case{poLandscape, false}}) {
    SCOPED_TRACE(c.turned ? "turned" : "plain");
    const Checked checked = PrintAndCompare(board, c.orientation, c.turned);
    EXPECT_EQ(checked.wrong, 0);
    EXPECT_GT(checked.moneyness, 0);
    EXPECT_GT(checked.selected, 0);
    EXPECT_GT(checked.strike, 0);
  }
}

TEST_F(BoardPrintTest, CancelPrintsNothing) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  PrintAnswer answer(File("none.png"), poPortrait, false);
  board->N11Click(nullptr);
  EXPECT_EQ(answer.asked, 1);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(tree.Exists("ZenkUser/print/none.png"));
  EXPECT_TRUE(boxes.empty());
}

// A page that cannot be written: the user is told in the board's words.
TEST_F(BoardPrintTest, APrinterFailureIsShown) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  tree.Write("ZenkUser/plain", "a file, not a folder");
  PrintAnswer answer(tree.Path("ZenkUser/plain/page.png").string(), poPortrait);
  board->PrintView();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "资源不足，无法打印。  ");
}

}  // namespace
}  // namespace boardtest
