// Painting of label statements: DRAWTEXT and DRAWNUMBER texts placed by
// their alignment with their pads, the anchor dot, the number's decimals;
// DRAWICON and DRAWBMP pictures from the program tree's Icon and Bmp
// folders, and the picture names a formula may not use.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>

#include "formula/draw/PictureName.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Text.h"
#include "tests/formula/draw/StatementPaintSupport.h"
#include "tests/support/ProgramTree.h"

namespace statementtest {
namespace {

HFONT LabelFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
}

using zktest::SelectedFont;

SIZE TextExtent(HFONT font, const char *text) { return zktest::TextExtent(Surface(8, 8).Dc(), font, text); }

// What a label should look like: the text drawn with the font at (left,
// top), kept to the pane, and the anchor dot where given.
void DrawExpectedText(Surface &expected, int fontHeight, const char *text, int left, int top, const RECT &pane,
                      const POINT *dot) {
  Surface whole(expected.Width(), expected.Height());
  {
    SelectedFont f(whole.Dc(), LabelFont(fontHeight));
    SetTextColor(whole.Dc(), kRed);
    TextOutA(whole.Dc(), left, top, text, static_cast<int>(std::strlen(text)));
  }
  for (int y = pane.top; y < pane.bottom; ++y)
    for (int x = pane.left; x < pane.right; ++x) expected.Set(x, y, whole.At(x, y));
  if (dot != nullptr) {
    for (int y = dot->y - 1; y <= dot->y + 1; ++y)
      for (int x = dot->x - 1; x <= dot->x + 1; ++x) expected.Set(x, y, kRed);
  }
}

class DrawLabelsTest : public StatementPaintTest {
 protected:
  // Paints the statement at bar 10 (centre 63) in a surface whose font is
  // the label font, bigger than the pane so that any pixel outside it shows.
  void PaintText(const std::string &formula, Surface &s, const Geometry &g = Geometry{}) {
    std::vector<double> closes(40, 0);
    closes[10] = 1;
    index_ = Run(formula, closes);
    SelectedFont f(s.Dc(), LabelFont(kFontHeight));
    Paint(index_->drawings, s, g, 10);
  }
  CZkIndexDraw *statement() const { return index_->drawings; }

  static constexpr int kFontHeight = -12;

