#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/transport/FrameCutter.h"
#include "tests/net/transport/FrameBytes.h"

namespace {

using frametest::Bytes;
using frametest::Cat;
using frametest::Frame;
using frametest::Lzw;
using frametest::Parsed;
using frametest::Pattern;
using frametest::Text;
using frametest::Zlib;

class Cutter : public frametest::Recording<FrameCutter> {
 public:
  explicit Cutter(FrameConnection c = FrameConnection::kRealTime) : Recording(c) {}

  // Hands `bytes` over as the receive loop does, in receives of at most
  // `chunk` bytes and never more than the buffer takes, cutting after each.
  // False once cutting asked to end the connection.
  bool Feed(const Bytes &bytes, size_t chunk = SIZE_MAX) {
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t room = static_cast<size_t>(kRecvBufferSize - recvCount);
      const size_t n = std::min({chunk, room, bytes.size() - at});
      if (n == 0) return false;  // a full buffer ends the connection
      std::copy_n(bytes.begin() + static_cast<long>(at), n, recvBuffer + recvCount);
      recvCount += static_cast<int32_t>(n);
      at += n;
      if (MakeFrame() == 0) return false;
    }
    return true;
  }

  Bytes Pending() const { return Bytes(recvBuffer, recvBuffer + recvCount); }
};

class FrameCutterTest : public ::testing::Test {
 protected:
  void SetUp() override { DecompressMethod = 0; }
  void TearDown() override { DecompressMethod = 0; }
};

TEST(FrameHeaderTest, LayoutAndValidation) {
  const FrameHeader h = MakeFrameHeader(100, 1030, 0x1234);
  uint8_t raw[kFrameHeaderSize];
  std::memcpy(raw, &h, sizeof raw);
  const uint8_t expected[] = {'&', 100, 1, 0, 0x06, 0x04, 0x34, 0x12, 0, 0};
  EXPECT_TRUE(std::equal(raw, raw + sizeof raw, expected));

  struct Case {
    const char *name;
    FrameHeader header;
    bool realTime;     // valid on the real-time connection
    bool information;  // valid on the information connection
  };
  const Case cases[] = {
      {"plain", {'&', 8, 1, 0, 100, 0, 0, 0}, true, true},
      {"largest body", {'&', 8, 1, 0, 8192, 0, 0, 0}, true, true},
      {"body too long", {'&', 8, 1, 0, 8193, 0, 0, 0}, false, false},
      {"last of two packets", {'&', 8, 2, 1, 0, 0, 0x80, 0}, true, true},
      {"index equals count", {'&', 8, 2, 2, 0, 0, 0, 0}, false, false},
      {"no packets", {'&', 8, 0, 0, 0, 0, 0, 0}, false, false},
      {"index 255 of 255", {'&', 8, 255, 255, 0, 0, 0, 0}, false, false},
      {"slow network", {'#', 8, 1, 0, 0, 0, 0, 0}, true, false},
      {"other marker", {'$', 8, 1, 0, 0, 0, 0, 0}, false, false},
      {"unread bits set", {'&', 8, 1, 0, 0, 0xFFFF, 0x7F, 0xFF}, true, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsValidFrameHeader(c.header, true), c.realTime) << c.name;
    EXPECT_EQ(IsValidFrameHeader(c.header, false), c.information) << c.name;
  }
}

// The same stream, cut into receives of many sizes, yields the same bodies.
TEST_F(FrameCutterTest, StreamCutAtAnyPoint) {
  const Bytes plain = Text("quote");
  const Bytes forLzw = Pattern(9000, 1);
  const Bytes forZlib = Pattern(16384, 2);
  const Bytes largest = Pattern(8192, 3);
  const Bytes stream = Cat({
      Frame(8, plain),
      Frame(100, Lzw(forLzw), kFrameCompressed),
      Frame(8, {}),
      Frame(100, Zlib(forZlib), kFrameCompressed, '&', 3, 2),
      Frame(8, largest),
      Frame(52, plain, 0, '#'),
  });
  const std::vector<Parsed> expected = {
      {8, plain}, {100, forLzw}, {8, {}}, {100, forZlib}, {8, largest}, {52, plain},
  };
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{9}, size_t{10}, size_t{11}, size_t{1000},
                       size_t{8202}, SIZE_MAX}) {
    DecompressMethod = 0;
    Cutter c;
    EXPECT_TRUE(c.Feed(stream, chunk)) << chunk;
    EXPECT_EQ(c.parsed, expected) << chunk;
    EXPECT_EQ(c.recvCount, 0) << chunk;
    EXPECT_EQ(c.headerPending, 0) << chunk;
  }
}

