// Instruments dropped on a quote table that shows a user block: where they
// join or move to, what is refused, and the block file when the program is
// killed while it saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/store/MarketTables.h"
#include "tests/quotetable/ReportViewSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/DropHandOver/DropHandOver.h"

namespace reporttest {
namespace {

// Where the tests read the saved user block file in the tree.
constexpr const char *kUserBlockFile = "ZenkUser/blocks.ini";

class ReportDrop : public ReportViewFixture {
 protected:
  void SetUp() override {
    ReportViewFixture::SetUp();
    BlockGroupRecord *group = NewBlockGroup(kUserGroup, "用户板块");
    ASSERT_NE(group, nullptr);
    // The group's file is set with backslashes two folders up, yet saving lands at kUserBlockFile,
    // which is where the tests read it.
    std::strcpy(group->file, "..\\..\\ZenkUser\\blocks.ini");
    const BLKSTKPTR members[] = {Member(H(0, 0), 0), Member(H(0, 1), 1), Member(H(0, 2), 2)};
    // Every test starts from the user block Mine with three members at positions 0, 1 and 2; the
    // saved file lists them under [Mine].
    block = AddUserBlock("Mine", members, 3);
    ASSERT_NE(block, nullptr);
  }

  // A member at its place in the block, as a loaded block numbers them.
  static BLKSTKPTR Member(const STKPTR &h, int position) {
    return BLKSTKPTR{h.market, h.kind, h.index, static_cast<uint16_t>(position), 0, 0};
  }

  // A table showing `shown` with its members as rows, in the order the
  // sort column and direction give them.
  TReport *TableOf(BlockRecord *shown, int32_t sortColumn, uint8_t descending) {
    TReport *report = MakeReport(PaneData({shown->blockId}));
    report->CurrentBlock = shown;
    report->RowCount = shown->count;
    // Rows are the block's members copied as they stand, positions included, before LayOutGrid
    // sizes the grid for them.
    std::memcpy(report->Rows, shown->members, sizeof(BLKSTKPTR) * shown->count);
    LayOutGrid(report, 4);
    report->Attr.SortColumn = sortColumn;
    report->SortDescending = descending;
    // Sorting only after the sort column and direction are set gives the row order that a drop
    // point is measured against.
    report->SortRows(false);
    return report;
  }

  // Drop texts and the saved file both name a market by this folder name.
  static std::string Folder(int market) { return MarketFolderName(GetMarketData(static_cast<uint32_t>(market))->info); }

  // The drop text of an instrument, handed over for the table.
  static uint32_t HandOver(TReport *report, const STKPTR &h) {
    // The text is the folder name and the code, each ended by a NUL; PutDropText registers it for
    // the table's window and returns the number that a drop message carries.
    const std::string text = Folder(h.market) + '\0' + h.GetNameRecord()->code + '\0';
    return PutDropText(report->Handle, text.data(), text.size());
  }

  // The screen point in the middle of a data row (-1: below the rows).
  static POINT RowPoint(TReport *report, int row) {
    const RECT cell = report->DrawGrid1->CellRect(1, 1);
    // Data row 0 starts at cell (1, 1), and each further row is one kRowHeight lower; the point
    // sits half a row into its row.
    POINT p{(cell.left + cell.right) / 2, cell.top + kRowHeight / 2 + row * kRowHeight};
    // Row -1 lands two pixels above the bottom of the grid's client area, below the three or four
    // rows these tests show.
    if (row < 0) p.y = report->DrawGrid1->ClientHeight - 2;
    // The drop message carries screen coordinates, so the client point is converted.
    ClientToScreen(report->DrawGrid1->Handle, &p);
    return p;
  }

  static LRESULT Drop(TReport *report, uint32_t number, POINT at) {
    // Packs y into the high 16 bits and x into the low 16, each cut to 16 bits first: x -5, y 10
    // gives 0x000AFFFB. The table must read the halves back as signed to handle points left of or
    // above the primary screen.
    const LPARAM point = static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(at.y)) << 16) |
                                             static_cast<uint16_t>(at.x));
    // SendMessageA waits for the table's handler, so its result comes straight back: 0 for a drop
    // taken and -1 for one refused in these tests.
    return SendMessageA(report->Handle, kMsgInstrumentDropped, number, point);
  }

  static std::vector<uint32_t> Order(const BLKSTKPTR *items, int count) {
    std::vector<uint32_t> out;
    // Keys a member by market in the high 16 bits and index in the low, so market 1 index 0 is
    // 0x10000. Kind and position are left out, so the vectors compare only which instruments stand
    // in which order.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint32_t>(items[i].market) << 16 | items[i].index);
    return out;
  }
  static std::vector<uint32_t> Order(std::initializer_list<STKPTR> hs) {
    std::vector<uint32_t> out;
    for (const STKPTR &h : hs) out.push_back(static_cast<uint32_t>(h.market) << 16 | h.index);
    return out;
  }

  // Set by SetUp; the tests change its count and members directly and build tables from it.
  BlockRecord *block = nullptr;
};

