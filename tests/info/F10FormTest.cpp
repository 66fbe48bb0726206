// The F10 view on a test page over the test markets, its titles and pages
// read from local files written today (so no request is made): the header
// by form width, title clicks, stepping through a browse list, a block and
// the market, links, zoom, save as, copy, printing and the right indent.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "info/F10Layout.h"
#include "info/F10Source.h"
#include "info/F10form.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/views/helpers/HelperBlockTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "views/base/EventAttr.h"
#include "views/base/ViewEventCode.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace f10formtest {
namespace {

// The F10 market code both test instruments are mapped to in SetUp.
constexpr uint16_t kF10Market = 9;

// Colour k of the scheme (COLOR(k + 1)): every entry distinct, none black.
COLORREF Scheme(int k) { return RGB(20 + k * 3, 210 - k * 2, 40 + k); }
// Colour(n) reads scheme entry n - 1, so Colour(46) is the value SetUp stores in ColorTable[45].
COLORREF Colour(int n) { return Scheme(n - 1); }

// Ids run from 100: TitleIndex(2) gives T0 and T1 with ids 100 and 101, the numbers WriteF10 uses
// for the F10_<id>.ids page files.
std::string TitleIndex(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Indexes>";
  for (int i = 0; i < count; ++i)
    xml += "<Index ID=\"" + std::to_string(100 + i) + "\"><Title>T" + std::to_string(i) + "</Title></Index>";
  return xml + "</Indexes>";
}

std::string Page(const std::string &content) { return "<News><Content>" + content + "</Content></News>"; }

// Each title's page text differs, so the text pane shows which page was loaded.
std::string PageText(int title) { return "page " + std::to_string(title) + " of the instrument"; }

// Pixels outside the capture are skipped, so the rectangle may reach past the window.
int CountColour(const std::shared_ptr<PixelBuffer> &p, const RECT &r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (p->Contains(x, y) && PixelToColor(ReadPixel(*p, x, y)) == colour) ++n;
  return n;
}

COLORREF At(const std::shared_ptr<PixelBuffer> &p, int x, int y) {
  // CLR_INVALID matches no scheme colour, so a point outside the capture never passes a colour
  // check.
  return p->Contains(x, y) ? PixelToColor(ReadPixel(*p, x, y)) : CLR_INVALID;
}

// Drains each queued message for the window; the tests use it both to drop messages left by
// showing and to read what a call posted.
std::vector<MSG> TakeMessages(HWND window) {
  std::vector<MSG> taken;
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

class F10FormTest : public helpertest::HelperBlockTest {
 protected:
  void SetUp() override {
    HelperBlockTest::SetUp();
    // A fatal failure in the base fixture's SetUp leaves nothing to build on.
    if (HasFatalFailure()) return;
    // ColorTable and FontTable are shared tables; the copies taken here are written back in
    // TearDown so other tests see them unchanged.
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    savedFont_ = FontTable[1];
    // Each colour slot gets its own scheme value, so a pixel's colour tells which slot painted it.
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(Scheme(k));
    FontTable[1] = FontRecord{0, "宋体", 12};
    F10Options() = F10Option();
    F10Instrument cu;
    // Both instruments' market codes are mapped to kF10Market in the F10 options; ASSERT here
    // stops SetUp for an instrument with no F10 form.
    ASSERT_TRUE(F10InstrumentOf(Cu1509(), &cu));
    F10Options().marketMap[static_cast<uint16_t>(cu.marketCode)] = kF10Market;
    F10Instrument sh;
    ASSERT_TRUE(F10InstrumentOf(Sh(0), &sh));
    F10Options().marketMap[static_cast<uint16_t>(sh.marketCode)] = kF10Market;
    host = std::make_unique<viewtest::RecordingMainFrame>();
    page = std::make_unique<viewtest::TestPage>(1100, 700);
    // Message boxes are recorded as "text|caption" and answered with IDOK, so no dialog waits for
    // input and tests can compare the boxes shown.
    oldBoxes_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(text) + "|" + caption);
      return IDOK;
    });
    // Shell opens are recorded and answered with openerStarts, letting a test make the opener
    // fail.
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return openerStarts;
    });
  }
  void TearDown() override {
    // The page and host are released first; then each sink and global SetUp changed is cleared or
    // restored.
    page.reset();
    host.reset();
    SetShellOpenSink(nullptr);
    SetMessageBoxSink(oldBoxes_);
    SetFileChooserSink(nullptr);
    SetPrintDialogSink(nullptr);
    F10Options() = F10Option();
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    FontTable[1] = savedFont_;
    HelperBlockTest::TearDown();
  }

  // The instrument's local F10 folder (program tree path).
  std::string Folder(STKPTR instrument) {
    F10Instrument f10;
    EXPECT_TRUE(F10InstrumentOf(instrument, &f10));
    // F10TitlePath is cut at its last backslash to leave the folder, which is then put under
    // Zenk/bin/ with forward slashes and normalised so that any ".." parts collapse.
    std::string folder = F10TitlePath(f10);
    folder.resize(folder.rfind('\\'));
    std::string path = "Zenk/bin/" + folder;
    for (char &c : path) c = c == '\\' ? '/' : c;
    return std::filesystem::path(path).lexically_normal().generic_string();
  }

  // A title index of `titles` titles and their pages, written today.
  void WriteF10(STKPTR instrument, int titles) {
    const std::string folder = Folder(instrument);
    // The title index plus one page per title: three titles write F10_100.ids to F10_102.ids.
    tree.Write(folder + "/F10_tit.ids", TitleIndex(titles));
    for (int i = 0; i < titles; ++i) tree.Write(folder + "/F10_" + std::to_string(100 + i) + ".ids", Page(PageText(i)));
  }

  TTextForm *Make(STKPTR instrument, int width = 1000, int height = 600, VIEW_ATTR_15 *with = nullptr) {
    // Without `with`, the view gets the default F10 attributes for `instrument`; the caller owns
    // and deletes the view, and since AfterShow is not called nothing is loaded.
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewF10, attr);
    attr.Instrument = instrument;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = with != nullptr ? with : &attr;
    auto *view = new TTextForm(args);
    view->SetBounds(0, 0, width, height);
    return view;
  }

  TTextForm *Shown(STKPTR instrument, int width = 1000, int height = 600, VIEW_ATTR_15 *with = nullptr) {
    TTextForm *view = Make(instrument, width, height, with);
    // AfterShow loads the titles and the first page; draining the page's queue then leaves only
    // messages from later calls for the tests to see.
    view->AfterShow();
    TakeMessages(page->Handle);
    return view;
  }

  static std::shared_ptr<PixelBuffer> Painted(TTextForm *view) {
    // Invalidating and then calling UpdateWindow paints at once, so the capture shows the current
    // state.
    InvalidateRect(view->Handle, nullptr, TRUE);
    UpdateWindow(view->Handle);
    return CaptureWindow(view->Handle);
  }

  static void Click(TTextForm *view, int x, int y) {
    // SendMessageA runs the handlers before it returns, so a test can check the outcome right
    // after Click.
    SendMessageA(view->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(view->Handle, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  static std::string Text(TTextForm *view) { return std::string(view->RichEdit1->Text()); }

  static void Press(TTextForm *view, WORD key) {
    WORD code = key;
    // FormKeyDown takes the key by reference; the form sets it to zero when it handles it.
    view->FormKeyDown(nullptr, code, TShiftState());
    EXPECT_EQ(code, 0);  // every key that reaches the form is consumed
  }

  static ENLINK Link(TTextForm *view, UINT mouse, LONG from, LONG to) {
    // The notification looks as the rich edit would send it: from its handle, with code EN_LINK,
    // the mouse message and the link's character range.
    ENLINK link{};
    link.nmhdr.hwndFrom = view->RichEdit1->Handle;
    link.nmhdr.code = EN_LINK;
    link.msg = mouse;
    link.chrg = CHARRANGE{from, to};
    return link;
  }

  std::unique_ptr<viewtest::RecordingMainFrame> host;
  std::unique_ptr<viewtest::TestPage> page;
  std::vector<std::string> boxes;
  std::vector<std::string> opened;
  // A test sets this before a link is opened to choose what the opener reports.
  bool openerStarts = true;

 private:
  int32_t savedColours_[kColorCount];
  FontRecord savedFont_;
  MessageBoxSink oldBoxes_;
};

// ------------------------------------------------------------------ geometry

TEST(F10LayoutTest, ColumnsLineAndTextPaneByWidth) {
  // The columns fit min(8, (width - 210) / 75): 285 gives 1, 284 gives 0 and 809 gives 7; only
  // eight columns keep the line at 56, and the text pane starts 8 below the line and 12 in from
  // the left.
  const struct {
    int width;
    int columns;
    int line;
    int textTop;
  } cases[] = {
      {1000, 8, 56, 64}, {810, 8, 56, 64}, {809, 7, 80, 88}, {660, 6, 80, 88}, {285, 1, 80, 88}, {284, 0, 80, 88},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(f10layout::TitleColumns(c.width), c.columns);
    EXPECT_EQ(f10layout::HeaderLineY(c.width), c.line);
    const RECT pane = f10layout::TextPaneRect(c.width, 500);
    EXPECT_EQ(pane.top, c.textTop);
    EXPECT_EQ(pane.left, 12);
    EXPECT_EQ(pane.right, c.width);
    EXPECT_EQ(pane.bottom, 500);
  }
  // A form lower than the header leaves the pane empty at the bottom.
  const RECT low = f10layout::TextPaneRect(900, 40);
  EXPECT_EQ(low.top, 40);
  EXPECT_EQ(low.bottom, 40);
}

TEST(F10LayoutTest, TitleAndStepHits) {
  // Title cells start at x = 95, 75 wide, in two rows split at y = 26; a hit is row x columns +
  // column, so (175, 31) at six columns is 1 x 6 + 1 = 7. The stepping cell runs from 105 + 75 x
  // columns to 189 + 75 x columns; its first row steps back (-1), its second on (1).
  const struct {
    int x, y, columns;
    int title;
    int step;
  } cases[] = {
      {95, 2, 6, 0, 0},        // first cell, first row
      {169, 25, 6, 0, 0},      // its last pixel
      {170, 2, 6, 1, 0},       // the next cell starts at 170
      {95 + 75 + 5, 31, 6, 7, 0},  // r = 1, k = 1: title 7 at six columns
      {95 + 75 * 5 + 1, 49, 6, 11, 0},
      {95 + 75 * 6 + 1, 10, 6, -1, 0},  // no seventh column: between cells
      {94, 10, 6, -1, 0},
      {100, 26, 6, 6, 0},
      {100, 50, 6, -1, 0},     // below the rows
      {105 + 75 * 6, 2, 6, -1, -1},   // the previous cell
      {189 + 75 * 6, 25, 6, -1, -1},
      {105 + 75 * 6, 26, 6, -1, 1},   // the next cell
      {190 + 75 * 6, 30, 6, -1, 0},   // right of it
      {105 + 75 * 8, 40, 8, -1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(f10layout::TitleHit(c.x, c.y, c.columns), c.title);
    EXPECT_EQ(f10layout::StepHit(c.x, c.y, c.columns), c.step);
  }
}

TEST(F10LayoutTest, SaveNamesGetTxtWhenTheFileNameHasNoDot) {
  // ".txt" is added only when the part after the last '\' or '/' has no dot; a 0x5C byte after a
  // lead byte belongs to that character and starts no new part.
  const struct {
    const char *chosen;
    const char *saved;
  } cases[] = {
      {"report", "report.txt"},
      {"C:\\notes\\report", "C:\\notes\\report.txt"},
      {"report.doc", "report.doc"},
      {"C:\\notes\\report.v1", "C:\\notes\\report.v1"},
      {"C:\\dir.v2\\report", "C:\\dir.v2\\report.txt"},   // the folder's '.' does not count
      {"../dir.v2/report", "../dir.v2/report.txt"},
      {"dir\\\x81\x5C" "a.b", "dir\\\x81\x5C" "a.b"},        // a trail byte 0x5C is no separator
      {"x.y\x81\x5C" "ab", "x.y\x81\x5C" "ab"},
  };
  for (const auto &c : cases) EXPECT_EQ(f10layout::SaveFileName(c.chosen), c.saved) << c.chosen;
}

TEST(F10LayoutTest, LinkAddressesAllowOnlyWebAddresses) {
  const struct {
    const char *link;
    const char *address;
  } cases[] = {
      {"http://example.com/a", "http://example.com/a"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {"www.example.com/x?a=1", "http://www.example.com/x?a=1"},
      {"WWW.example.com", "http://WWW.example.com"},
      {"ftp://example.com/file", ""},
      {"mailto:someone@example.com", ""},
      {"file:///etc/passwd", ""},
      {"http://", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(f10layout::LinkAddress(c.link), c.address) << c.link;
}

TEST(F10LayoutTest, RightIndentKeepsTheColumnWithHysteresis) {
  // The cases fit a target of trunc((width - 782) x 25 / 34), or 0 below 782, applied only when at
  // least 5 from the current indent: 988 gives 206 x 25 / 34 = 151, 992 gives 154, only 3 from
  // 151, so it stays, and 789 gives 5, exactly 5 away, so it is applied.
  const struct {
    int width;
    int current;
    int applied;  // -1: the current indent stays
  } cases[] = {
      {781, 0, -1},      // narrow: nothing to change
      {781, 40, 0},      // narrow with an indent: back to 0
      {782, 0, -1},      // (782 - 782) * 25 / 34 = 0
      {788, 0, -1},      // 4: less than 5 away
      {789, 0, 5},       // 5
      {988, 0, 151},
      {992, 151, -1},    // 154 is 3 away
      {998, 151, 158},   // 7 away
      {900, 158, 86},    // back down by more than 5
      {905, 86, -1},     // 90 is 4 away
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " from " + std::to_string(c.current));
    const std::optional<int> got = f10layout::RightIndentFor(c.width, c.current);
    EXPECT_EQ(got.value_or(-1), c.applied);
  }
}

TEST(F10LayoutTest, PrintAdvanceCountsTheExtraLinesOfALongLine) {
  // 224 is 200 plus 1.2 lines of 20; 1040 adds one more line, giving 244, while 1039 adds none, so
  // the extra count steps at 1040 = 1240 - 200. With 10400 and a height of 10 that is ten extra
  // lines: 12 + 100 = 112.
  EXPECT_EQ(f10layout::PrintAdvance(200, 500, 20, 1240), 224);        // 1.2 lines
  EXPECT_EQ(f10layout::PrintAdvance(200, 1040, 20, 1240), 244);       // one extra line
  EXPECT_EQ(f10layout::PrintAdvance(200, 1039, 20, 1240), 224);
  EXPECT_EQ(f10layout::PrintAdvance(0, 10400, 10, 1240), 112);        // ten extra lines
}

TEST(F10LayoutTest, TitleCellsShowAtMostEightBytesOfWholeCharacters) {
  // The expectations count each of these characters as two bytes: four fill the eight bytes, but
  // after "A" only three fit whole.
  EXPECT_EQ(f10layout::TitleCellText("ABCDEFGHIJ"), "ABCDEFGH");
  EXPECT_EQ(f10layout::TitleCellText("公司概况"), "公司概况");
  EXPECT_EQ(f10layout::TitleCellText("A公司概况"), "A公司概");  // no half character
  EXPECT_EQ(f10layout::TitleCellText(""), "");
}

// ------------------------------------------------------------------ the view

TEST_F(F10FormTest, HeaderByFormWidth) {
  // Widths 810 and 809 lie on either side of the eight-column limit; the line must span the form
  // in COLOR46 at 56 or 80, and COLOR59 pixels in rows 51 to 73 appear only when the line has
  // moved down to 80.
  WriteF10(Cu1509(), 3);
  const struct {
    int width;
    int line;
    int textTop;
    bool hint;
  } cases[] = {{810, 56, 64, false}, {809, 80, 88, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    TTextForm *view = Shown(Cu1509(), c.width, 400);
    EXPECT_EQ(view->RichEdit1->Top(), c.textTop);
    EXPECT_EQ(view->RichEdit1->Left(), 12);
    EXPECT_EQ(view->RichEdit1->Width(), c.width - 12);
    const auto shot = Painted(view);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(At(shot, 5, c.line), Colour(46));
    EXPECT_EQ(At(shot, c.width - 1, c.line), Colour(46));
    // The other line position must not carry the line colour.
    const int other = c.line == 56 ? 80 : 56;
    EXPECT_NE(At(shot, 5, other), Colour(46));
    const int hintPixels = CountColour(shot, RECT{10, 51, 300, 74}, Colour(59));
    EXPECT_EQ(hintPixels > 0, c.hint);
    delete view;
  }
}

TEST_F(F10FormTest, HeaderFramesAndTheSelectedTitleColour) {
  // Three titles give entries[2] the page id 102; at 1000 wide there are eight columns, so the
  // last title cell starts at 95 + 75 x 7 and the stepping cells at 105 + 75 x 8.
  WriteF10(Cu1509(), 3);
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  ASSERT_EQ(view->Titles.entries[2].pageId, 102);
  const int columns = f10layout::TitleColumns(1000);
  ASSERT_EQ(columns, 8);
  auto shot = Painted(view);
  ASSERT_NE(shot, nullptr);
  // Frames in COLOR59: title cells, name cells, stepping cells.
  for (POINT p : {POINT{95, 2}, POINT{170, 25}, POINT{95 + 75 * 7, 49}, POINT{10, 2}, POINT{84, 49},
                  POINT{105 + 75 * 8, 2}, POINT{189 + 75 * 8, 49}})
    EXPECT_EQ(At(shot, p.x, p.y), Colour(59)) << p.x << "," << p.y;
  // The selected title (0) in COLOR60, the others in COLOR59.
  const RECT title0 = f10layout::TitleTextRect(0, 0);
  const RECT title1 = f10layout::TitleTextRect(0, 1);
  // Shrunk by one pixel so the COLOR59 frame is left out and only the title text is counted.
  const RECT inside0{title0.left + 1, title0.top + 1, title0.right - 1, title0.bottom - 1};
  const RECT inside1{title1.left + 1, title1.top + 1, title1.right - 1, title1.bottom - 1};
  EXPECT_GT(CountColour(shot, inside0, Colour(60)), 0);
  EXPECT_EQ(CountColour(shot, inside1, Colour(60)), 0);
  EXPECT_GT(CountColour(shot, inside1, Colour(59)), 0);
  // After a click on title 1 the colours swap.
  Click(view, title1.left + 10, title1.top + 10);
  EXPECT_EQ(view->Titles.selected, 1);
  shot = Painted(view);
  EXPECT_EQ(CountColour(shot, inside0, Colour(60)), 0);
  EXPECT_GT(CountColour(shot, inside1, Colour(60)), 0);
  // The text pane shows the page on COLOR27 in COLOR46.
  EXPECT_EQ(view->RichEdit1->Color(), static_cast<TColor>(Colour(27)));
  EXPECT_EQ(view->RichEdit1->Font->Color(), static_cast<TColor>(Colour(46)));
  delete view;
}

TEST_F(F10FormTest, TitleClicksAtSixColumns) {
  // Sixteen titles but only 6 x 2 = 12 cells at width 660, so titles 12 to 15 cannot be clicked;
  // (180, 36) is column 1 of row 1.
  WriteF10(Cu1509(), 16);
  TTextForm *view = Shown(Cu1509(), 660, 400);
  EXPECT_EQ(Text(view), PageText(0));
  // r = 1, k = 1 is title 7.
  Click(view, 95 + 75 + 10, 24 + 12);
  EXPECT_EQ(view->Titles.selected, 7);
  EXPECT_EQ(Text(view), PageText(7));
  // The selected title again: nothing is loaded (the page file is gone).
  std::filesystem::remove(tree.Path(Folder(Cu1509()) + "/F10_107.ids"));
  // With the page file gone, an unchanged text shows that clicking the selected title loaded
  // nothing.
  Click(view, 95 + 75 + 10, 24 + 12);
  EXPECT_EQ(Text(view), PageText(7));
  // Titles 12-15 have no cell: a click right of the sixth column hits none.
  Click(view, 95 + 75 * 6 + 2, 24 + 12);
  EXPECT_EQ(view->Titles.selected, 7);
  delete view;

  // With three titles the cells of titles 3 and more are empty.
  WriteF10(Sh(0), 3);
  view = Shown(Sh(0), 660, 400);
  // Column 4 of row 0 would be title 4, but only three titles exist, so selection and text stay at
  // title 0.
  Click(view, 95 + 75 * 4 + 10, 12);
  EXPECT_EQ(view->Titles.selected, 0);
  EXPECT_EQ(Text(view), PageText(0));
  Click(view, 95 + 75 * 2 + 10, 12);
  EXPECT_EQ(view->Titles.selected, 2);
  EXPECT_EQ(Text(view), PageText(2));
  delete view;
}

TEST_F(F10FormTest, FailedLoads) {
  // No local files and no server: no titles and an empty text.
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  EXPECT_EQ(view->Titles.entries[0].title[0], '\0');
  view->RichEdit1->Text = "kept";
  view->AfterShow();
  EXPECT_EQ(Text(view), "kept");  // the title load failed: the text stays
  // Titles load but the page is missing: the text is emptied.
  tree.Write(Folder(Cu1509()) + "/F10_tit.ids", TitleIndex(2));
  // The index now exists but F10_100.ids does not, so the text is emptied while entries[1] gets id
  // 101 from the index.
  view->AfterShow();
  EXPECT_EQ(view->Titles.entries[1].pageId, 101);
  EXPECT_EQ(Text(view), "");
  delete view;
}

TEST_F(F10FormTest, SteppingThroughABrowseListABlockAndTheMarket) {
  // The live-list count before the cases lets each case check that deleting the view released its
  // list.
  const uint32_t liveBefore = static_cast<uint32_t>(BrowseListTable::Instance().LiveCount());
  enum Direction { kPrev, kNext };
  const struct {
    const char *what;
    bool withList;
    int position;
    const char *block;
    STKPTR from;
    Direction direction;
    STKPTR to;
    int positionAfter;
  } cases[] = {
      {"list: back from the first wraps to the last", true, 0, nullptr, Sh(0), kPrev, Sh(2), 2},
      {"list: on from the last wraps to the first", true, 2, nullptr, Sh(2), kNext, Sh(0), 0},
      {"list: on", true, 0, nullptr, Sh(0), kNext, Sh(1), 1},
      {"block: on from the last member wraps", false, 0, "Alpha", Sh(2), kNext, Sh(0), 0},
      {"block: back", false, 0, "Alpha", Sh(1), kPrev, Sh(0), 0},
      {"one-member block: the market's next", false, 0, "Single", Cu1509(), kNext, STKPTR(1, 2), 0},
      {"one-member block: the market's previous", false, 0, "Single", Cu1509(), kPrev, STKPTR(1, 0), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewF10, attr);
    attr.Instrument = c.from;
    // A one-member block makes the view step to the market's neighbours of the instrument, as the
    // last two cases expect.
    attr.CurrentBlock = c.block != nullptr ? Id(c.block) : 0;
    if (c.withList) {
      // The list is created and taken here, then handed to the view through the attributes, whose
      // own reference is 0 after Shown.
      const uint32_t list = BrowseListTable::Instance().Create({Sh(0), Sh(1), Sh(2)});
      BrowseListTable::Instance().Take(list);
      attr.SetBrowseListRef(list);
      attr.SetBrowsePos(c.position);
    }
    TTextForm *view = Shown(c.from, 1000, 400, &attr);
    EXPECT_EQ(attr.BrowseListRef(), 0u);  // the reference passed to the view
    // A title other than 0 is selected so the test sees that stepping returns to title 0.
    view->Titles.selected = 3;
    Press(view, c.direction == kNext ? VK_NEXT : VK_PRIOR);
    EXPECT_EQ(view->Attr.Instrument.market, c.to.market);
    EXPECT_EQ(view->Attr.Instrument.index, c.to.index);
    EXPECT_EQ(view->Attr.BrowsePos(), c.positionAfter);
    EXPECT_EQ(view->Titles.selected, 0);
    delete view;
    // The view let its list go.
    EXPECT_EQ(BrowseListTable::Instance().LiveCount(), liveBefore);
  }
}

TEST_F(F10FormTest, SteppingCellsPostTheKeysToTheForm) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  const int columns = f10layout::TitleColumns(1000);
  // Drops earlier messages so only the clicks' keys are read.
  TakeMessages(view->Handle);
  // x = 110 + 75 x columns lies inside the stepping cell; y = 10 is its first row (back) and y =
  // 30 its second (on), each posting a key down and key up to the form's own window.
  Click(view, 110 + 75 * columns, 10);
  Click(view, 110 + 75 * columns, 30);
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const MSG &m : TakeMessages(view->Handle))
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.emplace_back(m.message, m.wParam);
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, VK_PRIOR}, {WM_KEYUP, VK_PRIOR}, {WM_KEYDOWN, VK_NEXT}, {WM_KEYUP, VK_NEXT}};
  EXPECT_EQ(keys, expected);
  delete view;
}

TEST_F(F10FormTest, NotifyEvents) {
  WriteF10(Cu1509(), 2);
  WriteF10(Sh(1), 4);
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  TakeMessages(view->RichEdit1->Handle);
  // The page-turn tick scrolls the text a page; other ticks do nothing.
  EXPECT_EQ(view->NotifyEvent(kEventRefresh, STKPTR(), kRefreshSort, 0), 1);
  EXPECT_TRUE(TakeMessages(view->RichEdit1->Handle).empty());
  EXPECT_EQ(view->NotifyEvent(kEventRefresh, STKPTR(), kRefreshPageTurn, 0), 1);
  const std::vector<MSG> keys = TakeMessages(view->RichEdit1->Handle);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_NEXT));
  // Code 1 with attributes: another instrument and the sender's list.
  view->Titles.selected = 1;
  const uint32_t list = BrowseListTable::Instance().Create({Sh(0), Sh(1)});
  BrowseListTable::Instance().Take(list);
  VIEW_ATTR_15 with;
  DefaultViewAttr(kViewF10, with);
  with.SetBrowseListRef(list);
  with.SetBrowsePos(1);
  {
    // The loan lasts only for this scope; the checks after it show the view kept the list
    // reference and position it was handed.
    EventAttrLoan loan(with);
    EXPECT_EQ(view->NotifyEvent(kEventShowInstrument, Sh(1), 0, loan.Token()), 1);
  }
  EXPECT_EQ(view->Attr.Instrument.index, Sh(1).index);
  EXPECT_EQ(view->Attr.BrowseListRef(), list);
  EXPECT_EQ(view->Attr.BrowsePos(), 1);
  EXPECT_EQ(view->Titles.selected, 0);
  // Sh(1) was written with four titles, so entries[3] has id 103.
  EXPECT_EQ(view->Titles.entries[3].pageId, 103);
  EXPECT_EQ(Text(view), PageText(0));
  // Every code answers 1.
  EXPECT_EQ(view->NotifyEvent(99, STKPTR(), 0, 0), 1);
  EXPECT_EQ(view->NotifyEvent(kEventQuote, Sh(1), 0, 0), 1);
  delete view;
  // Once the view is deleted, the list it took over is gone as well.
  EXPECT_EQ(BrowseListTable::Instance().Find(list), nullptr);
}