TEST_F(FrameCutterTest, TwoFramesAndTheStartOfAThirdInOneReceive) {
  const Bytes third = Frame(8, Text("third"));
  Cutter c;
  ASSERT_TRUE(c.Feed(Cat(
      {Frame(8, Text("one")), Frame(100, Text("two")), Bytes(third.begin(), third.begin() + 4)})));
  EXPECT_EQ(c.parsed, (std::vector<Parsed>{{8, Text("one")}, {100, Text("two")}}));
  EXPECT_EQ(c.headerPending, 0);
  EXPECT_EQ(c.Pending(), Bytes(third.begin(), third.begin() + 4));

  ASSERT_TRUE(c.Feed(Bytes(third.begin() + 4, third.end())));
  EXPECT_EQ(c.parsed.back(), (Parsed{8, Text("third")}));
  EXPECT_EQ(c.recvCount, 0);
}

TEST_F(FrameCutterTest, BodySplitOverThreeReceives) {
  const Bytes body = Pattern(3000);
  const Bytes frame = Frame(8, body);
  Cutter c;
  // The header goes at once; the body waits in the buffer until it is whole.
  ASSERT_TRUE(c.Feed(Bytes(frame.begin(), frame.begin() + 1010)));
  EXPECT_EQ(c.headerPending, 1);
  EXPECT_EQ(c.Pending(), Bytes(body.begin(), body.begin() + 1000));
  ASSERT_TRUE(c.Feed(Bytes(frame.begin() + 1010, frame.begin() + 2010)));
  EXPECT_EQ(c.headerPending, 1);
  EXPECT_EQ(c.recvCount, 2000);
  EXPECT_TRUE(c.parsed.empty());
  ASSERT_TRUE(c.Feed(Bytes(frame.begin() + 2010, frame.end())));
  EXPECT_EQ(c.parsed, (std::vector<Parsed>{{8, body}}));
  EXPECT_EQ(c.headerPending, 0);
  EXPECT_EQ(c.recvCount, 0);
}

// An invalid header ends the connection wherever it stands: first in a
// receive, behind a complete frame, or behind a body that was awaited.
TEST_F(FrameCutterTest, InvalidHeaderEndsTheConnection) {
  auto raw = [](uint8_t marker, uint16_t length, uint8_t count, uint8_t index) {
    FrameHeader h{marker, 8, count, index, length, 0, 0, 0};
    Bytes b(sizeof h);
    std::memcpy(b.data(), &h, sizeof h);
    return Cat({b, Pattern(length > 100 ? 100 : length)});
  };
  struct Case {
    const char *name;
    Bytes bad;
    FrameConnection connection;
  };
  const Case cases[] = {
      {"length 8193", raw('&', 8193, 1, 0), FrameConnection::kRealTime},
      {"marker $", raw('$', 4, 1, 0), FrameConnection::kRealTime},
      {"index 2 of 2", raw('&', 4, 2, 2), FrameConnection::kRealTime},
      {"no packets", raw('&', 4, 0, 0), FrameConnection::kInformation},
      {"# on the information connection", raw('#', 4, 1, 0), FrameConnection::kInformation},
  };
  const Bytes good = Frame(8, Text("good"));
  const Bytes awaited = Frame(8, Pattern(500));
  for (const Case &c : cases) {
    {
      Cutter first(c.connection);
      EXPECT_FALSE(first.Feed(c.bad)) << c.name;
      EXPECT_TRUE(first.parsed.empty()) << c.name;
    }
    {
      Cutter behind(c.connection);
      EXPECT_FALSE(behind.Feed(Cat({good, c.bad, good}))) << c.name;
      EXPECT_EQ(behind.parsed.size(), 1u) << c.name;
    }
    {
      Cutter afterWait(c.connection);
      ASSERT_TRUE(afterWait.Feed(Bytes(awaited.begin(), awaited.begin() + 100))) << c.name;
      EXPECT_FALSE(afterWait.Feed(Cat({Bytes(awaited.begin() + 100, awaited.end()), c.bad})))
          << c.name;
      EXPECT_EQ(afterWait.parsed.size(), 1u) << c.name;
    }
  }
}

