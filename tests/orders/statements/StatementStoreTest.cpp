// The statement store: round trips of empty, small and large texts through
// the file image and through files, the exact bytes of a stored file, and
// damaged, truncated and oversized files, which all read as an empty text
// (and never allocate what a length field claims).
#include "orders/statements/StatementStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds the four-byte length field low byte first, so 16 gives 0x10, 0, 0, 0 (checked below) and
// 0x01020304 gives 0x04, 0x03, 0x02, 0x01.
std::vector<uint8_t> LengthField(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

// The zlib stream of a text at a level.
std::vector<uint8_t> Deflate(const std::string &text, int level = 1) {
  // compressBound gives the worst-case output size; compress2 writes the real size back into size,
  // and the resize trims the vector to it. A failing EXPECT_EQ records the failure but still
  // returns the bytes.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef *>(text.data()), static_cast<uLong>(text.size()),
                      level),
            Z_OK);
  out.resize(size);
  return out;
}

// Puts any length field in front of any stream without checking that they agree, so the damaged
// cases can pair a wrong length with a valid stream.
std::vector<uint8_t> Image(uint32_t length, const std::vector<uint8_t> &stream) {
  std::vector<uint8_t> bytes = LengthField(length);
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  return bytes;
}

std::string Bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// A statement-like text of about n bytes that does not compress to nothing.
std::string LargeText(size_t n) {
  // The fixed seed makes the text the same on every run. The random numbers in each line keep it
  // from compressing to almost nothing, so the large cases really exercise big streams.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < n) {
    text += "|20261214|SHFE|cu|2701|买|投|" + std::to_string(80000 + random() % 10000) + ".00|" +
            std::to_string(1 + random() % 9) + "|" + std::to_string(random()) + "|\r\n";
  }
  // The last line is cut mid-way so the size is exactly n.
  text.resize(n);
  return text;
}

TEST(StatementStoreTest, TextsRoundTripThroughTheFileImage) {
  // The cases are an empty text, a short multibyte line, a text whose only byte is zero (not
  // empty, so it gets a length field) and 3 MiB.
  for (const std::string &text : {std::string(), std::string("日期：20261214\r\n"), std::string(1, '\0'),
                                  LargeText(3u << 20)}) {
    SCOPED_TRACE(text.size());
    // The output starts non-empty to show that encoding replaces the vector's contents rather than
    // appending to them.
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(EncodeStoredStatement(text, &bytes));
    if (text.empty()) {
      EXPECT_TRUE(bytes.empty());  // an empty text is an empty file
    } else {
      ASSERT_GE(bytes.size(), 4u);
      // The cast on the top byte keeps bytes[3] << 24 from shifting into the sign bit of an int.
      EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24, text.size());
    }
    // Starts as "old" to show that decoding overwrites the output.
    std::string back = "old";
    EXPECT_TRUE(DecodeStoredStatement(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back, text);
  }
}

TEST(StatementStoreTest, ASixteenByteTextIsItsLengthAndItsLevelOneStream) {
  const std::string text = "0123456789ABCDEF";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeStoredStatement(text, &bytes));
  // The whole image must equal the length field plus a plain level-1 zlib stream, with no other
  // header or trailer.
  EXPECT_EQ(bytes, Image(16, Deflate(text, 1)));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x10, 0, 0, 0}));
  // Any valid stream of the text reads back, whatever its level.
  const std::vector<uint8_t> best = Image(16, Deflate(text, 9));
  std::string back;
  EXPECT_TRUE(DecodeStoredStatement(best.data(), best.size(), &back));
  EXPECT_EQ(back, text);
}