TEST_F(F10FormTest, ZoomLimits) {
  // Make without Shown: no page load is needed to test the zoom.
  TTextForm *view = Make(Cu1509());
  const struct {
    int32_t zoom;
    int32_t direction;
    int32_t zoomAfter;
    int sizeChange;
  } cases[] = {{10, 1, 10, 0}, {0, -1, 0, 0}, {5, 1, 6, 1}, {5, -1, 4, -1}, {1, -1, 0, -1}, {9, 1, 10, 1}, {5, 0, 5, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.zoom) + " by " + std::to_string(c.direction));
    // Zoom, size and charset are reset for each case: the zoom stays within 0 to 10, a step that
    // changes it also changes the size by one and the charset to DEFAULT_CHARSET, and direction 0
    // changes nothing.
    view->TextZoom = c.zoom;
    view->RichEdit1->Font->Size = 12;
    view->RichEdit1->Font->Charset = GB2312_CHARSET;
    EXPECT_EQ(view->NotifyEvent(kEventTextZoom, STKPTR(), c.direction, 0), 1);
    EXPECT_EQ(view->TextZoom, c.zoomAfter);
    EXPECT_EQ(view->RichEdit1->Font->Size(), 12 + c.sizeChange);
    EXPECT_EQ(view->RichEdit1->Font->Charset(), c.sizeChange != 0 ? DEFAULT_CHARSET : GB2312_CHARSET);
  }
  // The colours take the zoom into the font height.
  view->TextZoom = 4;
  // With FontTable[1] at size 12 and a zoom of 4, the font height becomes -(12 + 4 - 1) = -15.
  view->ApplyColors();
  EXPECT_EQ(view->RichEdit1->Font->Height(), -(12 + 4 - 1));
  delete view;
}

