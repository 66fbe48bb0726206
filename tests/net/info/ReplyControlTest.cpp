// Replies that steer the connection and the views: server notices, the
// password change, the kick-out notice, reply types the client does not
// know, and ranking results in the user's private temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "platform/kernel/PathMap.h"
#include "tests/support/EnvVar.h"
#include "tests/net/info/ReplyTestSupport.h"
#include "tests/support/LoopbackSockets.h"

namespace {

using replytest::Bytes;
using replytest::FilesBelow;
using replytest::kSH;
using replytest::kSHFE;
using replytest::Message;
using replytest::Put;
using replytest::PutBytes;

using ReplyControlTest = replytest::ReplyTest;

// Builds a notice body of two zero bytes, the notice code in byte 2, and then the text. Because
// size()+1 bytes are copied from c_str(), the text's terminating NUL travels in the body.
Bytes Notice(uint8_t code, const std::string &text) {
  Bytes b = {0, 0, code};
  PutBytes(b, text.c_str(), text.size() + 1);
  return b;
}

TEST_F(ReplyControlTest, ServerNoticeShowsItsTextAndRetiresTheOldestRequest) {
  struct Case {
    uint8_t code;
    bool shown;
  };
  // Codes 20 and 45 are expected to show the text and post kMsgServerText. Codes 19 and 0 are
  // expected to leave messageText alone and post nothing. Each of the four still retires exactly
  // one request.
  for (const Case c : {Case{20, true}, Case{45, true}, Case{19, false}, Case{0, false}}) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // Seeds messageText so that a notice which is not shown can be recognised by the text staying
    // "before".
    std::strcpy(client->messageText, "before");
    // Any kind is retired by a notice.
    Outstanding(kRequestWeight, kSHFE, "cu1509");
    // The weight request goes in first and the K-line one second. After the notice one request
    // remains and the tail slot holds the K-line kind, which shows the earlier weight request was
    // the one retired.
    Outstanding(kRequestKLine, kSHFE, "cu1509");
    ASSERT_EQ(Dispatch(2, Notice(c.code, "服务器维护中")), 0);
    EXPECT_STREQ(client->messageText, c.shown ? "服务器维护中" : "before");
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(got[0].message, kMsgServerText);
      // A shown notice carries no extra value in wParam; the text itself is read from messageText.
      EXPECT_EQ(got[0].wParam, 0u);
    }
    EXPECT_EQ(OutstandingRequestCount(), 1);
    EXPECT_EQ(RequestQueue.slots[RequestQueue.tail].kind, kRequestKLine);
    // Empties the queue so that the next code starts from no outstanding request.
    ResetRequestQueue();
  }
}

TEST_F(ReplyControlTest, ServerNoticeTextIsBoundedByTheBody) {
  // No terminator in the body: the text ends with the body.
  const Bytes body = {0, 0, 30, 'a', 'b', 'c'};
  // The body is six bytes with code 30 and no NUL after "abc". The text stored in messageText
  // still ends right after the body's last byte.
  ASSERT_EQ(Dispatch(2, body), 0);
  EXPECT_STREQ(client->messageText, "abc");
}

TEST_F(ReplyControlTest, PasswordChangeConfirmation) {
  RequestSlot slot{};
  slot.kind = kRequestPassword;
  QueueRequest(slot);
  // Reply type 30 with body byte 1 answers the queued password request. The client writes a fixed
  // confirmation text, posts kMsgServerText and retires the request, leaving none outstanding.
  ASSERT_EQ(Dispatch(30, Bytes{1}), 0);
  EXPECT_STREQ(client->messageText, "用户密码修改成功，下次登录时请使用新密码。  ");
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kMsgServerText);
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

// Builds a 148-byte kick-out body with the session id in bytes 0-3 in host byte order and a short
// text at offset 20. The last byte is the nonzero 0x5A so the test can see that the client's copy
// ends in a NUL instead.
Bytes KickOut(uint32_t session) {
  Bytes b(148, 0);
  std::memcpy(b.data(), &session, 4);
  std::memcpy(b.data() + 20, "taken over", 10);
  b[147] = 0x5A;
  return b;
}