TEST(StatementStoreTest, DamagedImagesReadAsAnEmptyText) {
  const std::string text = "客户号：8501        客户名称：8501\r\n日期：20261214\r\n";
  const std::vector<uint8_t> stream = Deflate(text);
  const uint32_t n = static_cast<uint32_t>(text.size());
  std::vector<uint8_t> flipped = stream;
  // XOR with 0x55 changes one byte in the middle of the stream, which the decoder must detect
  // rather than return altered text.
  flipped[flipped.size() / 2] ^= 0x55;
  std::vector<uint8_t> trailing = stream;
  // One zero byte after a complete stream must make the image invalid.
  trailing.push_back(0);
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  // In each case decoding returns false and leaves the output empty. The lengths above the cap and
  // 0xFFFFFFFF must fail without the decoder allocating that many bytes.
  const Case cases[] = {
      {"shorter than the length field", {0x10, 0, 0}},
      {"length 0 with a stream", Image(0, stream)},
      {"length without a stream", LengthField(n)},
      {"length above the text", Image(n + 1, stream)},
      {"length below the text", Image(n - 1, stream)},
      {"length above the cap", Image(kMaxStoredStatement + 1, stream)},
      {"length 0xFFFFFFFF", Image(0xFFFFFFFFu, stream)},
      {"stream cut short", Image(n, std::vector<uint8_t>(stream.begin(), stream.end() - 5))},
      {"stream cut to one byte", Image(n, std::vector<uint8_t>(stream.begin(), stream.begin() + 1))},
      {"byte changed in the stream", Image(n, flipped)},
      {"bytes after the stream", Image(n, trailing)},
      {"no zlib stream at all", Image(n, std::vector<uint8_t>(text.begin(), text.end()))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string back = "old";
    EXPECT_FALSE(DecodeStoredStatement(c.bytes.data(), c.bytes.size(), &back));
    EXPECT_EQ(back, "");
  }
  // A length of 0 alone is an empty text written by another hand.
  const std::vector<uint8_t> zero = LengthField(0);
  std::string back = "old";
  // The encoder writes an empty file for an empty text, never this image, but the decoder still
  // accepts a bare zero length.
  EXPECT_TRUE(DecodeStoredStatement(zero.data(), zero.size(), &back));
  EXPECT_EQ(back, "");
}

TEST(StatementStoreTest, TextsAboveTheCapAreNotStored) {
  // One byte over the cap. Encoding fails and also clears the output, which started as {1}.
  std::string huge(kMaxStoredStatement + 1, 'x');
  std::vector<uint8_t> bytes{1};
  EXPECT_FALSE(EncodeStoredStatement(huge, &bytes));
  EXPECT_TRUE(bytes.empty());
  // Exactly the cap is stored and read back.
  huge.pop_back();
  ASSERT_TRUE(EncodeStoredStatement(huge, &bytes));
  std::string back;
  EXPECT_TRUE(DecodeStoredStatement(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.size(), huge.size());
}

class StatementStoreFileTest : public ::testing::Test {
 protected:
  // UserFolder is saved and pointed at the temporary folder so that stored paths land there;
  // TearDown restores it for later tests.
  void SetUp() override {
    saved_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
  }
  void TearDown() override { SetUserFolder(saved_.c_str()); }

  // Win gives the backslash form the store's functions take; Host gives the host path used to
  // write and check files directly.
  std::string Win(const std::string &name) { return tmp_.Win(name); }
  std::filesystem::path Host(const std::string &name) { return tmp_.Host(name); }

  TempFolder tmp_{"zk_statement_store"};
  std::string saved_;
};

TEST_F(StatementStoreFileTest, FilesRoundTripThroughCompressAndDecompress) {
  for (const std::string &text : {std::string(), std::string("日期：20261214\r\n"), LargeText(1u << 20)}) {
    SCOPED_TRACE(text.size());
    WriteHostFile(Host("statement.txt"), text);
    ASSERT_TRUE(CompressFile(Win("statement.txt").c_str(), Win("20261214").c_str()));
    const std::string stored = ReadHostFile(Host("20261214"));
    if (text.empty()) {
      EXPECT_EQ(stored, "");
    } else {
      EXPECT_EQ(stored.substr(0, 4), Bytes(LengthField(static_cast<uint32_t>(text.size()))));
      // The size check holds for both the short text and the large random text: the stored file is
      // under the text size plus 16 bytes.
      EXPECT_LT(stored.size(), text.size() + 16);
    }
    // The destination is filled first to show that decompressing replaces it.
    WriteHostFile(Host("temp"), "left over");
    EXPECT_TRUE(DecompressFile(Win("20261214").c_str(), Win("temp").c_str()));
    EXPECT_EQ(ReadHostFile(Host("temp")), text);
    std::string loaded = "old";
    EXPECT_TRUE(LoadStoredStatement(Win("20261214").c_str(), &loaded));
    EXPECT_EQ(loaded, text);
  }
}

TEST_F(StatementStoreFileTest, DamagedOrMissingFilesGiveAnEmptyWorkingText) {
  const std::string text = "日期：20261214\r\n期初结存   1000000.00\r\n";
  std::vector<uint8_t> damaged = Image(static_cast<uint32_t>(text.size()), Deflate(text));
  // Dropping the last three bytes cuts the end of the stream.
  damaged.resize(damaged.size() - 3);
  WriteHostFile(Host("damaged"), Bytes(damaged));
  WriteHostFile(Host("huge-length"), Bytes(Image(0xFFFFFFF0u, Deflate(text))));
  // A single byte, shorter than the length field.
  WriteHostFile(Host("short"), "\x10");
  for (const char *name : {"damaged", "huge-length", "short", "missing"}) {
    SCOPED_TRACE(name);
    WriteHostFile(Host("temp"), "left over");
    EXPECT_FALSE(DecompressFile(Win(name).c_str(), Win("temp").c_str()));
    // On failure the destination still exists but is emptied, so stale content is not left behind.
    EXPECT_TRUE(HostExists(Host("temp")));
    EXPECT_EQ(ReadHostFile(Host("temp")), "");
    std::string loaded = "old";
    // A file that exists is a stored date (its text empty); a missing one is not.
    EXPECT_EQ(LoadStoredStatement(Win(name).c_str(), &loaded), std::string(name) != "missing");
    EXPECT_EQ(loaded, "");
  }
}

TEST_F(StatementStoreFileTest, AFileLargerThanAnyStoredStatementReadsAsDamaged) {
  // Not a valid file at all, and far above what the cap allows: not read.
  const size_t size = 4 + compressBound(kMaxStoredStatement) + 1;
  {
    std::FILE *f = std::fopen(Host("oversized").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Seeking past the end and writing one byte makes a file of that size without writing the
    // bytes before it.
    ASSERT_EQ(std::fseek(f, static_cast<long>(size - 1), SEEK_SET), 0);
    ASSERT_EQ(std::fputc(0, f), 0);
    std::fclose(f);
  }
  std::string loaded = "old";
  EXPECT_TRUE(LoadStoredStatement(Win("oversized").c_str(), &loaded));
  EXPECT_EQ(loaded, "");
  EXPECT_FALSE(DecompressFile(Win("oversized").c_str(), Win("temp").c_str()));
  EXPECT_EQ(ReadHostFile(Host("temp")), "");
}

TEST_F(StatementStoreFileTest, ASourceThatCannotBeReadIsNeverStoredAsEmpty) {
  WriteHostFile(Host("20261214"), "kept");
  // A missing source makes compression fail and leaves the existing stored file as it was.
  EXPECT_FALSE(CompressFile(Win("missing.txt").c_str(), Win("20261214").c_str()));
  EXPECT_EQ(ReadHostFile(Host("20261214")), "kept");
  // Saving a text over the cap fails and also keeps the old file.
  EXPECT_FALSE(SaveStoredStatement(Win("20261214").c_str(), std::string(kMaxStoredStatement + 1, 'x')));
  EXPECT_EQ(ReadHostFile(Host("20261214")), "kept");
  EXPECT_TRUE(SaveStoredStatement(Win("20261214").c_str(), "new"));
  std::string loaded;
  EXPECT_TRUE(LoadStoredStatement(Win("20261214").c_str(), &loaded));
  EXPECT_EQ(loaded, "new");
}

TEST_F(StatementStoreFileTest, StoredFilesAreNamedByInvestorAndDateOnly) {
  // Stored files live under the user folder, in the investor's folder, then settle, with the date
  // as the file name.
  EXPECT_EQ(StatementStoreFolder("8501"), tmp_.Win() + "\\8501\\settle");
  EXPECT_EQ(StoredStatementPath("8501", "20261214"), tmp_.Win() + "\\8501\\settle\\20261214");
  struct Case {
    const char *investor;
    const char *date;
  };
  // Refused inputs are a parent-folder investor, investors with either separator, empty or null
  // values, dates that are not exactly eight digits, and dates with other characters. Each gives
  // an empty path.
  const Case refused[] = {
      {"..", "20261214"},     {"a\\b", "20261214"}, {"a/b", "20261214"}, {"", "20261214"},
      {nullptr, "20261214"},  {"8501", "2026121"},  {"8501", "202612145"}, {"8501", "..\\x\\y"},
      {"8501", "2026121a"},   {"8501", nullptr},     {"8501", ""},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(std::string(c.investor ? c.investor : "(null)") + " " + (c.date ? c.date : "(null)"));
    EXPECT_EQ(StoredStatementPath(c.investor, c.date), "");
  }
}

}  // namespace