TEST_F(F10FormTest, LinksOpenOnceAndLongOnesAreRefused) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  const std::string address511 = "http://example.com/" + std::string(511 - 19, 'a');
  const std::string address512 = address511 + "b";
  view->RichEdit1->Text = "a " + address511 + " b " + address512 + " www.example.org ftp://example.net/x";
  const LONG at511 = 2;
  // "a " puts the first address at 2; " b " after its 511 characters puts the second at 516, the
  // www address at 516 + 512 + 1 = 1029 and the ftp one 15 + 1 further, at 1045.
  const LONG at512 = at511 + 511 + 3;
  const LONG atWww = at512 + 512 + 1;
  const LONG atFtp = atWww + 15 + 1;
  struct Case {
    const char *what;
    UINT mouse;
    LONG from, to;
    bool starts;
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"511 characters open", WM_LBUTTONDOWN, at511, at511 + 511, true, {address511}, {}},
      {"512 characters are too long", WM_LBUTTONDOWN, at512, at512 + 512, true, {}, {"链接地址太长。  |错误"}},
      {"www. gets http://", WM_LBUTTONDOWN, atWww, atWww + 15, true, {"http://www.example.org"}, {}},
      {"not a web address", WM_LBUTTONDOWN, atFtp, atFtp + 19, true, {}, {"无法启动浏览器。  |错误"}},
      {"the opener fails", WM_LBUTTONDOWN, at511, at511 + 511, false, {address511}, {"无法启动浏览器。  |错误"}},
      {"other mouse messages do nothing", WM_MOUSEMOVE, at511, at511 + 511, true, {}, {}},
      {"nor does the button going up", WM_LBUTTONUP, at511, at511 + 511, true, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    boxes.clear();
    // The opener records the address even when it reports failure, so that case expects both the
    // address and a box.
    openerStarts = c.starts;
    ENLINK link = Link(view, c.mouse, c.from, c.to);
    // The form gets the notification the rich edit would send to its parent.
    SendMessageA(view->Handle, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(boxes, c.boxes);
  }
  delete view;
}