// Which decoder each compressed body reaches, and what DecompressMethod
// becomes: the one that worked last is tried first and stays; the other
// one is the fallback and takes over when it works.
TEST_F(FrameCutterTest, DecompressMethodFollowsWhatWorkedLast) {
  const Bytes plain = Pattern(5000);
  const Bytes lzw = Lzw(plain);
  const Bytes zlib = Zlib(plain);
  const Bytes garbage = Text("WMC15 neither one nor the other");
  const Bytes tooLong = Pattern(16385);
  struct Case {
    const char *name;
    FrameConnection connection;
    int32_t before;
    const Bytes &body;
    bool decodes;
    int32_t after;
  };
  const auto rt = FrameConnection::kRealTime;
  const auto info = FrameConnection::kInformation;
  const Bytes lzwTooLong = Lzw(tooLong);
  const Bytes zlibTooLong = Zlib(tooLong);
  const Case cases[] = {
      {"first body zlib", rt, 0, zlib, true, 2},
      {"first body LZW", rt, 0, lzw, true, 1},
      {"LZW stays", rt, 1, lzw, true, 1},
      {"zlib after LZW", rt, 1, zlib, true, 2},
      {"zlib stays", rt, 2, zlib, true, 2},
      {"LZW after zlib", rt, 2, lzw, true, 1},
      {"neither, none yet", rt, 0, garbage, false, 0},
      {"neither after LZW", rt, 1, garbage, false, 1},
      {"neither after zlib", rt, 2, garbage, false, 2},
      {"unknown method", rt, 3, lzw, false, 3},
      {"LZW beyond 16384 bytes", rt, 1, lzwTooLong, false, 1},
      {"zlib beyond 16384 bytes", rt, 2, zlibTooLong, false, 2},
      {"information: LZW", info, 2, lzw, true, 2},
      {"information: no zlib", info, 0, zlib, false, 0},
  };
  for (const Case &c : cases) {
    DecompressMethod = c.before;
    Cutter cut(c.connection);
    EXPECT_EQ(cut.Feed(Frame(8, c.body, kFrameCompressed)), c.decodes) << c.name;
    EXPECT_EQ(DecompressMethod, c.after) << c.name;
    if (c.decodes) {
      EXPECT_EQ(cut.parsed, (std::vector<Parsed>{{8, plain}})) << c.name;
    } else {
      EXPECT_TRUE(cut.parsed.empty()) << c.name;
    }
  }

  // Without a decoder object only zlib bodies decode.
  DecompressMethod = 1;
  Cutter none;
  delete none.decompressor;
  none.decompressor = nullptr;
  EXPECT_FALSE(none.Feed(Frame(8, lzw, kFrameCompressed)));
  EXPECT_EQ(DecompressMethod, 1);
  Cutter none2;
  delete none2.decompressor;
  none2.decompressor = nullptr;
  EXPECT_TRUE(none2.Feed(Frame(8, zlib, kFrameCompressed)));
  EXPECT_EQ(DecompressMethod, 2);
}

TEST_F(FrameCutterTest, HandlerResultDecides) {
  struct Case {
    const char *name;
    int reply;
    bool open;
  };
  const Case cases[] = {{"length", -2, true}, {"zero", 0, true}, {"negative", -1, false}};
  for (const Case &c : cases) {
    Cutter cut;
    if (c.reply != -2) {
      cut.reply = [&c](int) { return c.reply; };
    }
    // An empty body is handed over too.
    EXPECT_EQ(cut.Feed(Cat({Frame(8, {}), Frame(8, Text("x"))})), c.open) << c.name;
    EXPECT_EQ(cut.parsed.size(), c.open ? 2u : 1u) << c.name;
    EXPECT_TRUE(cut.parsed[0].body.empty()) << c.name;
  }
}

TEST_F(FrameCutterTest, ResetInAHandlerStopsCutting) {
  Cutter cut;
  cut.reply = [&cut](int length) {
    cut.ResetFraming();
    return length;
  };
  EXPECT_FALSE(cut.Feed(Cat({Frame(8, Text("a")), Frame(8, Text("b"))})));
  EXPECT_EQ(cut.parsed.size(), 1u);
  EXPECT_EQ(cut.recvCount, 0);
  EXPECT_EQ(cut.headerPending, 0);
}

}  // namespace