TEST_F(ReplyControlTest, KickOutForAnotherSessionIsIgnored) {
  SessionId = 0x1234;
  Outstanding(kRequestKLine, kSHFE, "cu1509");
  // Type 52 naming session 0x9999, while this session is 0x1234, returns 0, posts nothing and
  // leaves the K-line request outstanding.
  EXPECT_EQ(Dispatch(52, KickOut(0x9999)), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(OutstandingRequestCount(), 1);
  // Too short to name a session: ignored as well.
  EXPECT_EQ(Dispatch(52, Bytes{0x34, 0x12}), 0);
  EXPECT_TRUE(Drain().empty());
  // SessionId is shared by every test, so it is put back to 0 before the next one runs.
  SessionId = 0;
}

TEST_F(ReplyControlTest, KickOutForThisSessionHandsOverTheNoticeAndCloses) {
  // A real loopback connection is used so the kick-out arrives through OnRead's receive path
  // rather than through Dispatch.
  ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
  SessionId = 0x1234;
  socktest::LoopbackListener listener;
  ASSERT_TRUE(client->Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_TRUE(client->Connect("127.0.0.1", listener.port(), nullptr));
  // peer is the server side of the connection; the frame is written to it and the client reads it
  // back.
  const SOCKET peer = listener.Accept();
  ASSERT_NE(peer, INVALID_SOCKET);
  const Bytes notice = KickOut(0x1234);
  // The frame is the header for type 52 with the body length, followed by the 148-byte body.
  FrameHeader h = MakeFrameHeader(52, static_cast<uint16_t>(notice.size()), 0);
  Bytes frame(reinterpret_cast<const uint8_t *>(&h),
              reinterpret_cast<const uint8_t *>(&h) + sizeof h);
  frame.insert(frame.end(), notice.begin(), notice.end());
  // The whole frame goes out in one send so that a single OnRead call sees it complete.
  ASSERT_EQ(
      send(peer, reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size()), 0),
      static_cast<int>(frame.size()));

  // One read is enough to cut the frame, dispatch the kick-out and close the socket, which is left
  // as INVALID_SOCKET.
  client->OnRead(0);
  EXPECT_EQ(client->socket, INVALID_SOCKET);
  const std::vector<Message> got = Drain();
  // Two posts are expected. The first carries kConnectionKickedOut and a copy of the notice. The
  // second is the plain close with wParam and lParam both 0.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, kMsgConnectionLost);
  EXPECT_EQ(got[0].wParam, kConnectionKickedOut);
  ASSERT_NE(got[0].lParam, 0);
  // lParam points to a heap copy of the body that the receiver owns, which is why the test
  // releases it with MemFree.
  void *copy = reinterpret_cast<void *>(got[0].lParam);
  // The copy's text always ends: its last byte is a NUL.
  ASSERT_EQ(notice.size(), 148u);
  // The first 147 bytes match the sent body exactly. Byte 147, sent as 0x5A, reads 0 in the copy.
  EXPECT_EQ(std::memcmp(copy, notice.data(), notice.size() - 1), 0);
  EXPECT_EQ(static_cast<const uint8_t *>(copy)[147], 0);
  MemFree(copy);
  // Then the close itself.
  EXPECT_EQ(got[1].message, kMsgConnectionLost);
  EXPECT_EQ(got[1].wParam, 0u);
  EXPECT_EQ(got[1].lParam, 0);
  closesocket(peer);
  SessionId = 0;
  // Undoes StartSockets: the pending socket messages are discarded and Winsock is shut down so
  // that later tests start clean.
  socktest::DiscardQueue();
  WSACleanup();
}

TEST_F(ReplyControlTest, UnknownReplyTypesEndTheConnection) {
  // Every listed type returns -1 from Dispatch, and the outstanding K-line request is not retired.
  for (const uint8_t type : {1, 3, 13, 99, 122, 206}) {
    SCOPED_TRACE(static_cast<int>(type));
    Outstanding(kRequestKLine, kSHFE, "cu1509");
    EXPECT_EQ(Dispatch(type, Bytes(40, 0)), -1);
    EXPECT_EQ(OutstandingRequestCount(), 1);
    ResetRequestQueue();
  }
  // Through the frame cutter: the frame ends the cutting.
  const Bytes body(12, 0);
  // Only one frame is placed in the buffer, header plus 12 zero bytes of type 99, with recvCount
  // set to exactly their sum.
  FrameHeader h = MakeFrameHeader(99, static_cast<uint16_t>(body.size()), 0);
  std::memcpy(client->recvBuffer, &h, sizeof h);
  std::memcpy(client->recvBuffer + sizeof h, body.data(), body.size());
  client->recvCount = static_cast<int32_t>(sizeof h + body.size());
  EXPECT_EQ(client->MakeFrame(), 0);
}

TEST_F(ReplyControlTest, EmptyBodiesAreIgnoredWithoutRetiring) {
  Outstanding(kRequestKLine, kSHFE, "cu1509");
  FrameHeader h = MakeFrameHeader(12, 0, 0);
  // Type 12 with a null body of length 0 returns 0 and leaves the K-line request outstanding.
  EXPECT_EQ(client->DispatchReply(h, nullptr, 0), 0);
  EXPECT_EQ(OutstandingRequestCount(), 1);
}

// --- Rankings ---------------------------------------------------------------------

class ReplyRankingTest : public replytest::ReplyTest {
 protected:
  void SetUp() override {
    ReplyTest::SetUp();
    // mkdtemp makes the runtime folder 0700, as the session's is.
    runtime_ = std::make_unique<TempFolder>("zkrun");
    xdg_ = std::make_unique<EnvVar>("XDG_RUNTIME_DIR", runtime_->Host().c_str());
    // A real window of the "ReplyTestMain" class is created so that ranking posts addressed to it
    // can be drained with DrainView.
    view = CreateWindowExA(0, "ReplyTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(view, nullptr);
  }
  // Teardown runs in reverse order of setup. The private folder lies inside the runtime folder, so
  // it is removed before the variable and that folder go away.
  void TearDown() override {
    if (view != nullptr) DestroyWindow(view);
    RemovePrivateTempFolder();
    xdg_.reset();
    runtime_.reset();
    ReplyTest::TearDown();
  }

  // Queues a ranking request whose market field carries the mode (0, 1 or 2). In mode 2
  // replyWindow is the target window; in modes 0 and 1 it is the key handed to the pane hooks.
  // resultParam comes back as lParam in kMsgRankingReady.
  static void Ranking(uint16_t mode, HWND window, LPARAM param) {
    RequestSlot slot{};
    slot.kind = kRequestRanking;
    slot.param = 6;
    slot.market = mode;
    slot.replyWindow = window;
    slot.resultParam = param;
    QueueRequest(slot);
  }

  // A ranking reply of two packets: byte 0 of each is not part of the result.
  void Reply(const Bytes &a, const Bytes &b) {
    Bytes first = {0xEE};
    first.insert(first.end(), a.begin(), a.end());
    Bytes second = {0xEE};
    second.insert(second.end(), b.begin(), b.end());
    // The two packets are dispatched as parts 0 and 1 of 2. The result is both packets without
    // their first byte, so {1,2,3} and {4,5} give 01 02 03 04 05.
    ASSERT_EQ(Dispatch(101, first, 0, 2), 0);
    ASSERT_EQ(Dispatch(101, second, 1, 2), 0);
  }

  // Unlike Drain, this collects only the messages posted to this fixture's window.
  std::vector<Message> DrainView() {
    std::vector<Message> got;
    MSG msg;
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE))
      got.push_back({msg.message, msg.wParam, msg.lParam});
    return got;
  }

  // Trailing slashes are stripped, keeping a lone "/", so that parent_path() yields the runtime
  // folder instead of the folder itself.
  std::filesystem::path FolderHost() const {
    std::string host = MapPathToHost(TempFolderPath);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return host;
  }

  HWND view = nullptr;
  std::unique_ptr<TempFolder> runtime_;
  std::unique_ptr<EnvVar> xdg_;
};