TEST_F(F10FormTest, AClickOnALinkInTheTextReachesTheOpener) {
  WriteF10(Cu1509(), 1);
  tree.Write(Folder(Cu1509()) + "/F10_100.ids", Page("see http://example.com/report now"));
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  ASSERT_EQ(Text(view), "see http://example.com/report now");
  // The page is shown so the rich edit lays out its text and EM_POSFROMCHAR gives a real position;
  // character 10 lies inside the address, which starts at 4.
  page->Show();
  const LRESULT at = SendMessageA(view->RichEdit1->Handle, EM_POSFROMCHAR, 10, 0);
  // The position is the character's top left; 1 right and 3 down lands on the character itself.
  const int x = static_cast<SHORT>(LOWORD(at)) + 1;
  const int y = static_cast<SHORT>(HIWORD(at)) + 3;
  SendMessageA(view->RichEdit1->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(view->RichEdit1->Handle, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  // Only the address is passed on, without the words around it.
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/report"});
  delete view;
}

TEST_F(F10FormTest, SaveAsWritesWholeLinesAndReportsFailures) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  const std::string longLine(3000, 'x');
  view->RichEdit1->Text = "first\r\n" + longLine + "\r\n\r\n中文 last";
  std::string chosen;
  // The chooser must be asked for a save; an empty name answers as a cancel.
  SetFileChooserSink([&chosen](TFileChooserRequest &request, AnsiString &out) {
    EXPECT_TRUE(request.save);
    out = chosen;
    return !chosen.empty();
  });
  // Cancelled: nothing.
  view->N2Click(nullptr);
  EXPECT_TRUE(boxes.empty());
  // A name without an extension gets ".txt".
  tree.Write("Zenk/out/.keep", "");
  // The relative name is expected to land in Zenk/out, beside the Zenk/bin tree Folder() uses.
  chosen = "..\\out\\saved";
  view->N2Click(nullptr);
  ASSERT_TRUE(tree.Exists("Zenk/out/saved.txt"));
  // The 3000-character line comes back whole, and each line, the last one too, ends with "\r\n".
  EXPECT_EQ(tree.Read("Zenk/out/saved.txt"), "first\r\n" + longLine + "\r\n\r\n中文 last\r\n");
  EXPECT_FALSE(tree.Exists("Zenk/out/saved"));
  chosen = "..\\out\\saved.log";
  view->N2Click(nullptr);
  EXPECT_TRUE(tree.Exists("Zenk/out/saved.log"));
  EXPECT_TRUE(boxes.empty());
  // A file that cannot be replaced (a folder has its name): the failure is
  // reported.
  tree.Write("Zenk/out/blocked.txt/.keep", "");
  chosen = "..\\out\\blocked";
  view->N2Click(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"文件保存失败。  |错误"});
  delete view;
}

