// Sorting the board: by strike, by code, by values it forms itself and by
// ranking replies read from the private temporary folder, and the row
// selected afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "net/info/InfoReplies.h"
#include "options/board/TStlSorts.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/Message.h"
#include "tests/optionsboard/BoardFixture.h"
#include "tests/optionsboard/RankingSupport.h"

namespace boardtest {
namespace {

using Rows = std::vector<std::pair<int, int>>;
constexpr int16_t kOptionCode = 2101;
// The month of m1509 in strike order.
const Rows kStrikeOrder = {{0, 1}, {2, 3}, {4, 5}, {6, -1}};

class BoardSortTest : public BoardFixture {
 protected:
  struct Request {
    int32_t seq;
    uint32_t column;
    std::vector<RankingItem> items;
  };

  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(EnsurePrivateTempFolder());
    TReportTStl::SendRankingRequest = [this](int32_t seq, uint32_t column, const std::vector<RankingItem> &items,
                                            HWND) {
      requests.push_back({seq, column, items});
      return true;
    };
  }
  void TearDown() override {
    RemovePrivateTempFolder();
    BoardFixture::TearDown();
  }

  // A board on m1509-P-2900 in strike order, before any user sort.
  TReportTStl *Board(int height = 400) {
    SetStrikeOrder();
    return MakeBoard(Option(3), 800, height);
  }
  static void SetStrikeOrder() {
    if (LoadTStlColumnSets()) TStlColumnSets->ver[0] = 2 << 16;
  }
  static void UserSort(TReportTStl *board, uint32_t side, uint32_t column, uint8_t descending) {
    board->RebuildReason = kTStlRebuildUserSort;
    board->SortSide = side;
    board->SortCol = column;
    board->SortDescending = descending;
    board->SortRows();
  }
  // Lays the reply under number n and announces it; whether the file is
  // gone afterwards.
  static bool Reply(TReportTStl *board, int n, int32_t seq, const std::string &bytes) {
    const std::string host = MapPathToHost(RankingResultPath(n).c_str());
    std::ofstream(host, std::ios::binary) << bytes;
    SendMessageA(board->Handle, kMsgRankingReady, static_cast<WPARAM>(n), seq);
    return !std::filesystem::exists(host);
  }
  static std::string Prices(std::initializer_list<std::pair<int, int32_t>> options) {
    std::string bytes;
    for (const auto &[option, price] : options) {
      bytes += RecordBytes(kOptionCode, static_cast<uint16_t>(option)).I32(price);
    }
    return bytes;
  }

  std::vector<Request> requests;
};

TEST_F(BoardSortTest, PutLastPriceDescendingPutsPutlessRowsLast) {
  TReportTStl *board = Board();
  ASSERT_EQ(Cells(*board), kStrikeOrder);
  UserSort(board, kTStlSidePut, 6, 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].seq, board->SortSeq);
  EXPECT_EQ(requests[0].column, 6u);
  ASSERT_EQ(requests[0].items.size(), 3u);
  EXPECT_EQ(requests[0].items[1].index, 3);
  EXPECT_EQ(Cells(*board), kStrikeOrder);  // until the reply comes
  // In reverse order, with a record of another instrument among them.
  const std::string bytes =
      Prices({{5, 200}}) + std::string(RecordBytes(2100, 0).I32(999)) + Prices({{3, 300}, {1, 100}});
  EXPECT_TRUE(Reply(board, 41, requests[0].seq, bytes));
  EXPECT_EQ(Cells(*board), (Rows{{2, 3}, {4, 5}, {0, 1}, {6, -1}}));
  EXPECT_EQ(board->SavedSortSide, 1);
  EXPECT_EQ(board->SavedSortCol, 6);
  EXPECT_EQ(board->SavedDescending, 1);
  EXPECT_EQ(board->CurrentRow, 1);
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(3)));
  delete board;
}

