// The screen capture dialog: the selection from any two corners, the edge
// hits and drags, the instruction panel, the rubber band's not-xor drawing,
// and saving (names and extensions, BMP and PNG files, the overwrite
// question, failures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/capture/CaptureFile.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PngFile.h"
#include "tests/frame/capture/CaptureFixture.h"

namespace capturetest {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Copies four bytes in host order, which equals the BMP's little-endian fields on a little-endian
// host.
uint32_t Le32(const std::vector<uint8_t> &b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Sorted so comparisons do not depend on the order the directory lists its entries.
std::vector<std::string> FilesIn(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Filter index 1 maps to PNG and 2 to BMP; any other index has no extension. The chosen extension
// is appended unless the name already ends with it in any letter case. A different extension
// stays, with the chosen one added after it, and "bmp" without a dot still gets ".bmp".
TEST(CaptureNamesTest, ExtensionsOfTheTypesAndTheFinalName) {
  EXPECT_STREQ(capture::CaptureExtension(1), ".png");
  EXPECT_STREQ(capture::CaptureExtension(2), ".bmp");
  EXPECT_EQ(capture::CaptureExtension(0), nullptr);
  EXPECT_EQ(capture::CaptureExtension(3), nullptr);
  const struct {
    const char *typed;
    const char *extension;
    const char *want;
  } cases[] = {
      {"shot", ".bmp", "shot.bmp"},          {"shot.bmp", ".bmp", "shot.bmp"},
      {"shot.BMP", ".bmp", "shot.BMP"},      {"shot.png", ".bmp", "shot.png.bmp"},
      {"shot", ".png", "shot.png"},          {"a\\b.Png", ".png", "a\\b.Png"},
      {"shot.bmp", ".png", "shot.bmp.png"},  {"bmp", ".bmp", "bmp.bmp"},
      {"图片", ".png", "图片.png"},
  };
  for (const auto &c : cases) EXPECT_EQ(capture::CaptureFileName(c.typed, c.extension), c.want) << c.typed;
}

// The form covers the whole screen from 0,0 with a cross cursor, and shows the instruction panel
// at the top-left with nothing selected. Sampled points outside the panel show the snapshot's
// pattern.
TEST_F(CaptureTest, TheSnapshotIsTheScreenAndTheFormCoversIt) {
  TCaptureDlg &d = Open();
  EXPECT_EQ(d.Left, 0);
  EXPECT_EQ(d.Top, 0);
  EXPECT_EQ(d.Width, kScreenWidth);
  EXPECT_EQ(d.Height, kScreenHeight);
  EXPECT_EQ(d.Cursor, crCross);
  EXPECT_TRUE(d.statPanel->Visible);
  EXPECT_EQ(d.statPanel->Left, 0);
  EXPECT_EQ(d.statPanel->Top, 0);
  EXPECT_EQ(d.HasSelection, 0);
  ASSERT_NE(d.Snapshot, nullptr);
  d.Show();
  d.Update();
  // Outside the panel the form shows the picture of the screen.
  auto shown = CaptureWindow(d.Handle);
  ASSERT_TRUE(shown);
  for (const POINT p : {POINT{10, 100}, POINT{200, 200}, POINT{319, 239}})
    EXPECT_EQ(PixelToColor(ReadPixel(*shown, p.x, p.y)), PatternAt(p.x, p.y)) << p.x << "," << p.y;
}

// Whichever two opposite corners are given, normalising leaves X1<=X2 and Y1<=Y2.
TEST_F(CaptureTest, NormalisationFromAnyTwoCorners) {
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{40, 30, 120, 90}, {120, 90, 40, 30}, {40, 90, 120, 30}, {120, 30, 40, 90}};
  for (const auto &c : cases) {
    TCaptureDlg &d = Open();
    d.X1 = c.x1, d.Y1 = c.y1, d.X2 = c.x2, d.Y2 = c.y2;
    d.NormalizeSelection();
    EXPECT_EQ((std::vector<int>{d.X1, d.Y1, d.X2, d.Y2}), (std::vector<int>{40, 30, 120, 90}))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(CaptureTest, ADragInAnyDirectionSelectsTheSameRectangle) {
  const struct {
    POINT from, to;
  } drags[] = {{{40, 30}, {120, 90}}, {{120, 90}, {40, 30}}, {{40, 90}, {120, 30}}, {{120, 30}, {40, 90}}};
  for (const auto &drag : drags) {
    TCaptureDlg &d = Open();
    Drag(drag.from, drag.to);
    EXPECT_EQ(d.HasSelection, 1);
    EXPECT_EQ((std::vector<int>{d.X1, d.Y1, d.X2, d.Y2}), (std::vector<int>{40, 30, 120, 90}))
        << drag.from.x << "," << drag.from.y;
  }
}

// A press and release at one point leaves no selection. A double-click then opens no file chooser
// and leaves the dialog open.
TEST_F(CaptureTest, AClickWithoutMovementSelectsNothingAndADoubleClickThenDoesNothing) {
  TCaptureDlg &d = Open();
  d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, 50, 50);
  d.FormMouseUp(&d, mbLeft, TShiftState{}, 50, 50);
  EXPECT_EQ(d.HasSelection, 0);
  d.FormDblClick(&d);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(static_cast<int>(d.ModalResult), 0);
  EXPECT_TRUE(d.statPanel->Visible);
}

// Key 27 (Esc) or a right-button press sets ModalResult 2; any other key leaves it at 0.
TEST_F(CaptureTest, EscAndTheRightButtonLeave) {
  TCaptureDlg &d = Open();
  WORD key = 27;
  d.FormKeyDown(&d, key, TShiftState{});
  EXPECT_EQ(static_cast<int>(d.ModalResult), 2);
  TCaptureDlg &e = Open();
  WORD other = 'A';
  e.FormKeyDown(&e, other, TShiftState{});
  EXPECT_EQ(static_cast<int>(e.ModalResult), 0);
  e.FormMouseDown(&e, mbRight, TShiftState{ssRight}, 10, 10);
  EXPECT_EQ(static_cast<int>(e.ModalResult), 2);
}

// With the selection 100,100 to 200,180, each edge is caught within 4 pixels on either side: y 96
// to 104 picks the top, while 95 misses. The exact corners and anything farther out give the cross
// cursor. Inside the selection the cursor is crSizeAll, and the mode is kept. The mode is preset
// to 9 before each hit so "unchanged" can be seen.
TEST_F(CaptureTest, EdgeHitsSetTheDragModeAndTheCursor) {
  TCaptureDlg &d = Open();
  Drag({100, 100}, {200, 180});
  const struct {
    int x, y;
    int mode;  // -1: unchanged
    TCursor cursor;
  } cases[] = {
      {150, 96, 0, crSizeNS},   {150, 104, 0, crSizeNS},  {150, 95, -1, crCross},   {150, 176, 1, crSizeNS},
      {150, 184, 1, crSizeNS},  {96, 140, 2, crSizeWE},   {104, 140, 2, crSizeWE},  {204, 140, 3, crSizeWE},
      {196, 140, 3, crSizeWE},  {150, 140, -1, crSizeAll}, {100, 100, -1, crCross}, {200, 180, -1, crCross},
      {101, 101, 0, crSizeNS},  {205, 140, -1, crCross},  {10, 10, -1, crCross},
  };
  for (const auto &c : cases) {
    d.DragMode = 9;
    d.HitTestEdges(c.x, c.y);
    EXPECT_EQ(d.DragMode, c.mode < 0 ? 9 : c.mode) << c.x << "," << c.y;
    EXPECT_EQ(d.Cursor, c.cursor) << c.x << "," << c.y;
  }
  // A flat selection: the top edge wins over the bottom one.
  d.X1 = 100, d.Y1 = 100, d.X2 = 200, d.Y2 = 104;
  // The point is within reach of both the top and bottom edges; the top is tested first and wins.
  d.HitTestEdges(150, 102);
  EXPECT_EQ(d.DragMode, 0);
}

TEST_F(CaptureTest, DraggingAnEdgeMovesItAndTheMouseMoveSaysWhichEdge) {
  const struct {
    POINT grab, drop;
    int x1, y1, x2, y2;
  } cases[] = {
      {{150, 100}, {150, 60}, 100, 60, 200, 180},
      {{150, 180}, {150, 220}, 100, 100, 200, 220},
      {{100, 140}, {20, 140}, 20, 100, 200, 180},
      {{200, 140}, {300, 140}, 100, 100, 300, 180},
  };
  for (const auto &c : cases) {
    TCaptureDlg &d = Open();
    Drag({100, 100}, {200, 180});
    // The move without a button runs the edge hit test and picks the edge; the press starts the
    // drag, and the move with the button held sets that edge to the new coordinate.
    d.FormMouseMove(&d, TShiftState{}, c.grab.x, c.grab.y);
    d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, c.grab.x, c.grab.y);
    d.FormMouseMove(&d, TShiftState{ssLeft}, c.drop.x, c.drop.y);
    d.FormMouseUp(&d, mbLeft, TShiftState{}, c.drop.x, c.drop.y);
    EXPECT_EQ((std::vector<int>{d.X1, d.Y1, d.X2, d.Y2}), (std::vector<int>{c.x1, c.y1, c.x2, c.y2}))
        << c.grab.x << "," << c.grab.y;
    EXPECT_EQ(d.Cursor, crCross);
  }
}

// A mouse in the bottom-right quarter leaves the panel at the top-left (corner 0). A mouse
// anywhere else puts it at the bottom-right (corner 1), flush with the screen edges. The pX and pY
// captions follow the mouse.
TEST_F(CaptureTest, TheInstructionPanelKeepsAwayFromTheMouse) {
  TCaptureDlg &d = Open();
  const int w = d.statPanel->Width, h = d.statPanel->Height;
  const struct {
    int x, y;
    int corner;
  } steps[] = {
      {200, 200, 0},  // bottom-right quarter: stays at the top-left
      {10, 10, 1},    // top-left quarter: jumps to the bottom-right
      {10, 200, 1},   {200, 10, 1},
      {160, 120, 1},  // the middle belongs to neither quarter
      {161, 121, 0},  // bottom-right: back to the top-left
      {159, 119, 1},
  };
  for (const auto &s : steps) {
    d.FormMouseMove(&d, TShiftState{}, s.x, s.y);
    EXPECT_EQ(d.PanelCorner, s.corner) << s.x << "," << s.y;
    EXPECT_EQ(d.statPanel->Left, s.corner == 1 ? kScreenWidth - w : 0);
    EXPECT_EQ(d.statPanel->Top, s.corner == 1 ? kScreenHeight - h : 0);
    EXPECT_EQ(std::string(d.pX->Caption), std::to_string(s.x));
    EXPECT_EQ(std::string(d.pY->Caption), std::to_string(s.y));
  }
}

TEST_F(CaptureTest, TheRubberBandDrawnTwiceLeavesThePictureAsItWas) {
  TCaptureDlg &d = Open();
  // The panel is hidden so it cannot cover any of the sampled pixels.
  d.statPanel->Visible = false;
  d.Show();
  d.Update();
  auto before = CaptureWindow(d.Handle);
  ASSERT_TRUE(before);
  d.X1 = 30, d.Y1 = 20;
  d.DragPoint = POINT{150, 110};
  d.DrawRubberBand();
  auto once = CaptureWindow(d.Handle);
  d.DrawRubberBand();
  auto twice = CaptureWindow(d.Handle);
  ASSERT_TRUE(once && twice);
  // Drawing the band twice must restore every byte, which only an inverting draw achieves.
  EXPECT_EQ(0, std::memcmp(before->bits, twice->bits, before->ByteSize()));
  // Once, the band inverts the picture along its sides and nowhere else.
  const COLORREF p = PatternAt(90, 20);
  EXPECT_EQ(PixelToColor(ReadPixel(*once, 90, 20)), RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p)));
  for (const POINT q : {POINT{150, 60}, POINT{30, 60}, POINT{90, 110}})
    EXPECT_NE(PixelToColor(ReadPixel(*once, q.x, q.y)), PatternAt(q.x, q.y)) << q.x << "," << q.y;
  for (const POINT q : {POINT{90, 60}, POINT{29, 60}, POINT{151, 60}, POINT{90, 111}})
    EXPECT_EQ(PixelToColor(ReadPixel(*once, q.x, q.y)), PatternAt(q.x, q.y)) << q.x << "," << q.y;
}

