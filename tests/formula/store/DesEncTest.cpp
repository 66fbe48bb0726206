#include "formula/store/DesEnc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "TestPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The keys of the shipped settings, as fixtures.
constexpr const char *kStoreKey = "ZK7Q4M2XH9C1RT5W";
constexpr const char *kExportKey = "X3E8PN6VB0JD2LKS";

Bytes Hex(const char *text) {
  Bytes out;
  for (size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const uint8_t *bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}
std::string ToHex(const Bytes &bytes) { return ToHex(bytes.data(), bytes.size()); }

Bytes Block(const Bytes &key, const Bytes &in, bool decipher, const DesBitRules &rules) {
  DesSubkeys subkeys;
  DesMakeSubkeys(key.data(), rules, subkeys);
  Bytes out(8);
  DesCipherBlock(in.data(), out.data(), subkeys, decipher, rules);
  return out;
}

uint8_t ReverseBits(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}
Bytes ReverseEachByte(Bytes b) {
  for (uint8_t &x : b) x = ReverseBits(x);
  return b;
}

// Published single-DES known answers (key, plain, cipher): the textbook
// example, the "Now is the time" example and the S-box tests of the
// standard's validation suite.
struct Vector {
  const char *key;
  const char *plain;
  const char *cipher;
};
const Vector kStandardVectors[] = {
    {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"0123456789abcdef", "68652074696d6520", "6a271787ab8883f9"},
    {"0123456789abcdef", "666f7220616c6c20", "893d51ec4b563b53"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b"},
    {"0131d9619dc1376e", "5cd54ca83def57da", "7a389d10354bd271"},
    {"07a1133e4a0b2686", "0248d43806f67172", "868ebb51cab4599a"},
    {"3849674c2602319e", "51454b582ddf440a", "7178876e01f19b2a"},
    {"04b915ba43feb5b6", "42fd443059577fa2", "af37fb421f8c4095"},
    {"0113b970fd34f2ce", "059b5e0851cf143a", "86a560f10ec6d85b"},
    {"0170f175468fb5e6", "0756d8e0774761d2", "0cd3da020021dc09"},
    {"43297fad38e373fe", "762514b829bf486a", "ea676b2cb7db2b7a"},
};

TEST(DesEncCore, StandardKnownAnswers) {
  for (const Vector &v : kStandardVectors) {
    SCOPED_TRACE(v.key);
    EXPECT_EQ(ToHex(Block(Hex(v.key), Hex(v.plain), false, kDesStandardRules)), v.cipher);
    EXPECT_EQ(ToHex(Block(Hex(v.key), Hex(v.cipher), true, kDesStandardRules)), v.plain);
  }
}

// Two-key EDE built from the block routine: E(k1) D(k2) E(k1), published
// vector.
TEST(DesEncCore, StandardTwoKeyTripleKnownAnswer) {
  const Bytes k1 = Hex("0123456789abcdef");
  const Bytes k2 = Hex("fedcba9876543210");
  const Bytes plain = Hex("0123456789abcde7");
  Bytes x = Block(k1, plain, false, kDesStandardRules);
  x = Block(k2, x, true, kDesStandardRules);
  x = Block(k1, x, false, kDesStandardRules);
  EXPECT_EQ(ToHex(x), "7f1d0a77826b8aff");
  x = Block(k1, x, true, kDesStandardRules);
  x = Block(k2, x, false, kDesStandardRules);
  x = Block(k1, x, true, kDesStandardRules);
  EXPECT_EQ(ToHex(x), "0123456789abcde7");
}

// First departure on its own: taking the bits of every byte least
// significant first is the standard cipher on bit-reversed bytes.
TEST(DesEncCore, BitOrderDepartureIsByteReversalAroundStandard) {
  const DesBitRules lsbOnly{true, false, true};
  for (const Vector &v : kStandardVectors) {
    SCOPED_TRACE(v.key);
    const Bytes key = ReverseEachByte(Hex(v.key));
    const Bytes plain = ReverseEachByte(Hex(v.plain));
    EXPECT_EQ(Block(key, plain, false, lsbOnly), ReverseEachByte(Hex(v.cipher)));
  }
}

// Third departure on its own: no exchange after round 16, so the output is
// the standard one with its halves exchanged between IP and IP^-1.
TEST(DesEncCore, NoFinalSwapDepartureAroundStandard) {
  static const int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                              62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                              57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                              61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
  auto bit = [](const Bytes &b, int i) { return (b[i / 8] >> (7 - i % 8)) & 1; };
  auto exchangeHalvesInsideIp = [&](const Bytes &c) {
    // y = IP^-1(swap(IP(c))): bit IP[i] of y is bit IP[(i + 32) % 64] of c.
    Bytes y(8, 0);
    for (int i = 0; i < 64; ++i) {
      const int to = kIp[i] - 1;
      y[to / 8] = static_cast<uint8_t>(y[to / 8] | bit(c, kIp[(i + 32) % 64] - 1) << (7 - to % 8));
    }
    return y;
  };
  const DesBitRules noSwapOnly{false, false, false};
  for (const Vector &v : kStandardVectors) {
    SCOPED_TRACE(v.key);
    const Bytes out = Block(Hex(v.key), Hex(v.plain), false, noSwapOnly);
    EXPECT_EQ(out, exchangeHalvesInsideIp(Hex(v.cipher)));
    EXPECT_EQ(Block(Hex(v.key), out, true, noSwapOnly), Hex(v.plain));
  }
}

// The second departure cannot be wrapped around the standard routine; these
// answers come from a separate reference implementation of the same rules,
// and pin the container's block cipher as a file format.
TEST(DesEncCore, ContainerVariantKnownAnswers) {
  const DesBitRules sboxOnly{false, true, true};
  EXPECT_EQ(ToHex(Block(Hex("133457799bbcdff1"), Hex("0123456789abcdef"), false, sboxOnly)), "772c402dbf2ba134");
  const Vector kVariant[] = {
      {"133457799bbcdff1", "0123456789abcdef", "d172a2135bdccb97"},
      {"0123456789abcdef", "4e6f772069732074", "4423cffd32b387f3"},
  };
  for (const Vector &v : kVariant) {
    SCOPED_TRACE(v.key);
    EXPECT_EQ(ToHex(Block(Hex(v.key), Hex(v.plain), false, kDesContainerRules)), v.cipher);
    EXPECT_EQ(ToHex(Block(Hex(v.key), Hex(v.cipher), true, kDesContainerRules)), v.plain);
    // Differs from the standard cipher for the same key and block.
    EXPECT_NE(ToHex(Block(Hex(v.key), Hex(v.plain), false, kDesStandardRules)), v.cipher);
  }
}

TEST(DesEncCore, EveryRuleSetRoundTrips) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int rules = 0; rules < 8; ++rules) {
    const DesBitRules r{(rules & 1) != 0, (rules & 2) != 0, (rules & 4) != 0};
    for (int n = 0; n < 20; ++n) {
      Bytes key(8), plain(8);
      for (auto &b : key) b = next();
      for (auto &b : plain) b = next();
      const Bytes c = Block(key, plain, false, r);
      EXPECT_EQ(Block(key, c, true, r), plain) << rules;
    }
  }
}

