// Printing a chart view: the render flags around the printer's paint, the
// picture turned and scaled on the page, the colours that print white, the
// frame, and the two failure messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PngFile.h"
#include "platform/print/PrintPicture.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/Window.h"
#include "tests/views/dview/DrawViewFixture.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFlags.h"

namespace dviewtest {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type = 0;
};

// Records the message boxes while it lives.
class BoxRecorder {
 public:
  BoxRecorder() {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back({text, caption, type});
      return IDOK;
    });
  }
  ~BoxRecorder() { SetMessageBoxSink(previous_); }
  BoxRecorder(const BoxRecorder &) = delete;
  BoxRecorder &operator=(const BoxRecorder &) = delete;
  std::vector<ShownBox> boxes;

 private:
  MessageBoxSink previous_;
};

// Answers the print dialog with a file and an orientation while it lives;
// counts the questions.
class PrintAnswer {
 public:
  PrintAnswer(std::string file, TPrinterOrientation orientation, bool ok = true) {
    previous_ = SetPrintDialogSink([this, file, orientation, ok](TPrintChoice &choice) {
      ++asked;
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

// A rectangle of the window in a colour.
struct Patch {
  RECT rect;
  COLORREF colour;
};

class PrintTest : public DrawViewTest {
 protected:
  // A chart view of w x h whose chart area is the background with the
  // patches on it; records RedrawFlags at every paint.
  TDrawView *PaintedView(int w, int h, std::vector<Patch> patches) {
    TDrawView *view = MakeView(H(kFuturesMarket, 0));
    view->Panel1->Visible = false;
    if (view->CmdBox != nullptr) ShowWindow(view->CmdBox->GetHandle(), SW_HIDE);
    view->SetBounds(0, 0, w, h);
    view->OnPaint = [this, view, patches](TObject *) {
      paintFlags.push_back(view->RedrawFlags);
      HDC dc = view->Canvas->Handle;
      HBRUSH background = CreateSolidBrush(DistinctScheme::Of(1));
      const RECT all{0, 0, view->ClientWidth, view->ClientHeight};
      FillRect(dc, &all, background);
      DeleteObject(reinterpret_cast<HGDIOBJ>(background));
      for (const Patch &p : patches) {
        HBRUSH brush = CreateSolidBrush(p.colour);
        FillRect(dc, &p.rect, brush);
        DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
      }
    };
    view->Update();
    paintFlags.clear();
    return view;
  }

  std::string File(const char *name) const { return tree.Path(std::string("ZenkUser/print/") + name).string(); }

  static uint32_t At(const PixelBuffer &page, int x, int y) { return ReadPixel(page, x, y) & 0xFFFFFF; }

  // The page pixel in the middle of where window pixel (x, y) lands.
  static POINT Landing(const PrintPictureLayout &l, int w, int h, int x, int y) {
    const int px = l.turned ? h - 1 - y : x;
    const int py = l.turned ? x : y;
    const int pw = l.turned ? h : w;
    const int ph = l.turned ? w : h;
    return POINT{l.marginX + static_cast<int>((px + 0.5) * l.width / pw),
                 l.marginY + static_cast<int>((py + 0.5) * l.height / ph)};
  }

  DistinctScheme scheme;
  std::vector<int32_t> paintFlags;
};

TEST_F(PrintTest, PortraitPageTurnsAWideWindowClockwise) {
  // An L-shaped mark near the top-left corner: a bar along the top edge
  // and a short leg down its left end.
  const COLORREF ink = DistinctScheme::Of(5);
  const int w = 200, h = 100;
  TDrawView *view = PaintedView(w, h, {{{10, 5, 90, 15}, ink}, {{10, 15, 20, 45}, ink}});
  PrintAnswer answer(File("turned.png"), poPortrait);
  view->PrintView();
  EXPECT_EQ(answer.asked, 1);
  EXPECT_FALSE(ModalDialogOpen);
  // One paint for the printer, then the screen's.
  ASSERT_GE(paintFlags.size(), 2u);
  EXPECT_EQ(paintFlags.front(), 3);
  EXPECT_EQ(paintFlags.back(), 2);
  EXPECT_EQ(view->RedrawFlags, 2);

  auto printed = ReadPng(File("turned.png"));
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->width, TPrinter::kA4Width);
  ASSERT_EQ(printed->height, TPrinter::kA4Height);
  const PrintPictureLayout l = ComputePrintPictureLayout(printed->width, printed->height, w, h, PrintTurnTest::Page);
  ASSERT_TRUE(l.turned);
  struct Probe {
    int x, y;
    uint32_t printed;
  };
  const Probe probes[] = {
      {50, 10, kBlack},   // the bar
      {15, 40, kBlack},   // the leg
      {50, 40, kWhite},   // background beside the leg
      {150, 10, kWhite},  // background right of the bar
      {15, 90, kWhite},   // background below the leg
      {190, 90, kWhite},
  };
  for (const Probe &p : probes) {
    const POINT at = Landing(l, w, h, p.x, p.y);
    EXPECT_EQ(At(*printed, at.x, at.y), p.printed) << p.x << "," << p.y << " at " << at.x << "," << at.y;
  }
  // Turned clockwise: the window's top edge runs down the picture's right
  // side, its left edge along the picture's top.
  const POINT bar = Landing(l, w, h, 50, 10);
  const POINT leg = Landing(l, w, h, 15, 40);
  EXPECT_GT(bar.x, l.marginX + l.width * 3 / 4);
  EXPECT_LT(leg.y, l.marginY + l.height / 4);
  // The frame one unit around the picture, white outside it.
  EXPECT_EQ(At(*printed, l.marginX - 1, l.marginY - 1), kBlack);
  EXPECT_EQ(At(*printed, l.marginX + l.width + 1, l.marginY + l.height + 1), kBlack);
  EXPECT_EQ(At(*printed, l.marginX - 2, l.marginY - 2), kWhite);
  EXPECT_EQ(At(*printed, l.marginX + l.width + 2, l.marginY + l.height + 2), kWhite);
  // The notice above the picture.
  int notice = 0;
  for (int y = l.marginY - 56; y < l.marginY - 8; ++y)
    for (int x = l.marginX; x < printed->width; ++x) notice += At(*printed, x, y) == kBlack ? 1 : 0;
  EXPECT_GT(notice, 0);
}

TEST_F(PrintTest, SquareWindowIsNotTurned) {
  const COLORREF ink = DistinctScheme::Of(2);
  const int w = 120, h = 120;
  TDrawView *view = PaintedView(w, h, {{{80, 10, 110, 30}, ink}});
  PrintAnswer answer(File("square.png"), poPortrait);
  view->PrintView();
  auto printed = ReadPng(File("square.png"));
  ASSERT_TRUE(printed);
  const PrintPictureLayout l = ComputePrintPictureLayout(printed->width, printed->height, w, h, PrintTurnTest::Page);
  ASSERT_FALSE(l.turned);
  const POINT mark = Landing(l, w, h, 95, 20);
  EXPECT_EQ(At(*printed, mark.x, mark.y), kBlack);
  EXPECT_GT(mark.x, l.marginX + l.width / 2);
  EXPECT_LT(mark.y, l.marginY + l.height / 2);
  const POINT empty = Landing(l, w, h, 20, 100);
  EXPECT_EQ(At(*printed, empty.x, empty.y), kWhite);
}

// Background, button face and the grid backgrounds print white; any other
// colour, white itself included, prints black.
TEST_F(PrintTest, WhiteAndBlackColours) {
  struct Case {
    const char *what;
    COLORREF colour;
    uint32_t printed;
  };
  const Case cases[] = {
      {"COLOR17", DistinctScheme::Of(17), kWhite},
      {"COLOR34", DistinctScheme::Of(34), kWhite},
      {"COLOR63", DistinctScheme::Of(63), kWhite},
      {"COLOR64", DistinctScheme::Of(64), kWhite},
      {"button face", GetSysColor(COLOR_BTNFACE), kWhite},
      {"COLOR02", DistinctScheme::Of(2), kBlack},
      {"COLOR33", DistinctScheme::Of(33), kBlack},
      {"white", RGB(255, 255, 255), kBlack},
      {"black", RGB(0, 0, 0), kBlack},
  };
  std::vector<Patch> patches;
  const int w = 40 * static_cast<int>(std::size(cases)), h = 300;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int left = 40 * static_cast<int>(i);
    patches.push_back({{left, 100, left + 40, 200}, cases[i].colour});
  }
  TDrawView *view = PaintedView(w, h, patches);
  PrintAnswer answer(File("colours.png"), poLandscape);
  view->PrintView();
  auto printed = ReadPng(File("colours.png"));
  ASSERT_TRUE(printed);
  const PrintPictureLayout l = ComputePrintPictureLayout(printed->width, printed->height, w, h, PrintTurnTest::Page);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const POINT at = Landing(l, w, h, 40 * static_cast<int>(i) + 20, 150);
    EXPECT_EQ(At(*printed, at.x, at.y), cases[i].printed) << cases[i].what;
  }
  const POINT background = Landing(l, w, h, 20, 50);
  EXPECT_EQ(At(*printed, background.x, background.y), kWhite) << "COLOR01";
  // Nothing but black and white on the page.
  int other = 0;
  for (int y = 0; y < printed->height; ++y)
    for (int x = 0; x < printed->width; ++x) {
      const uint32_t p = At(*printed, x, y);
      other += p != kWhite && p != kBlack ? 1 : 0;
    }
  EXPECT_EQ(other, 0);
}

TEST_F(PrintTest, CancelledDialogLeavesEverything) {
  TDrawView *view = PaintedView(200, 100, {});
  PrintAnswer answer(File("none.png"), poPortrait, false);
  view->PrintView();
  EXPECT_EQ(answer.asked, 1);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(view->RedrawFlags, 0);
  EXPECT_TRUE(paintFlags.empty());
  EXPECT_FALSE(tree.Exists("ZenkUser/print/none.png"));
  EXPECT_FALSE(Printer()->Printing);
}

TEST_F(PrintTest, FailuresAreReportedAndTheWindowRepainted) {
  struct Case {
    const char *what;
    int w, h;
    bool documentOpen;
    const char *text;
  };
  const Case cases[] = {
      {"no picture of an empty window", 0, 0, false, "系统资源不足，打印失败。  "},
      {"the printer refuses a second document", 200, 100, true, "准备打印时出现错误。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TDrawView *view = PaintedView(c.w, c.h, {});
    BoxRecorder boxes;
    if (c.documentOpen) Printer()->BeginDoc();
    PrintAnswer answer(File("failed.png"), poPortrait);
    view->PrintView();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].caption, "错误");
    EXPECT_EQ(boxes.boxes[0].type, MB_OK | MB_ICONERROR | MB_TOPMOST);
    EXPECT_EQ(view->RedrawFlags, 2);
    // The document opened before is not the view's to drop.
    EXPECT_EQ(static_cast<bool>(Printer()->Printing), c.documentOpen);
    Printer()->Abort();
    if (c.w > 0) {
      ASSERT_FALSE(paintFlags.empty());
      EXPECT_EQ(paintFlags.back(), 2);
    }
    delete view;
  }
}

}  // namespace
}  // namespace dviewtest