 private:
  std::unique_ptr<CZkIndex> index_;
};

TEST_F(DrawLabelsTest, TextPlacesByAlignmentWithItsPads) {
  const SIZE size = TextExtent(LabelFont(kFontHeight), "AB");
  const int w = static_cast<int>(size.cx), h = static_cast<int>(size.cy);
  ASSERT_GT(w, 0);
  // The point: bar 10's centre, column 63; P 50 on row 67, 70 on row 47
  // (upper half of the value area, rows 17-117), 20 on row 97.
  struct Case {
    int align, valign;
    int p;
    int left, top;
  };
  const Case cases[] = {
      // Left: 3 right of the point; centred; right: 2 left of it.
      {0, 0, 50, 63 + 3, 67 + 3},           {1, 0, 50, 63 - w / 2, 67 + 3},
      {2, 0, 50, 63 - w - 2, 67 + 3},       {0, 1, 50, 63 + 3, 67 - h / 2},
      {1, 1, 50, 63 - w / 2, 67 - h / 2},   {2, 1, 50, 63 - w - 2, 67 - h / 2},
      {0, 2, 50, 63 + 3, 67 - h - 2},       {1, 2, 50, 63 - w / 2, 67 - h - 2},
      {2, 2, 50, 63 - w - 2, 67 - h - 2},
      // Automatic: halfway between the point and the farther edge of the
      // value area, below a point in the upper half, above one in the
      // lower half.
      {0, 3, 50, 63 + 3, (67 + 117) / 2 - h / 2},
      {1, 3, 70, 63 - w / 2, (47 + 117) / 2 - h / 2},
      {2, 3, 20, 63 - w - 2, (97 + 17) / 2 - h / 2},
  };
  for (const Case &c : cases) {
    const std::string formula = "DRAWTEXT(C=1," + std::to_string(c.p) + ",'AB'),ALIGN" + std::to_string(c.align) +
                                ",VALIGN" + std::to_string(c.valign) + ",COLOR0000FF";
    SCOPED_TRACE(formula);
    Surface s(240, 140);
    PaintText(formula, s);
    Surface expected(240, 140);
    const POINT dot{63, 117 - c.p};
    DrawExpectedText(expected, kFontHeight, "AB", c.left, c.top, Geometry{}.pane, &dot);
    EXPECT_EQ(s.Differences(expected), PixelSet{});
    EXPECT_FALSE(s.Of(kRed).empty());
  }
}

TEST_F(DrawLabelsTest, TextIsCutToThePaneAndTheDotStaysWhenTheLabelIsOutside) {
  const SIZE size = TextExtent(LabelFont(kFontHeight), "ABCDEFGH");
  // Left-aligned at bar 31 (centre 189): the text runs past the pane's
  // right edge at column 200.
  {
    Surface s(260, 140);
    std::vector<double> closes(40, 0);
    closes[31] = 1;
    auto index = Run("DRAWTEXT(C=1,50,'ABCDEFGH'),ALIGN0,VALIGN1,COLOR0000FF", closes);
    SelectedFont f(s.Dc(), LabelFont(kFontHeight));
    Paint(index->drawings, s, Geometry{}, 31);
    ASSERT_GT(189 + 3 + size.cx, 200);
    Surface expected(260, 140);
    const POINT dot{189, 67};
    DrawExpectedText(expected, kFontHeight, "ABCDEFGH", 192, 67 - size.cy / 2, Geometry{}.pane, &dot);
    EXPECT_EQ(s.Differences(expected), PixelSet{});
    for (int y = 0; y < 140; ++y)
      for (int x = 200; x < 260; ++x) ASSERT_EQ(s.At(x, y), kBackground) << x << "," << y;
  }
  // Below the point at the bottom row: nothing of the label is in the pane;
  // the anchor dot is drawn all the same.
  {
    Surface s(240, 140);
    PaintText("DRAWTEXT(C=1,0,'AB'),VALIGN0,COLOR0000FF", s);
    EXPECT_EQ(s.Painted(), Block(62, 116, 65, 119));
  }
}

TEST_F(DrawLabelsTest, TextOfAFontSize) {
  // FONTSIZE20: the current font at 20 points of the context's resolution.
  Surface s(240, 140);
  const int height = -(GetDeviceCaps(s.Dc(), LOGPIXELSY) * 20) / 72;
  const SIZE size = TextExtent(LabelFont(height), "AB");
  ASSERT_GT(size.cy, TextExtent(LabelFont(kFontHeight), "AB").cy);
  PaintText("DRAWTEXT(C=1,50,'AB'),ALIGN1,VALIGN1,FONTSIZE20,COLOR0000FF", s);
  Surface expected(240, 140);
  const POINT dot{63, 67};
  DrawExpectedText(expected, height, "AB", 63 - size.cx / 2, 67 - size.cy / 2, Geometry{}.pane, &dot);
  EXPECT_EQ(s.Differences(expected), PixelSet{});
}

TEST_F(DrawLabelsTest, TextWithoutColourIsTheInverseOfTheBackground) {
  Surface s(240, 140);
  PaintText("DRAWTEXT(C=1,50,'AB')", s);
  EXPECT_EQ(s.At(63, 67), kInverse);  // the dot
  EXPECT_TRUE(s.Of(kRed).empty());
}

TEST_F(DrawLabelsTest, NumberDecimalsAreClampedToFifteen) {
  struct Case {
    const char *args;  // value and decimals
    const char *text;
  };
  const Case cases[] = {
      {"3.14159,2", "3.14"},
      {"3.14159,2.9", "3.14"},  // cut toward zero
      {"3.14159,0", "3"},
      {"3.14159,-3", "3"},
      {"3.14159,40", "3.141590000000000"},
      {"-2.5,1", "-2.5"},
      // Halves of the binary value round to even, a negative value rounded
      // to zero keeps its sign, and large values are written out in full.
      {"2.5,0", "2"},
      {"3.5,0", "4"},
      {"0.125,2", "0.12"},
      {"-0.4,0", "-0"},
      {"0.1,15", "0.100000000000000"},
      {"1000000000*1000000000*1000,0", "1000000000000000000000"},
  };
  for (const Case &c : cases) {
    const std::string formula = std::string("DRAWNUMBER(C=1,50,") + c.args + "),ALIGN0,VALIGN0,COLOR0000FF";
    SCOPED_TRACE(formula);
    Surface s(240, 140);
    PaintText(formula, s);
    EXPECT_STREQ(statement()->text, c.text);
    // The number's text at (66, 70); no anchor dot.
    Surface expected(240, 140);
    DrawExpectedText(expected, kFontHeight, c.text, 66, 70, Geometry{}.pane, nullptr);
    EXPECT_EQ(s.Differences(expected), PixelSet{});
  }
}

TEST_F(DrawLabelsTest, NumberTooLongForTheTextIsCut) {
  Surface s(240, 140);
  PaintText("DRAWNUMBER(C=1,50,10000000000*10000000000*10000000000*10000000000*10000000000*10000000000*"
            "10000000000*10000000000*10000000000*10000000000*10000000000*10000000000*10000000000*"
            "10000000000*10000000000*10000000000*10000000000*10000000000*10000000000*10000000000*"
            "10000000000*10000000000*10000000000*10000000000*10000000000,15)",
            s);
  EXPECT_EQ(std::strlen(statement()->text), sizeof statement()->text - 1);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(statement()->text[0])));
}