TEST_F(F10FormTest, CopyTakesTheSelectionOrTheWholeText) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  view->RichEdit1->Text = "alpha beta\r\ngamma";
  // Characters 6 to 9 are "beta".
  view->RichEdit1->SelStart = 6;
  view->RichEdit1->SelLength = 4;
  view->N1Click(nullptr);
  EXPECT_EQ(GetClipboardTextA(), "beta");
  view->RichEdit1->SelLength = 0;
  view->N1Click(nullptr);
  EXPECT_EQ(GetClipboardTextA(), "alpha beta\r\ngamma");
  // Copying the whole text leaves no selection, with the caret at 0.
  EXPECT_EQ(view->RichEdit1->SelLength(), 0);
  EXPECT_EQ(view->RichEdit1->SelStart(), 0);
  delete view;
}

TEST_F(F10FormTest, PrintingStartsANewPageForALineThatDoesNotFit) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  const std::string tall(20000, 'x');  // its advance is taller than a page
  view->RichEdit1->Text = "first\r\n" + tall + "\r\nlast";
  bool cancel = true;
  // The dialog sink names the output file and answers by `cancel`; the first PrintView is
  // cancelled and must write nothing.
  SetPrintDialogSink([&](TPrintChoice &choice) {
    choice.FileName = "..\\print\\f10.png";
    return !cancel;
  });
  tree.Write("Zenk/print/.keep", "");
  view->PrintView();
  EXPECT_FALSE(tree.Exists("Zenk/print/f10.png"));
  cancel = false;
  // Each page becomes its own file: the first keeps the chosen name and later ones get -2, -3
  // before the extension.
  view->PrintView();
  // Page 1: the notice, the dashes and the first line; page 2 the tall line
  // alone; page 3 the last line.
  EXPECT_TRUE(tree.Exists("Zenk/print/f10.png"));
  EXPECT_TRUE(tree.Exists("Zenk/print/f10-2.png"));
  EXPECT_TRUE(tree.Exists("Zenk/print/f10-3.png"));
  EXPECT_FALSE(tree.Exists("Zenk/print/f10-4.png"));
  EXPECT_TRUE(boxes.empty());
  delete view;
}

