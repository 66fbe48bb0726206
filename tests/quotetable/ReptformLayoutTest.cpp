// The tab switch of the quote table (rows, hidden codes, selected and top
// row), its column layout and its header cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Text.h"
#include "quotetable/HideCodes/HideCodes.h"
#include "tests/quotetable/ReportTabsSupport.h"
#include "views/helpers/CellText.h"

namespace reporttest {
namespace {

class ReportLayout : public ReportTabsFixture {
 protected:
  // Replaces HideCode.ini with a [Hide] section whose keys are block names and whose values list
  // codes separated by commas.
  void HideCodes(const std::string &entries) { tree.Write("ZenkUser/HideCode.ini", "[Hide]\r\n" + entries); }
  static std::vector<std::string> RowCodes(const TReport *report) {
    std::vector<std::string> out;
    for (int i = 0; i < report->RowCount; ++i)
      out.push_back(H(report->Rows[i].market, report->Rows[i].index).GetNameRecord()->code);
    return out;
  }
  // A block of n members, the stock 600000 at row r, the others unknown.
  static std::vector<BLKSTKPTR> LongBlock(int n, int r) {
    std::vector<BLKSTKPTR> members;
    for (int i = 0; i < n; ++i) members.push_back(Member(i == r ? 0 : 1, i == r ? 1 : 1000 + i));
    return members;
  }
};

using Codes = std::vector<std::string>;

TEST_F(ReportLayout, HiddenCodesLeaveOutWholeItemsOnly) {
  struct Case {
    const char *list;
    Codes shown;
  };
  // Shares holds 600000 and 600001.
  for (const Case &c : {Case{"", {"600000", "600001"}},
                        Case{"60000", {"600000", "600001"}},
                        Case{"6000001,600000", {"600001"}},
                        Case{"x,600001", {"600000"}},
                        Case{"600001,600000", {}}}) {
    // Entries match whole codes only: 60000 hides neither stock, 6000001 misses while the 600000
    // after it hides, and x is skipped.
    HideCodes(std::string("Shares=") + c.list + "\r\n");
    TReport *report = ShownReport({shares});
    EXPECT_EQ(RowCodes(report), c.shown) << c.list;
    // The grid keeps a header and at least one row: 2 shown codes give RowCount 3, and none gives
    // 2.
    EXPECT_EQ(report->DrawGrid1->RowCount, std::max<int>(static_cast<int>(c.shown.size()) + 1, 2)) << c.list;
  }
}

TEST_F(ReportLayout, UserBlocksKeepTheirHiddenCodes) {
  const int32_t mine = AddBlock("Mine", kUserBlock, {Member(0, 1), Member(0, 2)});
  HideCodes("Mine=600000\r\n");
  TReport *report = ShownReport({mine});
  // Mine is listed in HideCode.ini, yet both of its members stay.
  EXPECT_EQ(RowCodes(report), (Codes{"600000", "600001"}));
}

TEST_F(ReportLayout, BlockNamesAnIniLineCannotHoldAsAKeyHideNothing) {
  struct Case {
    const char *name;
    bool usable;
  };
  // Names with =, a newline, a ] as in a], a leading ; or nothing at all are refused, as a key
  // holding them cannot stand on an ini line.
  for (const Case &c : {Case{"Shares", true}, Case{"a=b", false}, Case{"a]", false}, Case{";a", false},
                        Case{"a\nb", false}, Case{"", false}, Case{"\x81\x5D", true}, Case{"\x81]]", false}}) {
    EXPECT_EQ(HiddenCodesKeyUsable(c.name), c.usable) << c.name;
  }
  HideCodes("a=b=600000\r\n");
  // The reader splits a line at its first =, so a=b=600000 is key a with value b=600000, and
  // nothing is listed under a=b.
  EXPECT_EQ(ReadHiddenCodes("a=b"), "");
  EXPECT_EQ(ReadHiddenCodes("a"), "b=600000");
}

TEST_F(ReportLayout, ATabWhoseBlockVanishedOrHasNoMembersIsRefused) {
  const int32_t empty = AddBlock("Empty", kUserBlock, {});
  BlockRecord *noList = FindBlockById(empty);
  BLKSTKPTR *buffer = noList->members;
  // Taking the member list away leaves the block without members; the buffer is put back at the
  // end.
  noList->members = nullptr;
  TReport *report = ShownReport({shfe, shares, empty});
  // Tab 1 now names block 900, which no block has.
  report->TabBlockIds[1] = 900;
  for (int tab : {1, 2}) {
    report->Tabs->TabIndex = tab;
    // Either refused tab sends the index back to 0, with shfe still current.
    EXPECT_EQ(report->Tabs->TabIndex, 0) << tab;
    EXPECT_EQ(report->CurrentBlock, FindBlockById(shfe)) << tab;
  }
  noList->members = buffer;
}

TEST_F(ReportLayout, TheSelectedRowShowsAThirdOfTheWayDownWithoutSpaceBelowTheLastRow) {
  struct Case {
    int rows, at, top;
  };
  // With 20 rows in sight, the selected grid row sits 20 / 3 = 6 below the top, so member 99 is
  // grid row 100 under top 94. Member 495 would want top 490, but 501 grid rows minus 20 caps the
  // top at 481. A low member or a short block keeps top 1.
  for (const Case &c : {Case{500, 99, 94}, Case{500, 495, 481}, Case{500, 3, 1}, Case{10, 9, 1}}) {
    const int32_t id = AddBlock("Long", kUserBlock, LongBlock(c.rows, c.at));
    VIEW_ATTR_15 attr;
    DefaultViewAttr(8193, attr);
    attr.Instrument = H(0, 1);
    TReport *report = ShownReport({id}, &attr);
    const int h = report->DrawGrid1->DefaultRowHeight;
    // Grows the table a pixel at a time, within a bounded range, until exactly min(rows, 20) rows
    // are visible.
    for (int height = 21 * h; height < 24 * h + 40 && report->DrawGrid1->VisibleRowCount < std::min(c.rows, 20);
         ++height)
      report->SetBounds(0, 0, 800, height);
    ASSERT_EQ(report->DrawGrid1->VisibleRowCount, std::min(c.rows, 20));
    bool allow = true;
    // Switching to tab 0 shows the block again and puts the selection on the attribute's
    // instrument.
    report->TabsChange(nullptr, 0, allow);
    EXPECT_EQ(report->DrawGrid1->Row, c.at + 1) << c.at;
    EXPECT_EQ(report->DrawGrid1->TopRow, c.top) << c.at;
    EXPECT_EQ(report->Attr.Instrument, H(0, 1));
  }
}

// ---- Column layout and header ----------------------------------------------------

TEST_F(ReportLayout, AUserBlocksColumnsAreSizedByTheirWiderTitles) {
  const int32_t mine = AddBlock("Mine", kUserBlock, {Member(0, 1)});
  TReport *report = ShownReport({shares});
  ColumnSetTable &t = *ReportColumnSets;
  // Column set 6 is the one ShowBlockTab lays out for Mine: three ids, stored widths 4, 1 and 3,
  // and one fixed column.
  t.count[6] = 3;
  const int32_t ids[] = {1, 2, 25}, widths[] = {4, 1, 3};
  std::memcpy(t.ids[6], ids, sizeof ids);
  std::memcpy(t.widths[6], widths, sizeof widths);
  t.fixed[6] = 1;
  report->ShowBlockTab(static_cast<uint16_t>(mine), 0);

  // Each text measured in the view's font for it.
  for (HFONT font : {report->HeaderFont, report->NameFont, report->ValueFont, report->BidAskFont})
    ASSERT_NE(font, nullptr);
  PaintSurface s(10, 10);
  const auto extent = [&](HFONT font, const char *text) {
    // The font is selected only for the measurement, and the old one is put back.
    HGDIOBJ old = SelectObject(s.dc(), reinterpret_cast<HGDIOBJ>(font));
    SIZE size{};
    GetTextExtentPoint32A(s.dc(), text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(s.dc(), old);
    return size;
  };
  const SIZE headerZi = extent(report->HeaderFont, "字"), nameZi = extent(report->NameFont, "字");
  const SIZE valueEight = extent(report->ValueFont, "8"), bidAskEight = extent(report->BidAskFont, "8");
  const auto titleWidth = [&](const char *title) {
    // A title of n bytes counts as (n + 3) / 2 wide characters of the header font, so a 9-byte
    // title is 6 wide.
    return static_cast<int>((std::strlen(title) + 3) / 2) * headerZi.cx;
  };
  EXPECT_EQ(report->Attr.ColumnCount, 3);
  EXPECT_EQ(report->DrawGrid1->ColCount, 3);
  EXPECT_EQ(report->DrawGrid1->FixedCols, 1);
  // A stored 4 for the name column is 2 wide name characters; id 2's 1 and id 25's 3 count digits
  // of the value and bid/ask fonts. Each column takes the larger of title and content, plus 6.
  EXPECT_EQ(report->DrawGrid1->ColWidths[0], std::max(titleWidth(ReportColumnTitle[1]), 2 * nameZi.cx) + 6);
  // Id 2 is measured with its own fixed title string, not with ReportColumnTitle[2].
  EXPECT_EQ(report->DrawGrid1->ColWidths[1], std::max(titleWidth("昨收/昨结"), static_cast<int>(valueEight.cx)) + 6);
  EXPECT_EQ(report->DrawGrid1->ColWidths[2],
            std::max(titleWidth(ReportColumnTitle[25]), 3 * static_cast<int>(bidAskEight.cx)) + 6);
  // Rows are as tall as the tallest of the header, name and value text, plus 6.
  EXPECT_EQ(report->DrawGrid1->DefaultRowHeight, std::max({headerZi.cy, nameZi.cy, valueEight.cy}) + 6);
}

// Widths as Setting.ini may hold them: taken within 0-20 digits before they
// are multiplied by a character's width, so that no width overflows.
TEST_F(ReportLayout, StoredWidthsAreTakenWithinTwentyDigits) {
  const int32_t mine = AddBlock("Mine", kUserBlock, {Member(0, 1)});
  TReport *report = ShownReport({shares});
  ColumnSetTable &t = *ReportColumnSets;
  t.count[6] = 4;
  // INT32_MAX and 1000000000 clamp to 20, so the name column gets 10 wide characters and id 3 gets
  // 20 digits. -5 clamps to 0 and leaves only the title width, and 21 clamps to 20.
  const int32_t ids[] = {1, 2, 25, 3}, widths[] = {INT32_MAX, -5, 21, 1000000000};
  std::memcpy(t.ids[6], ids, sizeof ids);
  std::memcpy(t.widths[6], widths, sizeof widths);
  t.fixed[6] = 0;
  report->ShowBlockTab(static_cast<uint16_t>(mine), 0);

  PaintSurface s(10, 10);
  const auto extent = [&](HFONT font, const char *text) {
    HGDIOBJ old = SelectObject(s.dc(), reinterpret_cast<HGDIOBJ>(font));
    SIZE size{};
    GetTextExtentPoint32A(s.dc(), text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(s.dc(), old);
    return static_cast<int>(size.cx);
  };
  const int headerZi = extent(report->HeaderFont, "字"), nameZi = extent(report->NameFont, "字");
  const int valueEight = extent(report->ValueFont, "8"), bidAskEight = extent(report->BidAskFont, "8");
  const auto titleWidth = [&](const char *title) { return static_cast<int>((std::strlen(title) + 3) / 2) * headerZi; };
  ASSERT_EQ(report->DrawGrid1->ColCount, 4);
  EXPECT_EQ(report->DrawGrid1->ColWidths[0], std::max(titleWidth(ReportColumnTitle[1]), 10 * nameZi) + 6);
  EXPECT_EQ(report->DrawGrid1->ColWidths[1], titleWidth("昨收/昨结") + 6);
  EXPECT_EQ(report->DrawGrid1->ColWidths[2], std::max(titleWidth(ReportColumnTitle[25]), 20 * bidAskEight) + 6);
  EXPECT_EQ(report->DrawGrid1->ColWidths[3], std::max(titleWidth(ReportColumnTitle[3]), 20 * valueEight) + 6);
}

TEST_F(ReportLayout, TheSortColumnsHeaderCarriesTheArrowUnlessTheUserNamedTheColumn) {
  TReport *report = ShownReport({shares});
  ASSERT_GT(report->Attr.ColumnCount, 3);
  const int id = report->Attr.Columns[2];
  const std::string title = ReportColumnTitle[id];
  EXPECT_EQ(report->Attr.SortColumn, 0);
  for (int c = 0; c < report->Attr.ColumnCount; ++c)
    EXPECT_EQ(report->HeaderCellText(c), ReportColumnTitle[report->Attr.Columns[c]]) << c;

  // SortColumn holds the column id, not its place. The table starts descending, so ↓ shows, and
  // SortDescending 0 turns it to ↑.
  report->Attr.SortColumn = id;
  EXPECT_EQ(report->HeaderCellText(2), title + "↓");
  report->SortDescending = 0;
  EXPECT_EQ(report->HeaderCellText(2), title + "↑");
  // A name in [MARKET] under 1000_ and the id replaces both title and arrow; the 2200_ entry is
  // not the one read here.
  tree.Write("Zenk/cfg/usersetting.ini", "[MARKET]\r\n1000_" + std::to_string(id) + "=Mine\r\n2200_" +
                                             std::to_string(id) + "=Other\r\n");
  EXPECT_EQ(report->HeaderCellText(2), "Mine");

  // A switch returns to the set's sort column, 0, and no arrow.
  bool allow = true;
  report->TabsChange(nullptr, 0, allow);
  tree.Write("Zenk/cfg/usersetting.ini", "");
  EXPECT_EQ(report->HeaderCellText(2), title);
}

TEST_F(ReportLayout, AHeaderCellIsRightAlignedInItsColourWithGridLinesWhenOn) {
  SetColour(22, RGB(10, 20, 30));
  SetColour(23, RGB(200, 0, 100));
  TReport *report = ShownReport({shares});
  // Column 1 becomes the sort column, painted in colour 23, while column 0 takes colour 22.
  report->Attr.SortColumn = report->Attr.Columns[1];
  const RECT cell{0, 0, 90, 24};
  for (int column : {0, 1}) {
    PaintSurface painted(100, 30), expected(100, 30);
    report->GridLines = 0;
    report->PaintHeaderCellOn(painted.dc(), cell, column);
    SetTextColor(expected.dc(), column == 1 ? RGB(200, 0, 100) : RGB(10, 20, 30));
    ASSERT_NE(report->HeaderFont, nullptr);
    HGDIOBJ oldFont = SelectObject(expected.dc(), reinterpret_cast<HGDIOBJ>(report->HeaderFont));
    // The expected cell is drawn with the same text, font and colour through DrawCellText, so any
    // pixel difference fails.
    DrawCellText(expected.dc(), cell, report->HeaderCellText(column).c_str(), 2, 0);
    SelectObject(expected.dc(), oldFont);
    EXPECT_EQ(painted.Difference(expected), "") << column;
    // With grid lines off, the cell's last column stays white.
    EXPECT_EQ(painted.At(89, 5), RGB(255, 255, 255));
  }
  PaintSurface lined(100, 30);
  report->GridLines = 1;
  report->PaintHeaderCellOn(lined.dc(), cell, 0);
  // Grid lines draw the cell's bottom row and right column in black, and nothing spills past the
  // 90 by 24 cell.
  for (int x : {0, 45, 89}) EXPECT_EQ(lined.At(x, 23), RGB(0, 0, 0)) << x;
  for (int y : {0, 12, 23}) EXPECT_EQ(lined.At(89, y), RGB(0, 0, 0)) << y;
  EXPECT_EQ(lined.At(90, 12), RGB(255, 255, 255));
  EXPECT_EQ(lined.At(45, 24), RGB(255, 255, 255));
}

}  // namespace
}  // namespace reporttest