// The program tree's picture folders with pictures written into them.
class PictureLabelsTest : public StatementPaintTest {
 protected:
  static constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
  static constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xFF);
  static constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
  static constexpr COLORREF kGreen = RGB(0x00, 0xFF, 0x00);
  static constexpr COLORREF kYellow = RGB(0xFF, 0xFF, 0x00);

  // A width x height picture of one colour with the given pixels set.
  void WritePicture(const std::string &relative, int width, int height, COLORREF fill,
                    const std::vector<std::pair<Pixel, COLORREF>> &pixels = {}) {
    std::filesystem::create_directories(tree_.Path(relative).parent_path());
    auto px = PixelBuffer::Make(width, height, 32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) WritePixel(*px, x, y, ColorToPixel(fill));
    for (const auto &[at, color] : pixels) WritePixel(*px, at.first, at.second, ColorToPixel(color));
    ASSERT_TRUE(WriteBmpFile(tree_.Path(relative).string(), *px, 24));
  }
  // Icon1 (5 x 4) and Icon14 (3 x 3): marks on magenta.
  void WriteIcons() {
    WritePicture("Zenk/cfg/Icon/Icon1.bmp", 5, 4, kMagenta, {{{0, 0}, kBlue}, {{4, 3}, kBlue}, {{2, 1}, kWhite}});
    WritePicture("Zenk/cfg/Icon/Icon14.bmp", 3, 3, kMagenta, {{{1, 1}, kGreen}, {{0, 2}, kYellow}});
    WritePicture("Zenk/cfg/Icon/Icon5.bmp", 2, 2, kWhite);
  }

  // Paints the statement at bar 10 (centre 63), P 50 (row 67).
  std::unique_ptr<CZkIndex> PaintAtBar10(const std::string &formula, Surface &s,
                                         const std::function<void(CZkIndexDraw *)> &prepare = nullptr) {
    std::vector<double> closes(40, 0);
    closes[10] = 1;
    auto index = Run(formula, closes);
    if (prepare) prepare(index->drawings);
    Paint(index->drawings, s, Geometry{}, 10);
    return index;
  }

  ProgramTree tree_;
};

void SetIconNumber(CZkIndexDraw *d, int32_t n) { std::memcpy(d->text, &n, sizeof n); }