// The selection 40,30 to 120,90 saves only the pixels inside the frame lines: 79 by 59, starting
// at 41,31.
TEST_F(CaptureTest, SavingABmpWritesTheAreaInsideTheFrameAt24Bits) {
  TCaptureDlg &d = Open();
  Drag({120, 90}, {40, 30});
  Answer(folder.Win("shot"), capture::kBmpFilter);
  d.FormDblClick(&d);
  // The save closes the dialog with ModalResult 1 without any message box, hides the panel and
  // clears the selection.
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(d.statPanel->Visible);
  EXPECT_EQ(d.HasSelection, 0);
  EXPECT_EQ(static_cast<int>(d.ModalResult), 1);
  ASSERT_EQ(asked.size(), 1u);
  const TFileChooserRequest &r = asked[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "保存图片");
  EXPECT_EQ(r.folder, ".\\");
  EXPECT_EQ(r.file, "");
  EXPECT_EQ(r.filterIndex, 0);
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0], std::make_pair(AnsiString("PNG(*.PNG) 推荐选用的格式"), AnsiString("*.png")));
  EXPECT_EQ(r.filters[1], std::make_pair(AnsiString("位图(*.BMP)"), AnsiString("*.bmp")));
  EXPECT_EQ(r.flags & (OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST),
            OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST);

  EXPECT_EQ(FilesIn(folder.Host()), std::vector<std::string>{"shot.bmp"});
  const auto file = ReadBytes(folder.Host("shot.bmp"));
  const int width = 120 - 40 - 1, height = 90 - 30 - 1;
  // Rows are padded to 4 bytes: (79*24+31)/32*4 = 240, so the file is 54 + 240*59 = 14214 bytes.
  const uint32_t row = ((width * 24 + 31) / 32) * 4;
  ASSERT_EQ(file.size(), 54u + row * height);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 6), 0u);
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), static_cast<uint32_t>(width));
  EXPECT_EQ(Le32(file, 22), static_cast<uint32_t>(height));
  // Planes (1) and bits per pixel (24) are adjacent 16-bit fields, read here as one 32-bit value;
  // the next field, compression, must be 0.
  EXPECT_EQ(Le32(file, 26), 1u | (24u << 16));
  EXPECT_EQ(Le32(file, 30), 0u);
  auto pixels = DecodeBmp(file.data(), file.size());
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, width);
  EXPECT_EQ(pixels->height, height);
  EXPECT_TRUE(SameAsPattern(*pixels, 41, 31));
}

