// The main window's message table: the loss of the connection, link-port
// contracts with their year digit, the information client's replies and
// the version notice, a deleted block and the quote strip, news items and
// the messages forwarded to the panes.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "frame/main/LinkPortCodes.h"
#include "info/QQMsgDlg.h"
#include "info/Sysmsgdlg.h"
#include "tests/frame/main/FakeViewHost.h"
#include "market/blocks/BlockGroup.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/linkport/LinkPort.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "tests/frame/main/FrameHubFixture.h"
#include "views/base/ViewEventCode.h"

namespace framehub {
namespace {

class HubTest : public FrameHubTest {
 protected:
  static std::string ReadText(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// wParam 2 with and without the notice, wParam 1, wParam 0.
TEST_F(HubTest, TheThreeWaysOfLosingTheConnection) {
  // A null box means the loop requires that no box appears at all. The caption and type only
  // matter when a box is expected.
  struct Case {
    WPARAM wParam;
    const char *notice;  // text at byte 20 of the block; null: no block
    const char *box;     // null: no box
    const char *caption;
    UINT type;
  };
  // The cases trace as follows. wParam 2 without a block shows the fixed same-name text. With a
  // block, the box shows the block's own text instead. wParam 1 asks a yes/no question. wParam 0
  // raises nothing.
  const std::vector<Case> cases = {
      {2, nullptr, "由于其他同名用户登录，您已被行情服务器断开。  ", "提示", MB_TOPMOST | MB_ICONWARNING},
      {2, "您的账号已在别处登录", "您的账号已在别处登录", "提示", MB_TOPMOST | MB_ICONWARNING},
      {1, nullptr, "网络故障，与服务器的连接已断开。是否重新连接？  ", "错误", MB_TOPMOST | MB_ICONERROR | MB_YESNO},
      {0, nullptr, nullptr, nullptr, 0},
  };
  // Every box the fixture records is answered IDNO, so the yes/no question of wParam 1 is
  // declined.
  answer = IDNO;
  for (const Case &c : cases) {
    boxes.clear();
    // New clients are made each round because the handler may drop them, and DeleteClients at the
    // end of the round clears whatever is left before the next case.
    NormalClient = new TNormalClnt(nullptr);
    RealDataClient = new TRealDataClnt(nullptr);
    // Arming the countdown and setting Panel5's Tag to 1 before each send lets the checks see what
    // the handler reset. A boxed case must leave Tag 0 with the hint 未联机, and only wParam 2 turns
    // the countdown off.
    frame->ReloginCountdown = kReLoginArmed;
    frame->Panel5->Tag = 1;
    LPARAM block = 0;
    if (c.notice != nullptr) {
      // The notice is copied into a kKickOutNoticeSize block from MemAlloc, and the test keeps no
      // pointer to the block once it is sent.
      auto *bytes = static_cast<char *>(MemAlloc(kKickOutNoticeSize));
      std::strcpy(bytes + 20, c.notice);
      block = reinterpret_cast<LPARAM>(bytes);
    }
    Send(kMsgConnectionLost, c.wParam, block);
    if (c.box != nullptr) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].type, c.type);
      EXPECT_EQ(frame->Panel5->Tag, 0);
      EXPECT_EQ(std::string(frame->Panel5->Hint.c_str()), "未联机");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // Only the question leaves the clients; a kick-out ends the re-login.
    EXPECT_EQ(NormalClient != nullptr, c.wParam == 1) << c.wParam;
    EXPECT_EQ(frame->ReloginCountdown, c.wParam == 2 ? kReLoginOff : kReLoginArmed);
    TMFrame::DeleteClients();
  }
}

// An intraday chart that gave up its overlays because their time axis
// would pass one day asks for the box.
TEST_F(HubTest, AnOverlayAxisPastOneDayIsReported) {
  boxes.clear();
  // Both parameters are zero, so the message alone selects the box.
  Send(kMsgOverlayAxisTooLong, 0, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "叠加品种后时间轴大于1天，无法完成叠加。");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_TOPMOST | MB_ICONERROR));
}