TEST_F(BoardSortTest, OnlyTheLatestOfTwoQuickSortsIsApplied) {
  TReportTStl *board = Board();
  UserSort(board, kTStlSideCall, 6, 0);
  UserSort(board, kTStlSideCall, 6, 1);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(Reply(board, 7, requests[0].seq, Prices({{0, 1}, {2, 2}, {4, 3}, {6, 4}})));
  EXPECT_EQ(Cells(*board), kStrikeOrder);
  EXPECT_TRUE(Reply(board, 8, requests[1].seq, Prices({{0, 4}, {2, 3}, {4, 2}, {6, 1}})));
  EXPECT_EQ(Cells(*board), kStrikeOrder);
  EXPECT_EQ(board->SavedDescending, 1);
  EXPECT_TRUE(Reply(board, 9, requests[1].seq, Prices({{0, 1}, {2, 2}, {4, 3}, {6, 4}})));
  EXPECT_EQ(Cells(*board), (Rows{{6, -1}, {4, 5}, {2, 3}, {0, 1}}));
  delete board;
}

// The strike sort and the code sort on the board, by side and flag.
TEST_F(BoardSortTest, StrikeAndCodeOrders) {
  struct Case {
    const char *what;
    uint32_t side;
    uint32_t column;
    uint8_t descending;
    Rows rows;
  };
  const Case cases[] = {
      {"strikes ascending", kTStlSideStrike, 0, 0, kStrikeOrder},
      {"strikes descending: highest first", kTStlSideStrike, 0, 1, {{6, -1}, {4, 5}, {2, 3}, {0, 1}}},
      {"call codes with the flag clear: descending", kTStlSideCall, 9, 0, {{6, -1}, {4, 5}, {2, 3}, {0, 1}}},
      {"call codes with the flag set: ascending", kTStlSideCall, 9, 1, kStrikeOrder},
      {"put names by code, flag clear; put-less rows last", kTStlSidePut, 1, 0, {{4, 5}, {2, 3}, {0, 1}, {6, -1}}},
  };
  TReportTStl *board = Board();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    UserSort(board, c.side, c.column, c.descending);
    EXPECT_EQ(Cells(*board), c.rows);
    EXPECT_EQ(board->CurrentRow, 1);
  }
  EXPECT_TRUE(requests.empty());
  delete board;
}

TEST_F(BoardSortTest, CodesSortWithinMarketAndKind) {
  struct Case {
    uint8_t descending;
    std::vector<STKPTR> sorted;
  };
  // Kind 0 of market 0 (000001), kind 1 (000002, 600000), market 1 (m1509).
  const Case cases[] = {
      {1, {Index(), Share(2), Share(1), Future(0)}},
      {0, {Future(0), Share(1), Share(2), Index()}},
  };
  for (const Case &c : cases) {
    const STKPTR given[] = {Share(1), Future(0), Index(), Share(2)};
    std::vector<BLKSTKPTR> cells;
    std::vector<int32_t> keys;
    for (const STKPTR &h : given) {
      cells.push_back(BLKSTKPTR{h.market, h.kind, h.index, 0, 0, 0});
      keys.push_back(h.index);
    }
    EXPECT_TRUE(TStlSortByCode(keys.data(), cells.data(), 4, c.descending != 0));
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(Is(STKPTR(static_cast<uint8_t>(cells[i].market), cells[i].index), c.sorted[i])) << i;
    }
  }
  // A cell that names no instrument stops the sort where it is.
  std::vector<BLKSTKPTR> cells = {{0, 0, 1, 0, 0, 0}, {0, 0, 500, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  std::vector<int32_t> keys = {1, 2, 3};
  EXPECT_FALSE(TStlSortByCode(keys.data(), cells.data(), 3, true));
}

TEST_F(BoardSortTest, LocalValuesNeedNoColumnAndRankingsDo) {
  TReportTStl *board = Board();
  ASSERT_EQ(std::count(board->ColIds, board->ColIds + board->ColCount, 81), 0);
  UserSort(board, kTStlSideCall, 81, 1);
  EXPECT_EQ(Cells(*board), (Rows{{6, -1}, {4, 5}, {2, 3}, {0, 1}}));
  UserSort(board, kTStlSidePut, 0, 1);  // 序: the put's position
  EXPECT_EQ(Cells(*board), (Rows{{4, 5}, {2, 3}, {0, 1}, {6, -1}}));
  const Rows before = Cells(*board);
  const int32_t seq = board->SortSeq;
  UserSort(board, kTStlSideCall, 85, 1);  // not in the set: no request
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(Cells(*board), before);
  EXPECT_EQ(board->SortSeq, seq + 1);
  UserSort(board, kTStlSideCall, 31, 1);  // a column no side sorts by
  EXPECT_EQ(board->SortSeq, seq + 1);
  delete board;
}

// The short file leaves the rows after its end at the sentinel; a column
// without a layout shows the rows in strike order and sorts nothing.
TEST_F(BoardSortTest, ShortRepliesAndColumnsWithoutALayout) {
  TReportTStl *board = Board();
  UserSort(board, kTStlSideCall, 6, 0);
  EXPECT_TRUE(Reply(board, 3, requests.back().seq, Prices({{6, 5}, {4, 1}}) + "\x01\x02"));
  EXPECT_EQ(Cells(*board), (Rows{{4, 5}, {6, -1}, {0, 1}, {2, 3}}));
  board->ColIds[0] = 62;
  UserSort(board, kTStlSideCall, 62, 0);
  const int32_t saved = board->SavedSortCol;
  EXPECT_TRUE(Reply(board, 4, requests.back().seq, Prices({{0, 1}})));
  EXPECT_EQ(Cells(*board), kStrikeOrder);
  EXPECT_EQ(board->SavedSortCol, saved);
  delete board;
}

// After a periodic re-sort the view's option is selected again where the
// new order puts it, without scrolling; after showing, it is scrolled to.
TEST_F(BoardSortTest, PeriodicResortReselectsWithoutScrolling) {
  TReportTStl *board = Board(40 + 17 + 2 * 18 + 18);
  board->Attr.Instrument = Option(0);
  UserSort(board, kTStlSideStrike, 0, 0);
  ASSERT_EQ(board->DrawGrid1->TopRow, 1);
  board->Attr.Instrument = Option(0);
  board->SavedSortSide = kTStlSideStrike;
  board->SavedDescending = 1;
  board->NotifyEvent(8, STKPTR(), 1, 0);
  EXPECT_EQ(Cells(*board), (Rows{{6, -1}, {4, 5}, {2, 3}, {0, 1}}));
  EXPECT_EQ(board->CurrentRow, 4);
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(0)));
  EXPECT_EQ(board->DrawGrid1->TopRow, 1);
  board->RebuildReason = kTStlRebuildShown;
  board->SortRows();
  EXPECT_EQ(board->CurrentRow, 4);
  EXPECT_GT(board->DrawGrid1->TopRow, 1);
  delete board;
}