// The PNG goes through the temp folder, which must be empty afterwards; the saved image is the
// same 79 by 59 area.
TEST_F(CaptureTest, SavingAPngLeavesNoTemporaryFileBehind) {
  TCaptureDlg &d = Open();
  Drag({40, 30}, {120, 90});
  Answer(folder.Win("shot"), capture::kPngFilter);
  d.FormDblClick(&d);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(static_cast<int>(d.ModalResult), 1);
  EXPECT_EQ(FilesIn(folder.Host()), std::vector<std::string>{"shot.png"});
  EXPECT_TRUE(FilesIn(temp.Host()).empty());
  auto pixels = ReadPng(folder.Host("shot.png").string());
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 79);
  EXPECT_EQ(pixels->height, 59);
  EXPECT_TRUE(SameAsPattern(*pixels, 41, 31));
}

TEST_F(CaptureTest, AnswerNoToTheOverwriteQuestionAsksAgainAndKeepsTheOldFile) {
  WriteHostFile(folder.Host("old.bmp"), "old content");
  TCaptureDlg &d = Open();
  Drag({40, 30}, {120, 90});
  // With IDNO queued for the question and a cancel queued for the second chooser, the first save
  // is refused and the chooser is dismissed.
  answer = IDNO;
  Answer(folder.Win("old"), capture::kBmpFilter);
  Cancel();
  d.FormDblClick(&d);
  ASSERT_EQ(boxes.size(), 1u);
  // The question names the final path with the extension already added.
  EXPECT_EQ(boxes[0].text, "文件 " + folder.Win("old.bmp") + " 已存在，覆盖吗？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
  // Asked again with the same choices; cancelled, the dialog stays open with
  // its selection.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].filters, asked[0].filters);
  EXPECT_EQ(asked[1].filterIndex, 0);
  EXPECT_EQ(ReadHostFile(folder.Host("old.bmp")), "old content");
  EXPECT_EQ(d.HasSelection, 1);
  EXPECT_EQ(static_cast<int>(d.ModalResult), 0);

  // Yes replaces it.
  answer = IDYES;
  // With IDYES, the existing file is replaced and the dialog closes.
  Answer(folder.Win("old.bmp"), capture::kBmpFilter);
  d.FormDblClick(&d);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(FilesIn(folder.Host()), std::vector<std::string>{"old.bmp"});
  EXPECT_NE(ReadHostFile(folder.Host("old.bmp")), "old content");
  EXPECT_EQ(static_cast<int>(d.ModalResult), 1);
}

TEST_F(CaptureTest, AFileThatCannotBeWrittenIsTold) {
  // Directories named like the target files make every write fail. The overwrite question
  // (answered yes) is the first box, and the error is the second.
  MakeHostDir(folder.Host("taken.bmp"));
  MakeHostDir(folder.Host("taken.png"));
  const struct {
    int filter;
  } cases[] = {{capture::kBmpFilter}, {capture::kPngFilter}};
  for (const auto &c : cases) {
    boxes.clear();
    TCaptureDlg &d = Open();
    Drag({40, 30}, {120, 90});
    answer = IDYES;
    Answer(folder.Win("taken"), c.filter);
    d.FormDblClick(&d);
    ASSERT_EQ(boxes.size(), 2u) << c.filter;
    // BMP and PNG failures report different texts.
    EXPECT_EQ(boxes[1].text, c.filter == capture::kBmpFilter ? "无法写入文件，保存图片失败。  " : "保存图片失败。  ");
    EXPECT_EQ(boxes[1].caption, "提示");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR | MB_TOPMOST));
    // The dialog ends all the same.
    EXPECT_EQ(static_cast<int>(d.ModalResult), 1);
    EXPECT_TRUE(FilesIn(temp.Host()).empty());
  }
}

// From x 40 to 41, the area inside the frame is 41-40-1 = 0 pixels wide. The save stops with an
// error before any file chooser opens, and the selection and the open dialog are kept.
TEST_F(CaptureTest, ASelectionTooThinToHoldAPixelIsTold) {
  TCaptureDlg &d = Open();
  Drag({40, 30}, {41, 90});
  d.FormDblClick(&d);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "内存不足，无法保存图片。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(d.HasSelection, 1);
  EXPECT_EQ(static_cast<int>(d.ModalResult), 0);
}

}  // namespace
}  // namespace capturetest