// The tried codes are checked in order, with the code as given always first when it is accepted.
// For example, CF505 gains CF1505 in 2015 and CF2505 in 2025. CF001 in 2029 tries both CF2001 and
// CF3001, and CF905 in 2018 tries both CF1905 and CF2905. A four-digit or two-digit code stays
// alone, and an empty code or a 33-character one yields none.
TEST(LinkPortCodeCandidates, TheYearDigitComesFromTheTradingYear) {
  struct Case {
    const char *code;
    uint32_t year;
    std::vector<std::string> tried;
  };
  const std::vector<Case> cases = {
      {"CF505", 2015, {"CF505", "CF1505"}},
      {"CF505", 2025, {"CF505", "CF2505"}},
      {"CF001", 2029, {"CF001", "CF2001", "CF3001"}},
      {"CF905", 2018, {"CF905", "CF1905", "CF2905"}},
      {"CF1505", 2025, {"CF1505"}},
      {"SR60", 2025, {"SR60"}},
      {"", 2025, {}},
      {"A23456789012345678901234567890123", 2025, {}},
  };
  for (const Case &c : cases) {
    // There is room for three candidates of up to 32 characters plus the terminator; n says how
    // many rows were filled.
    char out[3][33];
    const int n = LinkPortCodeCandidates(c.code, c.year, out);
    // Only the first n rows are copied, so rows left unwritten never enter the comparison.
    std::vector<std::string> tried(out, out + n);
    EXPECT_EQ(tried, c.tried) << c.code << " " << c.year;
  }
}

// The peer names AB509 in a 2015 trading year: AB1509 shows in the active
// chart. A code that nothing maps to changes nothing.
TEST_F(HubTest, ALinkPortContractShowsInTheActiveChart) {
  SpyPane *chart = AddPane("chart", kViewKLine);
  page->SetActivePane(chart);
  GetMarketData(recordstest::kSHFE)->tradeDate.year = 2015;
  // ZZ509 goes first and must produce nothing, so the single event below shows that the unmapped
  // code was ignored without disturbing the chart.
  for (const char *code : {"ZZ509", "AB509"}) {
    auto *record = new LinkPortContractRecord{};
    std::strcpy(record->code, code);
    Send(kMsgLinkPort, kLinkPortContract, reinterpret_cast<LPARAM>(record));
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, kEventShowInstrument);
  EXPECT_EQ(events[0].instrument, Handle(recordstest::kSHFE, 0));
  // The event carries the chart's current block, so the contract opens within the block the chart
  // was showing.
  EXPECT_EQ(events[0].param, chart->Attr.CurrentBlock);
}

TEST_F(HubTest, InformationRepliesReachThePanesOfTheirKind) {
  AddPane("kline", kViewKLine);
  AddPane("trend", kViewTrend);
  AddPane("table", kViewQuoteTable);
  const STKPTR cu = Handle(recordstest::kSHFE, 1);
  // The reply type sits in the high word of wParam. A weight reply carries the instrument handle
  // in lParam, while the history-trend reply points to a HistoryTrendDayNotice.
  Send(kMsgInfoReply, static_cast<WPARAM>(kReplyWeight) << 16, static_cast<LPARAM>(cu.ToInt()));
  HistoryTrendDayNotice day{static_cast<int32_t>(cu.ToInt()), 0x7EA5B000};
  Send(kMsgInfoReply, static_cast<WPARAM>(kHistoryTrendReplyType) << 16, reinterpret_cast<LPARAM>(&day));
  // Type 99 matches no kind and must produce no event, which is why only two events are expected
  // and the table pane gets none.
  Send(kMsgInfoReply, 99u << 16, 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].pane, "kline");
  EXPECT_EQ(events[0].code, kEventKLineData);
  EXPECT_EQ(events[0].instrument, cu);
  EXPECT_EQ(events[1].pane, "trend");
  EXPECT_EQ(events[1].code, kEventTrendData);
  EXPECT_EQ(events[1].param, static_cast<int32_t>(0x7EA5B000));
}

TEST_F(HubTest, AMarketReloadKeepsTheStripsBlockByNameShownOrNot) {
  // The strip is hidden so the test shows the block is kept even when the strip is not shown.
  frame->DrawGrid1->Visible = false;
  BlockRecord *block = FindBlockById(2);
  ASSERT_NE(block, nullptr);
  frame->QuoteStripBlockRecord = block;
  frame->QuoteStripBlock = 2;
  // lParam names the market whose code table was reloaded.
  Send(kMsgInfoReply, static_cast<WPARAM>(kReplyCodeTable) << 16, recordstest::kSHFE);
  // Whatever the reload made of the blocks, the strip names the same block
  // or none.
  auto *after = static_cast<BlockRecord *>(frame->QuoteStripBlockRecord);
  if (after != nullptr) {
    EXPECT_STREQ(after->name, "中金 股指");
    // The strip's id is compared with the record's own id, so the number and the record must agree
    // after the reload.
    EXPECT_EQ(frame->QuoteStripBlock, after->blockId);
  } else {
    EXPECT_EQ(frame->QuoteStripBlock, -1);
  }
}