TEST_F(ReportDrop, ANewInstrumentJoinsBySortColumnAndDirection) {
  const STKPTR a = H(0, 0), b = H(0, 1), c = H(0, 2), d = H(1, 0);
  struct Case {
    int32_t sortColumn;
    uint8_t descending;
    int row;  // -1 below the rows
    std::vector<uint32_t> members;
    std::vector<uint32_t> rows;
  };
  // Under sort column 0 a new member goes before the member shown on the drop row, or past the
  // last shown row for -1. With descending 0 the rows show the members reversed, so dropping on
  // row 0 (c) gives members a, b, d, c and rows c, d, b, a. Under sort column 6 the member is
  // appended and the rows are sorted again.
  const Case cases[] = {
      {0, 1, 1, Order({a, d, b, c}), Order({a, d, b, c})},
      {0, 1, -1, Order({a, b, c, d}), Order({a, b, c, d})},
      {0, 0, -1, Order({d, a, b, c}), Order({c, b, a, d})},
      {0, 0, 0, Order({a, b, d, c}), Order({c, d, b, a})},
      {6, 1, 1, Order({a, b, c, d}), Order({a, d, b, c})},
  };
  for (const Case &k : cases) {
    // Each case restores the three original members, since the previous case both added the
    // instrument and saved.
    block->count = 3;
    const BLKSTKPTR members[] = {Member(a, 0), Member(b, 1), Member(c, 2)};
    std::memcpy(block->members, members, sizeof members);
    TReport *report = TableOf(block, k.sortColumn, k.descending);
    EXPECT_EQ(Drop(report, HandOver(report, d), RowPoint(report, k.row)), 0);
    EXPECT_EQ(Order(block->members, block->count), k.members) << k.sortColumn << " " << int(k.descending) << " " << k.row;
    EXPECT_EQ(Order(report->Rows, report->RowCount), k.rows) << k.sortColumn << " " << int(k.descending) << " " << k.row;
    // Every member's position is renumbered to its index after the insert.
    for (int i = 0; i < block->count; ++i) EXPECT_EQ(static_cast<int>(block->members[i].position), i);
    // Four data rows plus the header row.
    EXPECT_EQ(report->DrawGrid1->RowCount, 5);
    EXPECT_EQ(report->Attr.Instrument, d);
    delete report;
  }
  // Saved at once.
  EXPECT_EQ(tree.Read(kUserBlockFile),
            "[FileInfo]\r\nVersion=1\r\n[Mine]\r\nI1=" + Folder(0) + " 000001\r\nI2=" + Folder(0) + " 600000\r\nI3=" +
                Folder(0) + " 600001\r\nI4=" + Folder(1) + " cu1509\r\n");
}

