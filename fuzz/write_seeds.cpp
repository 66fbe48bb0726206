// Writes the seed corpus of the fuzz targets: write_seeds <folder> makes
// <folder>/lzw_decoder/, <folder>/frame_cutter/, <folder>/login_reply/ and
// <folder>/drop_text/ with a few small valid inputs each, made with the LZW
// encoder and zlib or laid out by hand.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/compress/LCompressEncoder.h"
#include "core/compress/LCompressLite.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

Bytes Pattern(size_t n, unsigned seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>('a' + (i * 7 + seed) % 23);
  return b;
}

Bytes Lzw(const Bytes &plain) { return LCompressEncoder::Compress(plain.data(), plain.size()); }

Bytes Zlib(const Bytes &plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
  out.resize(size);
  return out;
}

// The code stream of hand-picked codes (value, width) behind the signature.
Bytes Codes(std::initializer_list<std::pair<int, int>> codes) {
  Bytes out(kLzwSignature, kLzwSignature + kLzwSignatureSize);
  int used = 0;
  for (const auto &[value, width] : codes) {
    for (int bit = width - 1; bit >= 0; --bit) {
      if (used == 0) out.push_back(0);
      if ((value >> bit) & 1) out.back() = static_cast<uint8_t>(out.back() | (0x80 >> used));
      used = (used + 1) % 8;
    }
  }
  return out;
}

// A frame of the wire format: the 10-byte header, then the body.
Bytes Frame(uint8_t type, const Bytes &body, uint8_t flags = 0, uint8_t marker = '&',
            uint8_t count = 1, uint8_t index = 0) {
  const uint16_t length = static_cast<uint16_t>(body.size());
  Bytes out = {marker,
               type,
               count,
               index,
               static_cast<uint8_t>(length & 0xFF),
               static_cast<uint8_t>(length >> 8),
               0,
               0,
               flags,
               0};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void PutU16(Bytes &b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A login reply body: the 31 fixed bytes with the list flags, then lists.
Bytes LoginReply(uint8_t flags, std::initializer_list<Bytes> lists) {
  Bytes b(31, 0);
  b[9] = 0x2A;  // session id
  const uint32_t expiry = 20301231;
  std::memcpy(b.data() + 15, &expiry, sizeof expiry);
  b[19] = flags;
  for (const Bytes &l : lists) b.insert(b.end(), l.begin(), l.end());
  return b;
}

// A list: its u32 count, then `count` items of `itemSize` bytes.
Bytes List(uint32_t count, size_t itemSize, uint8_t fill) {
  Bytes b;
  PutU32(b, count);
  b.insert(b.end(), count * itemSize, fill);
  return b;
}

bool Write(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path lzw = root / "lzw_decoder";
  const std::filesystem::path frames = root / "frame_cutter";
  const std::filesystem::path login = root / "login_reply";
  std::filesystem::create_directories(lzw);
  std::filesystem::create_directories(frames);
  std::filesystem::create_directories(login);
  const std::filesystem::path drops = root / "drop_text";
  std::filesystem::create_directories(drops);

  bool ok = true;
  // Decoder seeds: encoder output and short hand-written streams for the
  // control codes.
  ok &= Write(lzw, "text", Lzw(Text("IF2606,3852.4,3853.0,12837;IF2606,3852.6,3853.0,12840;")));
  ok &= Write(lzw, "run", Lzw(Bytes(3000, 'A')));
  ok &= Write(lzw, "pattern", Lzw(Pattern(2000, 1)));
  ok &= Write(lzw, "end", Codes({{256, 9}}));
  ok &= Write(lzw, "defining", Codes({{65, 9}, {259, 9}, {260, 9}, {256, 9}}));
  ok &= Write(lzw, "widen_clear",
              Codes({{65, 9}, {66, 9}, {257, 9}, {259, 10}, {258, 10}, {67, 9}, {256, 9}}));

  // Frame seeds: byte 0 sets the scene (bit 0 information connection, bits
  // 1-2 the starting method, bits 3-7 the receive size), then the stream.
  const Bytes mixed = Cat({Frame(8, Text("quote")), Frame(100, Lzw(Pattern(3000, 2)), 0x80),
                           Frame(100, Zlib(Pattern(4000, 3)), 0x80, '&', 2, 1), Frame(8, {}),
                           Frame(52, Text("notice"), 0, '#')});
  ok &= Write(frames, "realtime_whole", Cat({{0x00}, mixed}));
  ok &= Write(frames, "realtime_chunks", Cat({{0x08 | 0x04}, mixed}));
  ok &=
      Write(frames, "information",
            Cat({{0x01 | 0x10}, Frame(3, Text("login")), Frame(60, Lzw(Pattern(1500, 4)), 0x80)}));

  // Login-reply seeds: byte 0 below 0x80 picks type 3 (login reply), from
  // 0x80 to 0xBF type 2 (refusal), the rest is the body.
  Bytes rights;
  PutU32(rights, 2);
  PutU16(rights, 2100);
  PutU32(rights, 0xC0000000u);
  PutU16(rights, 3000);
  PutU32(rights, 1);
  ok &= Write(login, "accepted",
              Cat({{0x00}, LoginReply(0x1F, {rights, List(16, 1, 0xFF), List(2, 4, 7),
                                             List(3, 2, 9), List(100, 1, 0x0C)})}));
  ok &= Write(login, "overlong_list",
              Cat({{0x00}, LoginReply(0x11, {List(120, 6, 0x11), List(101, 1, 0x22)})}));
  ok &= Write(login, "no_lists", Cat({{0x00}, LoginReply(0x00, {})}));
  ok &= Write(login, "redirect", Bytes{0x00, 1, 127, 0, 0, 2});
  ok &= Write(login, "refusal", Cat({{0x80, 0, 0, 1}, Text("bad user or password"), {0}}));
  // Drop texts: folder NUL code NUL, one without its last NUL, one field.
  ok &= Write(drops, "whole", Cat({Text("SHFE"), {0}, Text("cu1509"), {0}}));
  ok &= Write(drops, "open_end", Cat({Text("SH"), {0}, Text("600000")}));
  ok &= Write(drops, "one_field", Cat({Text("SHFE"), {0}}));
  return ok ? 0 : 1;
}