TEST_F(HubTest, SystemNoticesAndTheVersionNotice) {
  // The windows the notices open: the pop-up of the real-time messages and
  // the system message window (the update notice is its kind 'u').
  Send(kMsgInfoReply, static_cast<WPARAM>(kReplyMessages) << 16 | 3, 0);
  ASSERT_NE(frame->QQMsgDlg, nullptr);
  EXPECT_EQ(frame->QQMsgDlg->Kind(), 3);

  // ClientVersionNumber is global and is restored at the end so later tests see their own value.
  const int32_t saved = ClientVersionNumber;
  ClientVersionNumber = 20010005;  // 2.1.5
  struct Case {
    const char *recorded;  // Version.ini AppVersion; null: none
    int opened;
    const char *caption;   // null: no notice
  };
  // No recorded version gives the 欢迎使用 notice, and an older one (20010004) gives 软件更新提示. An equal
  // version (20010005) or a newer one (20020000) opens no notice, and the window stays in another
  // mode.
  const std::vector<Case> cases = {
      {nullptr, 0, "欢迎使用"},
      {"20010005", 1, nullptr},
      {"20020000", 1, nullptr},
      {"20010004", 0, "软件更新提示"},
  };
  for (const Case &c : cases) {
    // Each round starts with no window and no update.txt, so a notice or file from an earlier case
    // cannot satisfy the checks.
    delete frame->SysMsgDlg;
    frame->SysMsgDlg = nullptr;
    DeleteFileA(".\\update.txt");
    // A null value makes WritePrivateProfileStringA delete the key, which is how the "none" case
    // is produced.
    WritePrivateProfileStringA("General", "AppVersion", c.recorded, "..\\cfg\\Version.ini");
    Send(kMsgInfoReply, static_cast<WPARAM>(kReplyMessages) << 16 | 1, 0);
    ASSERT_NE(frame->SysMsgDlg, nullptr);
    // 系统消息 made its window (none to show here); the notice is kind 'u'.
    EXPECT_EQ(frame->SysMsgDlg->Mode() != 'u', c.opened == 1);
    if (c.caption == nullptr) continue;
    EXPECT_EQ(frame->SysMsgDlg->Mode(), 'u');
    EXPECT_EQ(std::string(frame->SysMsgDlg->Caption), c.caption);
    // Showing the notice writes the running version back into Version.ini.
    EXPECT_EQ(GetPrivateProfileIntA("General", "AppVersion", 0, "..\\cfg\\Version.ini"), 20010005u);
    const std::string text = ReadText("update.txt");
    // update.txt must begin with "URL:" and contain both the dotted version and the number
    // followed by "\r\n".
    EXPECT_EQ(text.rfind("URL:", 0), 0u) << text;
    EXPECT_NE(text.find("2.1.5"), std::string::npos);
    EXPECT_NE(text.find("20010005\r\n"), std::string::npos);
  }
  ClientVersionNumber = saved;
}

// The strip's block is forgotten when it is deleted, shown or not; every
// quote table loses the block's tab.
TEST_F(HubTest, ADeletedBlockLeavesTheStripAndTheQuoteTables) {
  AddPane("table1", kViewQuoteTable);
  AddPane("chart", kViewKLine);
  // The chart between the two tables must produce no remove line, since only quote tables are
  // expected to lose the tab.
  AddPane("table2", kViewQuoteTable);
  frametest::LinesLog log;
  frametest::FakeViewHost views(*frame, log);
  frame->SetViewHost(&views);
  for (bool visible : {false, true}) {
    log.lines.clear();
    frame->DrawGrid1->Visible = visible;
    frame->QuoteStripBlock = 2;
    frame->QuoteStripBlockRecord = FindBlockById(2);
    // This first message names block 3, not the strip's block, so the strip keeps block 2 and the
    // tables drop only tab 3.
    Send(2627, 3, 0);
    EXPECT_EQ(frame->QuoteStripBlock, 2);
    // This message carries 2 in its low word, which clears the strip and its record and removes
    // tab 2 from each table.
    Send(2627, 0xFFFF0000u | 2, 0);
    EXPECT_EQ(frame->QuoteStripBlock, -1);
    EXPECT_EQ(frame->QuoteStripBlockRecord, nullptr);
    std::vector<std::string> removed;
    for (const frametest::LinesLog::Line &line : log.lines)
      removed.push_back(static_cast<SpyPane *>(line.pane)->name + ":" + line.text);
    // The tables are logged from the last added to the first, so table2 comes before table1 for
    // each tab.
    EXPECT_EQ(removed, (std::vector<std::string>{"table2:remove tab 3", "table1:remove tab 3", "table2:remove tab 2",
                                                 "table1:remove tab 2"}));
  }
  // The host is detached before views, a local, goes out of scope.
  frame->SetViewHost(nullptr);
}