// The number is the message's low word; numbers the client never writes
// (above 32767) name no file of its own, which stays.
TEST_F(BoardSortTest, RepliesAreTakenOnlyUnderTheClientsNumbers) {
  TReportTStl *board = Board();
  UserSort(board, kTStlSideCall, 6, 1);
  const int32_t seq = requests.back().seq;
  const std::string outside = MapPathToHost(RankingResultPath(40000).c_str());
  std::ofstream(outside, std::ios::binary) << Prices({{6, 9}});
  SendMessageA(board->Handle, kMsgRankingReady, 40000, seq);
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_EQ(Cells(*board), kStrikeOrder);
  const std::string inside = MapPathToHost(RankingResultPath(12).c_str());
  std::ofstream(inside, std::ios::binary) << Prices({{6, 9}});
  SendMessageA(board->Handle, kMsgRankingReady, 0x10000 + 12, seq);
  EXPECT_FALSE(std::filesystem::exists(inside));
  // The rows without a record keep the sentinel in the order the passes
  // leave them.
  EXPECT_EQ(Cells(*board), (Rows{{6, -1}, {0, 1}, {4, 5}, {2, 3}}));
  delete board;
}

// A new order is kept with the column set only when its column is one of
// the set's.
TEST_F(BoardSortTest, TheSetKeepsOrdersOfItsOwnColumns) {
  TReportTStl *board = Board();
  board->LeftCol = 0;
  UserSort(board, kTStlSideCall, 81, 1);  // not in the set
  EXPECT_EQ(TStlColumnSets->ver[0], 2 << 16);
  UserSort(board, kTStlSideCall, 9, 1);  // not in the set either
  EXPECT_EQ(board->SavedSortCol, 9);
  EXPECT_EQ(TStlColumnSets->ver[0], 2 << 16);
  board->ColIds[0] = 0;
  TStlColumnSets->Id[0][0] = 0;
  UserSort(board, kTStlSidePut, 0, 1);
  EXPECT_EQ(TStlColumnSets->ver[0], 0 | 256 | (1 << 16));
  delete board;
}

}  // namespace
}  // namespace boardtest