TEST(DesEnc, KeyModesAndKnownAnswers) {
  // Two-key EDE of a 16-character key: E1 D2 E1 with the container rules.
  CDesEnc twoKey("ABCDEFGH12345678");
  uint8_t block[8];
  std::memcpy(block, "formula!", 8);
  twoKey.Encrypt(block, block, 8);
  EXPECT_EQ(ToHex(block, 8), "6e3b5d1380234fff");
  const Bytes k1(reinterpret_cast<const uint8_t *>("ABCDEFGH"), reinterpret_cast<const uint8_t *>("ABCDEFGH") + 8);
  const Bytes k2(reinterpret_cast<const uint8_t *>("12345678"), reinterpret_cast<const uint8_t *>("12345678") + 8);
  Bytes x(reinterpret_cast<const uint8_t *>("formula!"), reinterpret_cast<const uint8_t *>("formula!") + 8);
  x = Block(k1, x, false, kDesContainerRules);
  x = Block(k2, x, true, kDesContainerRules);
  x = Block(k1, x, false, kDesContainerRules);
  EXPECT_EQ(ToHex(x), "6e3b5d1380234fff");
  twoKey.Decrypt(block, block, 8);
  EXPECT_EQ(std::memcmp(block, "formula!", 8), 0);

  // A short key is zero-padded; up to 8 characters is single-key.
  CDesEnc shortKey("KEY12");
  uint8_t zeros[8] = {};
  shortKey.Encrypt(zeros, zeros, 8);
  EXPECT_EQ(ToHex(zeros, 8), "2fac33f1bf26119a");

  // A ninth character switches to two-key operation.
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CDesEnc("ABCDEFGH").Encrypt(a, a, 8);
  CDesEnc("ABCDEFGHI").Encrypt(b, b, 8);
  EXPECT_NE(std::memcmp(a, b, 8), 0);
}