TEST_F(ReplyRankingTest, ModeTwoMovesTheResultToANumberedFileInThePrivateFolder) {
  Ranking(2, view, 77);
  Reply({1, 2, 3}, {4, 5});
  const std::vector<Message> got = DrainView();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kMsgRankingReady);
  // wParam is the number of the result file and must fit in 0..0x7FFF. lParam echoes the 77 that
  // was queued.
  EXPECT_LE(got[0].wParam, 0x7FFFu);
  EXPECT_EQ(got[0].lParam, 77);
  EXPECT_EQ(OutstandingRequestCount(), 0);

  // The folder is the user's alone, inside the session's runtime folder.
  const std::filesystem::path folder = FolderHost();
  EXPECT_EQ(folder.parent_path(), runtime_->Host());
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());

  // RankingResultPath turns the posted number into the result file's path. That file holds the
  // five result bytes in order.
  const std::string result = RankingResultPath(static_cast<int>(got[0].wParam));
  EXPECT_EQ(ReadHostFile(MapPathToHost(result.c_str())), std::string("\x01\x02\x03\x04\x05"));
  // Only "<number>.tmp" is left in the folder, so the work file did not stay beside it.
  EXPECT_EQ(FilesBelow(folder), std::set<std::string>{std::to_string(got[0].wParam) + ".tmp"});
}

