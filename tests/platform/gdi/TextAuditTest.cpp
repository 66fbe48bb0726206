// The readability audit of the text output: texts too close to the colour
// beneath them and texts cut at the edge of what may be drawn are written to
// the audit file once each; readable texts and texts mostly hidden are not.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/Regions.h"
#include "platform/gdi/TextAudit.h"
#include "tests/platform/gdi/TextTestUtil.h"

namespace text_audit_test {

namespace {

namespace fs = std::filesystem;

class TextAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (fs::temp_directory_path() / ("text-audit-" + std::to_string(::getpid()) + ".txt")).string();
    std::remove(file_.c_str());
    SetTextAuditFile(file_);
  }
  void TearDown() override {
    SetTextAuditFile("");
    std::remove(file_.c_str());
  }
  // The reported lines, each cut into its fields.
  std::vector<std::vector<std::string>> Lines() const {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
      lines.push_back(fields);
    }
    return lines;
  }
  std::string file_;
};

void Draw(HDC dc, int x, int y, const std::string &text) {
  TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

TEST(ContrastRatioTest, ByRelativeLuminance) {
  EXPECT_NEAR(ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(RGB(255, 255, 0), RGB(255, 255, 255)), 1.07, 0.01);
  EXPECT_NEAR(ContrastRatio(RGB(128, 128, 128), RGB(128, 128, 128)), 1.0, 1e-9);
}

// Colour against what lies beneath: the canvas under a transparent text,
// the background colour under an opaque one.
TEST_F(TextAuditTest, FaintTextsAreReportedOnceReadableOnesNot) {
  const struct {
    COLORREF paper, ink, back;
    int mode;
    bool faint;
  } cases[] = {
      {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), TRANSPARENT, false},
      {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0), TRANSPARENT, true},
      {RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 0, 0), TRANSPARENT, false},
      {RGB(0, 255, 255), RGB(192, 192, 192), RGB(0, 0, 0), TRANSPARENT, true},
      {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), OPAQUE, true},   // white box under white
      {RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 128), OPAQUE, false},  // white on navy
  };
  int expected = 0;
  for (const auto &c : cases) {
    TextCanvas canvas(120, 30, c.paper);
    TextFont f(canvas.dc(), -12, "宋体");
    SetTextColor(canvas.dc(), c.ink);
    SetBkColor(canvas.dc(), c.back);
    SetBkMode(canvas.dc(), c.mode);
    const std::string text = "涨跌" + std::to_string(expected) + std::to_string(c.mode);
    Draw(canvas.dc(), 5, 5, text);
    Draw(canvas.dc(), 5, 5, text);  // the same once more: one line
    if (c.faint) ++expected;
    ASSERT_EQ(static_cast<int>(Lines().size()), expected) << text;
  }
  for (const auto &line : Lines()) {
    ASSERT_GE(line.size(), 5u);
    EXPECT_EQ(line[0], "faint");
    EXPECT_LT(std::stod(line[4]), 3.0);
  }
}

// A text cut at the canvas's edge or at its cell (the call's clip), with
// most of it shown, is reported; one whole, one almost wholly outside, or
// one cut by the DC's clip of a partial repaint, is not.
TEST_F(TextAuditTest, CutTextsAreReportedWhenMostOfThemShows) {
  TextCanvas canvas(100, 40);
  TextFont f(canvas.dc(), -12, "宋体");
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkMode(canvas.dc(), TRANSPARENT);
  Draw(canvas.dc(), 10, 5, "whole");
  Draw(canvas.dc(), 70, 5, "righthand");  // 54 wide from 70: cut at 100
  Draw(canvas.dc(), -50, 20, "leftaway");  // 48 wide: almost all outside
  // Cells 30 wide: the call's clip rectangle.
  const RECT cell{0, 22, 30, 40};
  auto clipped = [&](int x, const std::string &text) {
    ExtTextOutA(canvas.dc(), x, 25, ETO_CLIPPED, &cell, text.data(), static_cast<UINT>(text.size()), nullptr);
  };
  clipped(4, "clip");          // 24 wide from 4: inside the cell
  clipped(12, "cut9");         // 24 wide from 12: cut at 30
  clipped(8, "clippedtext");   // 66 wide from 8: most of it lost
  // The DC's clip narrowed for a repaint of a part cuts nothing.
  HRGN part = CreateRectRgn(0, 0, 20, 20);
  SelectClipRgn(canvas.dc(), part);
  DeleteObject(HGDI(part));
  Draw(canvas.dc(), 4, 5, "partial");
  std::vector<std::string> cut;
  for (const auto &line : Lines()) {
    EXPECT_EQ(line[0], "cut");
    cut.push_back(line[1]);
  }
  EXPECT_EQ(cut, (std::vector<std::string>{"righthand", "cut9"}));
}


// A row of a grid half below the grid's clip: its cell is filled only
// inside the clip, and the text reads against that fill, not against the
// surface the clip keeps below; a text the clip hides wholly is not judged.
TEST_F(TextAuditTest, TheColourBeneathIsTakenWhereTheClipPaints) {
  TextCanvas canvas(100, 40, RGB(255, 255, 255));
  TextFont f(canvas.dc(), -12, "宋体");
  HRGN grid = CreateRectRgn(0, 0, 100, 10);
  SelectClipRgn(canvas.dc(), grid);
  DeleteObject(HGDI(grid));
  SetBkColor(canvas.dc(), RGB(0, 0, 0));
  SetTextColor(canvas.dc(), RGB(255, 255, 0));
  SetBkMode(canvas.dc(), TRANSPARENT);
  const RECT row{0, 4, 100, 20};
  ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &row, "", 0, nullptr);
  Draw(canvas.dc(), 5, 5, "65628");
  Draw(canvas.dc(), 5, 24, "hidden");  // wholly below the clip
  EXPECT_TRUE(Lines().empty()) << Lines().front()[1];
}

}  // namespace

}  // namespace text_audit_test