TEST_F(F10FormTest, RightIndentFollowsTheWidthWithHysteresisAndKeepsTheText) {
  // One title, so the pane shows page 0 throughout and each step checks the text survived.
  WriteF10(Cu1509(), 1);
  TTextForm *view = Shown(Cu1509(), 700, 400);
  const struct {
    int width;  // the pane is 12 narrower
    int indent;
  } steps[] = {{700, 0}, {1000, 151}, {1004, 151}, {1010, 158}, {912, 86}, {917, 86}, {790, 0}, {700, 0}};
  for (const auto &s : steps) {
    SCOPED_TRACE(s.width);
    // The pane is the form minus 12: 1000 gives 988 and an indent of 151, 1004 gives 992 whose 154
    // is within 5 so 151 stays, and 790 gives 778, below 782, so the indent drops to 0.
    view->SetBounds(0, 0, s.width, 400);
    EXPECT_EQ(view->RightIndent(), s.indent);
    EXPECT_EQ(Text(view), PageText(0));
  }
  delete view;
}

TEST_F(F10FormTest, EscAndBackPostTheBackCommand) {
  TTextForm *view = Shown(Cu1509(), 1000, 400);
  // Earlier commands and messages are cleared so only the two from below are counted.
  page->commands.clear();
  TakeMessages(page->Handle);
  WORD esc = VK_ESCAPE;
  // Escape in the rich edit and the back button each post kMsgPaneBack to the page with the view
  // as lParam.
  view->RichEdit1KeyDown(nullptr, esc, TShiftState());
  view->B1Click(nullptr);
  int backs = 0;
  for (const MSG &m : TakeMessages(page->Handle))
    if (m.message == kMsgPaneBack && m.lParam == reinterpret_cast<LPARAM>(view)) ++backs;
  EXPECT_EQ(backs, 2);
  delete view;
}

TEST_F(F10FormTest, TheFactoryBuildsTheView) {
  RegisterTextFormView();
  PaneViewArgs args;
  args.page = page.get();
  TMultiViewChild *made = ViewFactory::Instance().CreateForPane(kViewF10, args);
  EXPECT_NE(dynamic_cast<TTextForm *>(made), nullptr);
  // A factory-made view without attributes still gets the F10 kind.
  EXPECT_EQ(made->Attr.Kind, kViewF10);
  delete made;
  // The creator is unregistered so later tests do not find it.
  ViewFactory::Instance().Register(kViewF10, nullptr);
}

}  // namespace
}  // namespace f10formtest