#pragma pack(push, 1)
// Packing to one byte leaves no padding, so text follows directly after the three 4-byte fields at
// byte 12.
struct NewsRecord {
  int32_t category2;
  uint32_t stamp;
  int32_t newsId;
  char text[32];
};
#pragma pack(pop)

TEST_F(HubTest, ANewsItemGoesToTheNewsLineOnceAndToTheMatchingNewsPanes) {
  SpyPane *all = AddPane("all", kViewNews);
  SpyPane *mine = AddPane("mine", kViewNews);
  SpyPane *other = AddPane("other", kViewNews);
  // News panes filtered to all categories, to 7 and to 9.
  class NewsViews : public frametest::FakeViewHost {
   public:
    using FakeViewHost::FakeViewHost;
    TMultiViewChild *all = nullptr, *mine = nullptr;
    std::vector<std::string> lines;
    // A filter of 0 accepts every category, and the other pane is filtered to 9, so it must not
    // receive the category 7 item.
    int32_t NewsCategoryFilter(TMultiViewChild *view) override { return view == all ? 0 : (view == mine ? 7 : 9); }
    void InsertNewsLine(TMultiViewChild *view, const char *line, int32_t id) override {
      lines.push_back(static_cast<SpyPane *>(view)->name + "|" + line + "|" + std::to_string(id));
    }
  };
  frametest::LinesLog log;
  NewsViews views(*frame, log);
  views.all = all;
  views.mine = mine;
  frame->SetViewHost(&views);
  const std::vector<std::string> &lines = views.lines;
  // Category 7 is stored shifted left by one (14), and the pane filtered to 7 still receives the
  // item.
  NewsRecord record{7 << 1, (931u << 20) | 20261211u, 42, "铜价上涨"};
  Send(kMsgNewsItem, 0, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(frame->NewsTicker.Count(), 1);
  EXPECT_STREQ(frame->NewsTicker.First()->text, "铜价上涨");
  EXPECT_GT(frame->NewsTicker.First()->width, 0);
  // The panes are visited last-added first, so mine comes before all, and the other pane is
  // skipped by its filter.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 5), "mine|");
  EXPECT_EQ(lines[1].substr(0, 4), "all|");
  EXPECT_NE(lines[1].find("铜价上涨|42"), std::string::npos);
  (void)other;
  frame->SetViewHost(nullptr);
}

TEST_F(HubTest, LinkedChartsFollowALinkedSender) {
  SpyPane *sender = AddPane("sender", kViewKLine);
  SpyPane *linked = AddPane("linked", kViewTrend);
  SpyPane *loose = AddPane("loose", kViewKLine);
  // The table is linked too, but it gets no event, because only chart panes follow the sender.
  AddPane("table", kViewQuoteTable)->Linked = true;
  sender->Attr.Instrument = Handle(recordstest::kSHFE, 1);
  sender->Attr.CurrentBlock = 3;
  linked->Linked = true;
  loose->Linked = false;
  // While the sender itself is unlinked, no pane follows it, not even the linked chart.
  Send(2551, 0, reinterpret_cast<LPARAM>(sender));
  EXPECT_TRUE(events.empty());
  sender->Linked = true;
  Send(2551, 0, reinterpret_cast<LPARAM>(sender));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pane, "linked");
  EXPECT_EQ(events[0].instrument, sender->Attr.Instrument);
  // The param of 3 is the sender's current block, passed along with its instrument.
  EXPECT_EQ(events[0].param, 3);
}

TEST_F(HubTest, TheQuoteBoardTabRunsTheActiveChartsAfterShow) {
  SpyPane *table = AddPane("table", kViewQuoteTable);
  SpyPane *chart = AddPane("chart", kViewTrend);
  page->SetActivePane(table);
  // With the table active this send must do nothing, so afterShows counts only the later send to
  // the active chart.
  Send(2629, 0, 0);
  page->SetActivePane(chart);
  Send(2629, 0, 0);
  EXPECT_EQ(table->afterShows, 0);
  EXPECT_EQ(chart->afterShows, 1);
}

}  // namespace
}  // namespace framehub