TEST_F(PictureLabelsTest, IconNumbersAreLimitedToTheFourteenIcons) {
  WriteIcons();
  // Icon1 centred on (63, 67) starts at (61, 65); Icon14 at (62, 66). The
  // magenta pixels are left out.
  const std::vector<std::pair<Pixel, COLORREF>> icon1 = {{{61, 65}, kBlue}, {{65, 68}, kBlue}, {{63, 66}, kWhite}};
  const std::vector<std::pair<Pixel, COLORREF>> icon14 = {{{63, 67}, kGreen}, {{62, 68}, kYellow}};
  struct Case {
    int32_t number;
    const std::vector<std::pair<Pixel, COLORREF>> *expected;
  };
  const Case cases[] = {{0, &icon1}, {1, &icon1}, {-7, &icon1}, {14, &icon14}, {20, &icon14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    Surface s(240, 140);
    PaintAtBar10("DRAWICON(C=1,50,5)", s, [&](CZkIndexDraw *d) { SetIconNumber(d, c.number); });
    PixelSet expected;
    for (const auto &[at, color] : *c.expected) {
      expected.insert(at);
      EXPECT_EQ(s.At(at.first, at.second), color);
    }
    EXPECT_EQ(s.Painted(), expected);
    EXPECT_TRUE(s.Of(kMagenta).empty());
  }
}

TEST_F(PictureLabelsTest, IconsAlignWithoutPads) {
  WriteIcons();
  struct Case {
    const char *options;
    int left, top;  // of Icon1 (5 x 4) around (63, 67)
  };
  const Case cases[] = {{"ALIGN0,VALIGN0", 63, 67}, {"ALIGN2,VALIGN2", 58, 63}, {"ALIGN1,VALIGN3", 61, 90}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options);
    Surface s(240, 140);
    PaintAtBar10(std::string("DRAWICON(C=1,50,1),") + c.options, s);
    EXPECT_EQ(s.Painted(), (PixelSet{{c.left, c.top}, {c.left + 4, c.top + 3}, {c.left + 2, c.top + 1}}));
  }
}

TEST_F(PictureLabelsTest, AMissingPictureIsTriedAgainAtTheNextPainting) {
  std::vector<double> closes(40, 0);
  closes[10] = 1;
  auto index = Run("DRAWICON(C=1,50,14)", closes);
  Surface s(240, 140);
  Paint(index->drawings, s, Geometry{}, 10);
  EXPECT_TRUE(s.Painted().empty());
  EXPECT_EQ(index->drawings->bitmap, nullptr);
  WriteIcons();
  Paint(index->drawings, s, Geometry{}, 10);
  EXPECT_NE(index->drawings->bitmap, nullptr);
  EXPECT_EQ(s.Painted(), (PixelSet{{63, 67}, {62, 68}}));
  // Kept: the file going away changes nothing.
  std::filesystem::remove(tree_.Path("Zenk/cfg/Icon/Icon14.bmp"));
  Surface t(240, 140);
  Paint(index->drawings, t, Geometry{}, 10);
  EXPECT_EQ(t.Painted(), (PixelSet{{63, 67}, {62, 68}}));
}