TEST_F(ReportDrop, AMemberDroppedAgainMovesUnderSortColumnZeroAndIsOnlySelectedOtherwise) {
  const STKPTR a = H(0, 0), b = H(0, 1), c = H(0, 2);
  TReport *report = TableOf(block, 0, 1);
  // Under sort column 0, dropping a member already in the block on row 0 moves it to the front and
  // renumbers the positions, rather than adding it a second time.
  EXPECT_EQ(Drop(report, HandOver(report, c), RowPoint(report, 0)), 0);
  EXPECT_EQ(Order(block->members, block->count), Order({c, a, b}));
  EXPECT_EQ(Order(report->Rows, report->RowCount), Order({c, a, b}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>(report->Rows[i].position), i);
  delete report;

  // Under sort column 6 the same kind of drop leaves c, a, b alone and only selects the dropped
  // member, which sits on grid row 2 in this order.
  report = TableOf(block, 6, 1);
  EXPECT_EQ(Drop(report, HandOver(report, a), RowPoint(report, -1)), 0);
  EXPECT_EQ(Order(block->members, block->count), Order({c, a, b}));
  EXPECT_EQ(report->Attr.Instrument, a);
  EXPECT_EQ(report->DrawGrid1->Row, 2);
}

TEST_F(ReportDrop, ADropPointLeftOfAndAboveThePrimaryScreenFindsItsRow) {
  // Moving the page to -700, -300 puts the table's rows at negative screen coordinates, which the
  // 16-bit halves of the packed point must carry.
  page->SetBounds(-700, -300, 800, 400);
  TReport *report = TableOf(block, 0, 1);
  const POINT at = RowPoint(report, 1);
  ASSERT_LT(at.x, 0);
  ASSERT_LT(at.y, 0);
  EXPECT_EQ(Drop(report, HandOver(report, H(1, 0)), at), 0);
  EXPECT_EQ(Order(block->members, block->count), Order({H(0, 0), H(1, 0), H(0, 1), H(0, 2)}));
}

TEST_F(ReportDrop, ADropThatCannotBeTakenChangesNothing) {
  TReport *report = TableOf(block, 0, 1);
  const std::vector<uint32_t> before = Order(block->members, block->count);
  auto put = [&](const std::string &text) { return PutDropText(report->Handle, text.data(), text.size()); };
  // The first four are registered for this table but are malformed or name no known market or
  // code; the fifth adds 1000 to a real number, under which nothing was registered.
  const uint32_t numbers[] = {
      put(Folder(1) + "cu1509"),                                 // no NUL
      put(Folder(1) + std::string(1, '\0')),                     // one field
      put(Folder(1) + std::string(1, '\0') + "zz9999" + '\0'),   // unknown code
      put("NOWHERE" + std::string(1, '\0') + "cu1509" + '\0'),   // unknown market
      HandOver(report, H(1, 0)) + 1000,                          // a number never handed over
  };
  for (uint32_t number : numbers) EXPECT_EQ(Drop(report, number, RowPoint(report, 0)), -1) << number;
  EXPECT_EQ(Order(block->members, block->count), before);
  EXPECT_EQ(report->RowCount, 3);
  // A refused drop saves nothing, so no block file appears.
  EXPECT_FALSE(tree.Exists(kUserBlockFile));
  // A text handed over for another window is not this table's.
  const std::string text = Folder(1) + '\0' + "cu1509" + '\0';
  // This text is registered for the page's window, so the table must check whose text a number
  // names, not only that the number exists.
  const uint32_t foreign = PutDropText(page->Handle, text.data(), text.size());
  EXPECT_EQ(Drop(report, foreign, RowPoint(report, 0)), -1);
  RevokeDropTexts(page->Handle);
}

TEST_F(ReportDrop, ASystemBlockOrAFullUserBlockTakesNoDrop) {
  // The block mixed is not a user block: the drop is refused and its two members stay.
  TReport *system = TableOf(FindBlockById(mixed), 0, 1);
  EXPECT_EQ(Drop(system, HandOver(system, H(1, 0)), RowPoint(system, 0)), -1);
  EXPECT_EQ(FindBlockById(mixed)->count, 2);
  delete system;

  // Pads the block to kMaxBlockMembers with copies of one member, leaving no room. The refusal
  // shows exactly one message box and changes neither the block nor the rows.
  for (int i = block->count; i < kMaxBlockMembers; ++i) block->members[i] = Member(H(0, 0), i);
  block->count = kMaxBlockMembers;
  TReport *report = TableOf(block, 0, 1);
  dialogtest::MessageBoxRecorder boxes;
  EXPECT_EQ(Drop(report, HandOver(report, H(1, 0)), RowPoint(report, 0)), -1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "自选品种数量太多，请加至其它自选板块。  ");
  EXPECT_EQ(boxes.boxes[0].caption, "错误");
  EXPECT_EQ(block->count, kMaxBlockMembers);
  EXPECT_EQ(report->RowCount, kMaxBlockMembers);
}

// The program is killed at many moments while a drop saves the user block
// file: the file left is the old or the new one, never a part.
TEST_F(ReportDrop, KilledWhileADropSavesTheBlockFileLeavesTheOldOrTheNewFile) {
  // A first save gives before the same format that the drop's own save writes.
  ASSERT_TRUE(SaveUserBlocks());
  const std::string before = tree.Read(kUserBlockFile);
  TReport *report = TableOf(block, 0, 1);
  // The import takes the instrument and saves at once, so after holds the file with four members.
  ASSERT_EQ(report->ImportDroppedInstrument(HandOver(report, H(2, 0)), -1, -1), 0);
  const std::string after = tree.Read(kUserBlockFile);
  ASSERT_NE(before, after);
  // Back to the old content; the child drops the instrument in and moves
  // the block back without end.
  block->count = 3;
  ASSERT_TRUE(SaveUserBlocks());
  int olds = 0;
  int news = 0;
  // Each round forks a child that writes the new file and the old one by turns without end. The
  // parent kills it after a delay and reads whatever file is left.
  for (int round = 0; round < 16; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        report->ImportDroppedInstrument(HandOver(report, H(2, 0)), -1, -1);
        // Resetting both the block's count and the table's RowCount undoes the import in memory,
        // so the next import adds the instrument again.
        block->count = 3;
        report->RowCount = 3;
        SaveUserBlocks();
      }
    }
    // The modulo binds tighter than the sum, giving 300 + (round * 137 % 3000) microseconds. Round
    // 15 waits 300 + 2055 = 2355, and no round reaches the wrap at 3000.
    usleep(static_cast<useconds_t>(300 + round * 137 % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child's loop has no exit, so it can only end by the kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string now = tree.Read(kUserBlockFile);
    // Any other content means the kill caught a save half written.
    ASSERT_TRUE(now == before || now == after) << "round " << round << " size " << now.size();
    (now == before ? olds : news)++;
  }
  EXPECT_EQ(olds + news, 16);
}

}  // namespace
}  // namespace reporttest
