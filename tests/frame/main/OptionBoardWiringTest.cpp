// The option board in the main window: the view factory builds it for its
// kind, the snapshot gives its line, and its column set is written and
// freed with the quote tables' at exit.
#include <string>

#include "core/config/Configure.h"
#include "frame/StateDump.h"
#include "frame/main/MainformGlobals.h"
#include "net/info/InfoReplies.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace optionboardwiring {

class OptionBoardWiring : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterOptionBoard();
  }
  void TearDown() override {
    FrameTest::TearDown();
    FreeTStlColumnSets();
  }

  TMultiViewChild *SwitchTo(uint16_t kind) {
    VIEW_ATTR_15 attr = AttrOf(kind, STKPTR(recordstest::kSH, 1));
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return made;
  }
};

TEST_F(OptionBoardWiring, TheFactoryBuildsTheBoardAndTheSnapshotShowsIt) {
  auto *board = dynamic_cast<TReportTStl *>(SwitchTo(kViewOptionBoard));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Attr.Kind, kViewOptionBoard);
  board->QuoteNotices = 9;
  const std::string text = StateDumpText(1);
  const size_t line = text.find("optionboard\t");
  ASSERT_NE(line, std::string::npos) << text;
  const std::string boardLine = text.substr(line, text.find('\n', line) - line);
  // Underlying, month, rows, selected row, then the notices.
  size_t tabs = 0;
  size_t at = 0;
  while (tabs < 5 && (at = boardLine.find('\t', at)) != std::string::npos) {
    ++tabs;
    ++at;
  }
  ASSERT_EQ(tabs, 5u) << boardLine;
  EXPECT_EQ(boardLine.substr(at, 2), "9\t") << boardLine;
}

TEST_F(OptionBoardWiring, TheColumnSetIsWrittenAndFreedAtExit) {
  ASSERT_NE(dynamic_cast<TReportTStl *>(SwitchTo(kViewOptionBoard)), nullptr);
  ASSERT_NE(TStlColumnSets, nullptr);
  TStlColumnSets->Count[0] = 3;
  TStlColumnSets->Id[0][0] = 6;
  TStlColumnSets->Id[0][1] = 7;
  TStlColumnSets->Id[0][2] = 10;
  SaveOptionBoardColumns();
  EXPECT_EQ(TStlColumnSets, nullptr);
  ConfigureMgr *config = ConfigureMgr::Instance();
  EXPECT_EQ(config->GetInt(0, "OpCTableDef", "Count", 0), 3);
  EXPECT_EQ(config->GetString(0, "OpCTableDef", "Id", ""), "6,7,10");
  // Without a board no table was made, and nothing is written.
  SaveOptionBoardColumns();
  EXPECT_EQ(TStlColumnSets, nullptr);
}

// A ranking reply reaches the board that asked: the information client
// looks the pane up by the tag the request carried. The fast-change redraw
// stays the quote tables' own.
TEST_F(OptionBoardWiring, RankingRepliesFindTheBoardByItsRequestTag) {
  auto *board = dynamic_cast<TReportTStl *>(SwitchTo(kViewOptionBoard));
  ASSERT_NE(board, nullptr);
  const HWND tag = reinterpret_cast<HWND>(static_cast<intptr_t>(board->ViewId));
  ASSERT_NE(GetInfoReplyPanes(), nullptr);
  EXPECT_EQ(GetInfoReplyPanes()->FindRankingPane(tag), static_cast<HWND>(board->Handle));
  EXPECT_EQ(GetInfoReplyPanes()->FindRankingPane(reinterpret_cast<HWND>(static_cast<intptr_t>(board->ViewId + 1))),
            nullptr);
  EXPECT_EQ(frame->QuoteTableOfRequest(tag), nullptr);
}

}  // namespace optionboardwiring