TEST_F(ReplyRankingTest, ResultsNobodyCanReceiveAreDeleted) {
  // A closed window in mode 2; mode 0 without the pane search; mode 0 with a
  // pane search that finds nothing.
  struct Case {
    uint16_t mode;
    bool hook;
  };
  // 0x5150 is not a real window. In each case the result has no receiver, so its file must be
  // deleted and nothing posted.
  for (const Case c : {Case{2, false}, Case{0, false}, Case{0, true}}) {
    SCOPED_TRACE(c.mode);
    replytest::ScriptedReplyPanes panes;
    SetInfoReplyPanes(c.hook ? &panes : nullptr);
    Ranking(c.mode, reinterpret_cast<HWND>(0x5150), 1);
    Reply({1}, {2});
    // The pane hook is cleared before the checks so that the next case and later tests do not see
    // this one's panes.
    SetInfoReplyPanes(nullptr);
    EXPECT_TRUE(DrainView().empty());
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(FilesBelow(FolderHost()).empty());
    EXPECT_EQ(OutstandingRequestCount(), 0);
  }
}

TEST_F(ReplyRankingTest, ModeZeroPostsToThePaneOfTheViewKey) {
  const HWND key = reinterpret_cast<HWND>(0x5150);
  HWND asked = nullptr;
  replytest::ScriptedReplyPanes panes;
  // The hook records the key it was asked about and answers with the fixture's window, which then
  // receives the post.
  panes.findRankingPane = [&](HWND viewKey) {
    asked = viewKey;
    return view;
  };
  SetInfoReplyPanes(&panes);
  Ranking(0, key, 42);
  Reply({9}, {8});
  EXPECT_EQ(asked, key);
  const std::vector<Message> got = DrainView();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kMsgRankingReady);
  EXPECT_EQ(got[0].lParam, 42);
  EXPECT_EQ(ReadHostFile(MapPathToHost(RankingResultPath(static_cast<int>(got[0].wParam)).c_str())),
            std::string("\x09\x08"));
}

// Builds a 12-byte fast-change record: int16 market, uint16 quote index and two int32 values.
Bytes FastChange(int16_t market, uint16_t index, int32_t a, int32_t b) {
  Bytes r;
  Put(r, market);
  Put(r, index);
  Put(r, a);
  Put(r, b);
  return r;
}