TEST(DesEnc, SetKeyRefusesBadKeys) {
  CDesEnc cipher("GOOD");
  EXPECT_TRUE(cipher.HasKey());
  std::vector<uint8_t> out;
  for (const char *bad : {static_cast<const char *>(nullptr), "", "ABCDEFGHIJKLMNOPQ"}) {
    EXPECT_EQ(cipher.SetKey(bad), 0);
    EXPECT_FALSE(cipher.HasKey());
    EXPECT_FALSE(cipher.EncryptBuffer(reinterpret_cast<const uint8_t *>("x"), 1, &out));
  }
  EXPECT_EQ(cipher.SetKey("ABCDEFGHIJKLMNOP"), 1);
  EXPECT_EQ(cipher.SetKey("A"), 1);
}

TEST(DesEnc, PartialLastBlockIsLeftOut) {
  CDesEnc cipher("PARTIAL");
  uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  cipher.Encrypt(data, data, sizeof data);
  EXPECT_EQ(data[8], 9);
  EXPECT_EQ(data[11], 12);
  EXPECT_NE(data[0], 1);
}

TEST(DesEnc, ShippedKeysAreSixteenUpperCaseLettersAndDigits) {
  for (const char *key : {kStoreKey, kExportKey}) {
    ASSERT_EQ(std::strlen(key), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE((key[i] >= 'A' && key[i] <= 'Z') || (key[i] >= '0' && key[i] <= '9'));
  }
  EXPECT_STRNE(kStoreKey, kExportKey);
  // The run-tree seed of the shared settings holds exactly these keys, so
  // existing formula files stay readable.
  std::ifstream seed(std::string(ZK_TEST_DATA) + "/../../tools/runtree/seeds/cfg/Setting.ini");
  ASSERT_TRUE(seed.is_open());
  std::string line, section, store, exported;
  while (std::getline(seed, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') section = line;
    if (section != "[Formula]") continue;
    if (line.rfind("StoreKey=", 0) == 0) store = line.substr(9);
    if (line.rfind("ExportKey=", 0) == 0) exported = line.substr(10);
  }
  EXPECT_EQ(store, kStoreKey);
  EXPECT_EQ(exported, kExportKey);
}

Bytes Plain(size_t size) {
  Bytes p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return p;
}

uint32_t Le32(const Bytes &b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(DesEncContainer, SizesAndRoundTrips) {
  const CDesEnc cipher(kStoreKey);
  struct Case {
    size_t plain;
    size_t container;
  } cases[] = {{0, 24}, {1, 32}, {5, 32}, {8, 32}, {9, 40}, {10240, 24 + 10240}, {10241, 24 + 10248}, {30000, 24 + 30000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.plain);
    const Bytes plain = Plain(c.plain);
    Bytes container;
    ASSERT_TRUE(cipher.EncryptBuffer(plain.data(), plain.size(), &container));
    ASSERT_EQ(container.size(), c.container);
    EXPECT_EQ(Le32(container, 0), 1u);
    EXPECT_EQ(Le32(container, 4), c.plain);
    Bytes back;
    ASSERT_TRUE(cipher.DecryptBuffer(container.data(), container.size(), &back));
    EXPECT_EQ(back, plain);
    ASSERT_TRUE(DecipherContainer(kStoreKey, container.data(), container.size(), &back));
    EXPECT_EQ(back, plain);
  }
}

TEST(DesEncContainer, LayoutOfHeaderAndBody) {
  const char *key = "ABCDEFGH12345678";
  const CDesEnc cipher(key);
  // Two equal blocks give equal enciphered blocks (ECB).
  const Bytes plain = {'S', 'A', 'M', 'E', 'B', 'L', 'K', '!', 'S', 'A', 'M', 'E', 'B', 'L', 'K', '!'};
  Bytes container;
  ASSERT_TRUE(cipher.EncryptBuffer(plain.data(), plain.size(), &container));
  ASSERT_EQ(container.size(), 40u);
  EXPECT_TRUE(std::equal(container.begin() + 24, container.begin() + 32, container.begin() + 32));
  // The key check is the key text enciphered under itself.
  uint8_t check[16];
  cipher.Encrypt(check, reinterpret_cast<const uint8_t *>(key), 16);
  EXPECT_EQ(std::memcmp(container.data() + 8, check, 16), 0);
  uint8_t body[8];
  cipher.Encrypt(body, plain.data(), 8);
  EXPECT_EQ(std::memcmp(container.data() + 24, body, 8), 0);
}

TEST(DesEncContainer, DamagedContainersAreRefused) {
  const CDesEnc cipher(kStoreKey);
  const Bytes plain = Plain(100);
  Bytes good;
  ASSERT_TRUE(cipher.EncryptBuffer(plain.data(), plain.size(), &good));
  Bytes out{1, 2, 3};

  // Every cut short of the whole content fails, reading only what it holds
  // (each cut is a buffer of its own size, so a read past it is caught).
  for (size_t size = 0; size < good.size(); ++size) {
    const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(cipher.DecryptBuffer(cut.data(), cut.size(), &out)) << size;
    EXPECT_TRUE(out.empty());
  }
  // Trailing bytes after the rounded content are ignored.
  Bytes longer = good;
  longer.resize(good.size() + 5, 0xEE);
  ASSERT_TRUE(cipher.DecryptBuffer(longer.data(), longer.size(), &out));
  EXPECT_EQ(out, plain);

  Bytes bad = good;
  bad[0] = 2;
  EXPECT_FALSE(cipher.DecryptBuffer(bad.data(), bad.size(), &out));
  bad = good;
  bad[9] ^= 1;  // key check
  EXPECT_FALSE(cipher.DecryptBuffer(bad.data(), bad.size(), &out));
  // A stored length beyond the content, up to the largest, is refused
  // without allocating for it.
  for (uint32_t length : {105u, 108u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    bad = good;
    for (int i = 0; i < 4; ++i) bad[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    EXPECT_FALSE(cipher.DecryptBuffer(bad.data(), bad.size(), &out)) << length;
  }
  // A shorter stored length just cuts the output.
  bad = good;
  bad[4] = 96;
  ASSERT_TRUE(cipher.DecryptBuffer(bad.data(), bad.size(), &out));
  EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + 96));

  // Another key of the same length fails at the key check.
  const CDesEnc other(kExportKey);
  EXPECT_FALSE(other.DecryptBuffer(good.data(), good.size(), &out));
  EXPECT_FALSE(CDesEnc("").DecryptBuffer(good.data(), good.size(), &out));
  EXPECT_FALSE(DecipherContainer(kExportKey, good.data(), good.size(), &out));
  EXPECT_FALSE(DecipherContainer(nullptr, good.data(), good.size(), &out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(cipher.DecryptBuffer(nullptr, 0, &out));
}

TEST(DesEncContainer, FileFormsReplaceTheTargetWhole) {
  TempFolder folder("zk_desenc");
  const CDesEnc cipher(kExportKey);
  const std::string text(5000, 'q');
  WriteHostFile(folder.Host("plain.txt"), text);
  const std::string plain = folder.Win("plain.txt");
  const std::string container = folder.Win("out.zio");
  const std::string back = folder.Win("back.txt");
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), container.c_str()), 1);
  EXPECT_EQ(ReadHostFile(folder.Host("out.zio")).size(), 24u + 5000u);
  ASSERT_EQ(cipher.DecryptFile(container.c_str(), back.c_str()), 1);
  EXPECT_EQ(ReadHostFile(folder.Host("back.txt")), text);

  // A wrong key leaves an existing target as it was.
  WriteHostFile(folder.Host("keep.txt"), "old contents");
  const std::string keep = folder.Win("keep.txt");
  EXPECT_EQ(CDesEnc(kStoreKey).DecryptFile(container.c_str(), keep.c_str()), 0);
  EXPECT_EQ(ReadHostFile(folder.Host("keep.txt")), "old contents");
  // So does a missing source.
  EXPECT_EQ(cipher.EncryptFile(folder.Win("missing").c_str(), keep.c_str()), 0);
  EXPECT_EQ(cipher.DecryptFile(folder.Win("missing").c_str(), keep.c_str()), 0);
  EXPECT_EQ(ReadHostFile(folder.Host("keep.txt")), "old contents");

  // An empty plain file makes a 24-byte container and comes back empty.
  WriteHostFile(folder.Host("empty.txt"), "");
  ASSERT_EQ(cipher.EncryptFile(folder.Win("empty.txt").c_str(), container.c_str()), 1);
  EXPECT_EQ(ReadHostFile(folder.Host("out.zio")).size(), 24u);
  ASSERT_EQ(cipher.DecryptFile(container.c_str(), back.c_str()), 1);
  EXPECT_TRUE(ReadHostFile(folder.Host("back.txt")).empty());
}

}  // namespace