TEST_F(PictureLabelsTest, BmpNamesWithAndWithoutTheirExtension) {
  // a.bmp is blue with a magenta pixel (a plain copy keeps it); a.BMP.bmp,
  // which a name given with its extension must not reach, is green.
  WritePicture("Zenk/cfg/Bmp/a.bmp", 4, 2, kBlue, {{{3, 1}, kMagenta}});
  WritePicture("Zenk/cfg/Bmp/a.BMP.bmp", 4, 2, kGreen);
  WritePicture("Zenk/cfg/Bmp/b.BMP.bmp", 4, 2, kGreen);
  struct Case {
    const char *name;
    bool drawn;
  };
  const Case cases[] = {{"a.BMP", true}, {"a", true}, {"A.bmp", true}, {"b.BMP", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(240, 140);
    PaintAtBar10(std::string("DRAWBMP(C=1,50,'") + c.name + "')", s);
    if (!c.drawn) {
      EXPECT_TRUE(s.Painted().empty());
      continue;
    }
    // Centred: columns 61-64, rows 66-67.
    EXPECT_EQ(s.Painted(), Block(61, 66, 65, 68));
    EXPECT_EQ(s.Of(kBlue), (PixelSet{{61, 66}, {62, 66}, {63, 66}, {64, 66}, {61, 67}, {62, 67}, {63, 67}}));
    EXPECT_EQ(s.At(64, 67), kMagenta);
  }
}

TEST_F(PictureLabelsTest, PicturesAreCutToThePane) {
  WritePicture("Zenk/cfg/Bmp/a.bmp", 4, 2, kBlue, {{{0, 0}, kWhite}});
  std::vector<double> closes(40, 0);
  closes[33] = 1;
  auto index = Run("DRAWBMP(C=1,50,'a')", closes);
  Surface s(240, 140);
  // Bar 33's centre is column 201: the picture from column 199 on, of which
  // column 199 lies in the pane.
  Paint(index->drawings, s, Geometry{}, 33);
  EXPECT_EQ(s.Painted(), Block(199, 66, 200, 68));
  EXPECT_EQ(s.At(199, 66), kWhite);
}

TEST_F(PictureLabelsTest, PictureNamesThatLeaveTheBmpFolderLoadNothing) {
  // Files the names would reach if they were taken as paths.
  WritePicture("Zenk/cfg/x.bmp", 4, 2, kBlue);
  WritePicture("Zenk/cfg/Bmp/a/b.bmp", 4, 2, kBlue);
  WritePicture("Zenk/cfg/Bmp/C:x.bmp", 4, 2, kBlue);
  WritePicture("Zenk/outside.bmp", 4, 2, kBlue);
  std::filesystem::create_symlink("../../outside.bmp", tree_.Path("Zenk/cfg/Bmp/link.bmp"));
  for (const char *name : {"..\\x", "a/b", "C:x", "a\\b", "link"}) {
    SCOPED_TRACE(name);
    Surface s(240, 140);
    auto index = PaintAtBar10(std::string("DRAWBMP(C=1,50,'") + name + "')", s);
    EXPECT_EQ(index->drawings->bitmap, nullptr);
    EXPECT_TRUE(s.Painted().empty());
  }
}

TEST(PictureNameTest, OnePlainFileNameOnly) {
  struct Case {
    const char *name;
    bool plain;
  };
  const Case cases[] = {
      {"a", true},
      {"a.bmp", true},
      {"a.b.c", true},
      {"图表", true},           // double-byte characters
      {"\x95\x5C.bmp", true},   // a trail byte that reads as a backslash
      {"\x95\x2F", false},      // not a trail byte
      {"ab\x95", false},        // a lead byte at the end
      {"", false},
      {"..", false},
      {"..\\x", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"\\a", false},
      {"C:x", false},
      {"a\tb", false},
      {"a\x7F", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsPlainPictureName(c.name), c.plain) << c.name;
  EXPECT_FALSE(IsPlainPictureName(nullptr));
}

TEST(PictureNameTest, PathsInTheirFolders) {
  struct Case {
    const char *name;
    const char *path;
  };
  const Case cases[] = {
      {"a", "..\\cfg\\Bmp\\a.bmp"},         {"a.BMP", "..\\cfg\\Bmp\\a.BMP"},
      {"a.Bmp", "..\\cfg\\Bmp\\a.Bmp"},     {"a.bm", "..\\cfg\\Bmp\\a.bm.bmp"},
      {"bmp", "..\\cfg\\Bmp\\bmp.bmp"},     {"..\\x", ""},
      {"C:x", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(PicturePath(c.name), c.path) << c.name;
  EXPECT_EQ(IconPath(0), "..\\cfg\\Icon\\Icon1.bmp");
  EXPECT_EQ(IconPath(7), "..\\cfg\\Icon\\Icon7.bmp");
  EXPECT_EQ(IconPath(14), "..\\cfg\\Icon\\Icon14.bmp");
  EXPECT_EQ(IconPath(20), "..\\cfg\\Icon\\Icon14.bmp");
  EXPECT_EQ(IconPath(-3), "..\\cfg\\Icon\\Icon1.bmp");
}

}  // namespace
}  // namespace statementtest
