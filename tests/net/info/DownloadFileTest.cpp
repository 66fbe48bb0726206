// One configuration file from the server in chunks (request kind 26): the
// requests' offsets, sizes and dates, the file replaced whole with the
// server's date, answers that leave the local file, the temporary file that
// never follows a planted link; and the whole-file helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "tests/net/info/DownloadTestSupport.h"

namespace download_file_test {

namespace {

using dltest::Bytes;
using dltest::ConnectClient;
using dltest::DownloadTest;
using dltest::GetU32;
using dltest::Packet;
using dltest::Request;
using dltest::ScriptedServer;

constexpr uint32_t kServerDate = 2024031509;
// Data bytes per packet: a 32768-byte chunk takes several packets.
constexpr size_t kPacketData = 8000;

// Serves `content` as the server's file: each request gets the chunk from its
// offset (at most the chunk size it asks for), in packets of kPacketData
// bytes, each behind the 48-byte echo with the total and the date.
Bytes ServeChunk(const Request &r, const std::string &content, uint32_t date = kServerDate) {
  const uint32_t offset = GetU32(r.body, 40);
  const uint32_t chunk = GetU32(r.body, 44);
  const size_t end = std::min<size_t>(content.size(), static_cast<size_t>(offset) + chunk);
  const Bytes data(content.begin() + std::min<size_t>(offset, content.size()),
                   content.begin() + end);
  std::vector<Bytes> bodies;
  for (const Bytes &part : dltest::Cut(data, kPacketData)) {
    Bytes body(r.body.begin(), r.body.begin() + 48);
    const uint32_t total = static_cast<uint32_t>(content.size());
    std::memcpy(body.data() + 32, &total, 4);
    std::memcpy(body.data() + 36, &date, 4);
    body.insert(body.end(), part.begin(), part.end());
    bodies.push_back(body);
  }
  return dltest::Reply(206, bodies);
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

class DownloadFileTest : public DownloadTest {};

// 70000 bytes arrive in three requests of at most 32768 bytes: the first
// carries the local file's size and date, the next ones the server's total
// and date and the bytes received; the file gets the server's date.
TEST_F(DownloadFileTest, LargeFileArrivesInThreeRequestsWithServerDate) {
  const std::string content = Pattern(70000);
  tree_.Write("Zenk/cfg/big.dat", "old!!");
  dltest::SetLastWriteTime(tree_.Path("Zenk/cfg/big.dat"), dltest::UtcOfDate(2020010203) + 1234);
  ScriptedServer server([&](const Request &r) { return ServeChunk(r, content); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->DownloadFile("big.dat", "..\\cfg"));
  }
  const std::vector<Bytes> requests = server.bodies(206);
  ASSERT_EQ(requests.size(), 3u);
  const uint32_t expected[3][3] = {
      {5, 2020010203, 0}, {70000, kServerDate, 32768}, {70000, kServerDate, 65536}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(requests[i].size(), 48u);
    EXPECT_EQ(dltest::GetText(requests[i], 0, 32), "big.dat");
    EXPECT_EQ(GetU32(requests[i], 32), expected[i][0]);
    EXPECT_EQ(GetU32(requests[i], 36), expected[i][1]);
    EXPECT_EQ(GetU32(requests[i], 40), expected[i][2]);
    EXPECT_EQ(GetU32(requests[i], 44), 32768u);
  }
  EXPECT_TRUE(tree_.Read("Zenk/cfg/big.dat") == content);
  EXPECT_EQ(dltest::LastWriteTime(tree_.Path("Zenk/cfg/big.dat")), dltest::UtcOfDate(kServerDate));
  EXPECT_FALSE(tree_.Exists("Zenk/bin/updt.tmp"));
}

// Answers that say "current" or "none" succeed and leave the file; a wrong
// reply type, an echo too short, more data than the total or a lost
// connection fail and leave it too.
TEST_F(DownloadFileTest, AnswersWithoutNewFileLeaveTheLocalFile) {
  auto echo = [](const Request &r, uint32_t total, const std::string &data) {
    Bytes body(r.body.begin(), r.body.begin() + 48);
    std::memcpy(body.data() + 32, &total, 4);
    body.insert(body.end(), data.begin(), data.end());
    return body;
  };
  struct Case {
    const char *what;
    std::function<Bytes(const Request &)> answer;
    bool result;
  };
  const std::vector<Case> cases = {
      {"total 0", [&](const Request &r) { return Packet(206, echo(r, 0, "data")); }, true},
      {"no data", [&](const Request &r) { return Packet(206, echo(r, 9, "")); }, true},
      {"no data in 2nd packet",
       [&](const Request &r) {
         return dltest::Reply(206, {echo(r, 9, "abc"), echo(r, 9, "")});
       },
       true},
      {"other type", [&](const Request &) { return dltest::Notice("no file"); }, false},
      {"short echo", [&](const Request &) { return Packet(206, Bytes(40, 0)); }, false},
      {"beyond total", [&](const Request &r) { return Packet(206, echo(r, 3, "abcdef")); }, false},
      {"closed", [&](const Request &r) { return Packet(206, echo(r, 9, "abc")); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write("Zenk/cfg/holiday.ini", "local");
    int answers = 0;
    ScriptedServer server([&](const Request &r) {
      // "closed": the first chunk, then the connection ends.
      if (std::string(c.what) == "closed" && answers++ > 0)
        return ScriptedServer::CloseConnection();
      return c.answer(r);
    });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadFile("holiday.ini", "..\\cfg"), c.result);
    }
    EXPECT_EQ(tree_.Read("Zenk/cfg/holiday.ini"), "local");
    EXPECT_FALSE(tree_.Exists("Zenk/bin/updt.tmp"));
  }
}

// The free space the disks report to the client, per folder asked about.
uint64_t tempDiskFree = 0;
uint64_t targetDiskFree = 0;
int diskQueries = 0;
// After this many queries of the temporary file's disk it reports
// `laterTempDiskFree` (the disk fills up while the file arrives).
int queriesBeforeDrop = 1 << 30;
uint64_t laterTempDiskFree = 0;
bool FakeDiskFree(const char *folder, uint64_t *freeBytes) {
  if (std::string(folder) == ".\\") {
    *freeBytes = diskQueries++ < queriesBeforeDrop ? tempDiskFree : laterTempDiskFree;
  } else {
    *freeBytes = targetDiskFree;
  }
  return true;
}
bool UnknownDiskFree(const char *, uint64_t *) { return false; }

constexpr uint64_t kPlenty = uint64_t{1} << 40;

// A download announced longer than 64 MiB is refused at its first packet,
// whatever the disk holds: no byte is written and nothing more is asked; one
// of exactly 64 MiB goes on.
TEST_F(DownloadFileTest, AnnouncedLengthAboveTheLimitIsRefused) {
  struct Case {
    uint32_t total;
    size_t requests;  // before the server closes the connection
  };
  for (const Case &c : {Case{kMaxDownloadLength + 1, 1}, Case{0xFFFFFFFFu, 1},
                        Case{kMaxDownloadLength, 2}}) {
    SCOPED_TRACE(c.total);
    tree_.Write("Zenk/cfg/huge.dat", "local");
    int answers = 0;
    ScriptedServer server([&](const Request &r) {
      if (answers++ > 0) return ScriptedServer::CloseConnection();
      Bytes body(r.body.begin(), r.body.begin() + 48);
      std::memcpy(body.data() + 32, &c.total, 4);
      body.insert(body.end(), {'a', 'b', 'c'});
      return Packet(206, body);
    });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      tempDiskFree = targetDiskFree = kPlenty;
      diskQueries = 0;
      queriesBeforeDrop = 1 << 30;
      client->diskFree = FakeDiskFree;
      EXPECT_FALSE(client->DownloadFile("huge.dat", "..\\cfg"));
    }
    EXPECT_EQ(server.bodies(206).size(), c.requests);
    EXPECT_EQ(tree_.Read("Zenk/cfg/huge.dat"), "local");
    EXPECT_FALSE(tree_.Exists("Zenk/bin/updt.tmp"));
  }
}

// A download that would leave under 50 MB free is refused: before the first
// byte, when the disk fills while the file arrives, when the target folder's
// disk has no room for it, and when the free space cannot be learned. With
// exactly the floor left it is taken.
TEST_F(DownloadFileTest, DownloadsLeaveTheFreeSpaceFloor) {
  const std::string content = Pattern(70000);
  const uint64_t exact = kDownloadFreeSpaceFloor + content.size();
  struct Case {
    const char *what;
    uint64_t temp;
    uint64_t target;
    int dropAfter;     // queries of the temporary file's disk before it fills
    DiskFreeQuery query;
    size_t requests;
    bool taken;
  };
  const Case cases[] = {
      {"room for all but one byte", exact - 1, kPlenty, 1 << 30, FakeDiskFree, 1, false},
      {"exactly the floor left", exact, exact, 1 << 30, FakeDiskFree, 3, true},
      {"disk fills while writing", kPlenty, kPlenty, 2, FakeDiskFree, 1, false},
      {"no room at the target", kPlenty, exact - 1, 1 << 30, FakeDiskFree, 3, false},
      {"free space unknown", kPlenty, kPlenty, 1 << 30, UnknownDiskFree, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write("Zenk/cfg/big.dat", "local");
    ScriptedServer server([&](const Request &r) { return ServeChunk(r, content); });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      tempDiskFree = c.temp;
      targetDiskFree = c.target;
      diskQueries = 0;
      queriesBeforeDrop = c.dropAfter;
      laterTempDiskFree = kDownloadFreeSpaceFloor;
      client->diskFree = c.query;
      EXPECT_EQ(client->DownloadFile("big.dat", "..\\cfg"), c.taken);
    }
    EXPECT_EQ(server.bodies(206).size(), c.requests);
    EXPECT_EQ(tree_.Read("Zenk/cfg/big.dat") == content, c.taken);
    if (!c.taken) {
      EXPECT_EQ(tree_.Read("Zenk/cfg/big.dat"), "local");
    }
    EXPECT_FALSE(tree_.Exists("Zenk/bin/updt.tmp"));
  }
}

// A link planted where the temporary file goes is removed, never written
// through; the download itself goes on.
TEST_F(DownloadFileTest, PlantedLinkAtTemporaryFileIsNotFollowed) {
  tree_.Write("Zenk/victim.txt", "keep");
  std::filesystem::create_symlink(tree_.Path("Zenk/victim.txt"), tree_.Path("Zenk/bin/updt.tmp"));
  ScriptedServer server([&](const Request &r) { return ServeChunk(r, "fresh content"); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->DownloadFile("forex.ini", "..\\cfg"));
  }
  EXPECT_EQ(tree_.Read("Zenk/victim.txt"), "keep");
  EXPECT_EQ(tree_.Read("Zenk/cfg/forex.ini"), "fresh content");
  EXPECT_FALSE(HostExists(tree_.Path("Zenk/bin/updt.tmp")));
}

// Names that are not one plain path component, or too long for a request,
// are refused before anything is sent.
TEST_F(DownloadFileTest, NamesThatAreNoPlainFileNameAreRefused) {
  ScriptedServer server([&](const Request &r) { return ServeChunk(r, "x"); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    for (const char *name : {"../x", "a/b", "a\\b", ".hidden", "..", "", "name with blank",
                             "abcdefghijklmnopqrstuvwxyz012345"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(client->DownloadFile(name, "..\\cfg"));
    }
    // 31 characters still fit.
    EXPECT_TRUE(client->DownloadFile("abcdefghijklmnopqrstuvwxyz01234", "..\\cfg"));
  }
  EXPECT_EQ(server.bodies(206).size(), 1u);
  EXPECT_EQ(tree_.Read("Zenk/cfg/abcdefghijklmnopqrstuvwxyz01234"), "x");
}

// DownloadConfigFile posts its step before the download.
TEST_F(DownloadFileTest, ConfigFilePostsStep) {
  ScriptedServer server([&](const Request &r) { return ServeChunk(r, "[A]\r\n"); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->DownloadConfigFile(window_, "usrmkt.dat", 9));
  }
  EXPECT_EQ(Posted(kMsgDownloadStep), (std::vector<LPARAM>{9}));
  EXPECT_EQ(tree_.Read("Zenk/cfg/usrmkt.dat"), "[A]\r\n");
}

// WriteWholeFile creates and replaces, and reports failure with the old
// entry kept; ReadWholeFile refuses missing and empty files and reuses the
// caller's storage.
TEST_F(DownloadFileTest, WholeFileHelpers) {
  EXPECT_TRUE(WriteWholeFile("..\\cfg\\w.bin", "abc", 3));
  EXPECT_EQ(tree_.Read("Zenk/cfg/w.bin"), "abc");
  EXPECT_TRUE(WriteWholeFile("..\\cfg\\w.bin", "z", 1));
  EXPECT_EQ(tree_.Read("Zenk/cfg/w.bin"), "z");
  EXPECT_TRUE(WriteWholeFile("..\\cfg\\empty.bin", nullptr, 0));
  EXPECT_EQ(tree_.Read("Zenk/cfg/empty.bin"), "");

  EXPECT_FALSE(WriteWholeFile("..\\cfg\\missing\\w.bin", "abc", 3));
  std::filesystem::create_directories(tree_.Path("Zenk/cfg/dir.bin/inner"));
  EXPECT_FALSE(WriteWholeFile("..\\cfg\\dir.bin", "abc", 3));
  EXPECT_TRUE(std::filesystem::is_directory(tree_.Path("Zenk/cfg/dir.bin/inner")));

  std::vector<uint8_t> buffer(100, 0xAA);
  const uint8_t *storage = buffer.data();
  EXPECT_TRUE(ReadWholeFile("..\\cfg\\w.bin", buffer));
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'z'}));
  EXPECT_EQ(buffer.data(), storage);
  EXPECT_FALSE(ReadWholeFile("..\\cfg\\empty.bin", buffer));
  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(ReadWholeFile("..\\cfg\\none.bin", buffer));
}

}  // namespace

}  // namespace download_file_test