TEST_F(ReplyRankingTest, ModeOneSetsFastChangesAndRedrawsTheColumn) {
  const HWND key = reinterpret_cast<HWND>(0x6160);
  HWND redrawn = nullptr;
  replytest::ScriptedReplyPanes panes;
  panes.redrawQuickChangeColumn = [&](HWND viewKey) { redrawn = viewKey; };
  SetInfoReplyPanes(&panes);
  TMarketData *shfe = GetMarketData(kSHFE);
  TMarketData *sh = GetMarketData(kSH);
  // The first SH quote is preset to 9.0 so the test can see whether the record with a last value
  // of 0 resets it to 0.
  sh->quotes[0].fastChange = 9.0f;
  Ranking(1, key, 0);
  // The record for market 2200, index 1, with 110 and 100 is expected to set the first SHFE
  // quote's fastChange to 10.0.
  Bytes a = FastChange(2200, 1, 110, 100);
  const Bytes zero = FastChange(1000, 0, 5, 0);
  a.insert(a.end(), zero.begin(), zero.end());
  Bytes b = FastChange(7777, 0, 1, 1);             // no such market
  const Bytes beyond = FastChange(2200, 6, 1, 2);  // at the capacity
  b.insert(b.end(), beyond.begin(), beyond.end());
  b.push_back(1);  // a torn record
  // In mode 1 no result file is kept and nothing is posted to the view. The pane is only told to
  // redraw its column, for the same key.
  Reply(a, b);
  const float changed = shfe->quotes[1].fastChange;
  const float cleared = sh->quotes[0].fastChange;
  EXPECT_FLOAT_EQ(changed, 10.0f);
  EXPECT_EQ(cleared, 0.0f);
  EXPECT_EQ(redrawn, key);
  EXPECT_TRUE(FilesBelow(FolderHost()).empty());
  EXPECT_TRUE(DrainView().empty());
}

TEST_F(ReplyRankingTest, WithoutAnOutstandingRankingTheWorkFileStays) {
  Reply({1, 2}, {3});
  // With no ranking request outstanding, the work file keeps the joined bytes of both packets.
  EXPECT_EQ(ReadHostFile(MapPathToHost(RankingWorkFilePath().c_str())),
            std::string("\x01\x02\x03"));
}

TEST_F(ReplyRankingTest, ALinkInPlaceOfTheWorkFileIsNotFollowed) {
  ASSERT_TRUE(EnsurePrivateTempFolder());
  const std::filesystem::path outside = runtime_->Host("outside.txt");
  WriteHostFile(outside, "keep");
  // sortdata.tmp is made a symbolic link to a file outside the private folder before the reply
  // arrives.
  std::filesystem::create_symlink(outside, FolderHost() / "sortdata.tmp");
  Ranking(2, view, 1);
  Reply({1}, {2});
  // The outside file still reads "keep", and the result is still posted once to the view.
  EXPECT_EQ(ReadHostFile(outside), "keep");
  EXPECT_EQ(DrainView().size(), 1u);
}

TEST_F(ReplyRankingTest, ResultsStayInTheProcesssPrivateFolder) {
  // The folder is removed first so that EnsurePrivateTempFolder has to create it again, here under
  // the runtime folder with mode 0700.
  RemovePrivateTempFolder();
  ASSERT_TRUE(EnsurePrivateTempFolder());
  const std::filesystem::path folder = FolderHost();
  EXPECT_EQ(folder.parent_path(), runtime_->Host());
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Ranking(2, view, 1);
  Reply({1}, {2});
  EXPECT_EQ(DrainView().size(), 1u);
  // Removing the folder takes its files along.
  RemovePrivateTempFolder();
  EXPECT_FALSE(std::filesystem::exists(folder));
  // After removal TempFolderPath is empty as well as the folder being gone.
  EXPECT_STREQ(TempFolderPath, "");
}

}  // namespace
