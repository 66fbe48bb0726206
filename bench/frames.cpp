// Frame cutting against memcpy: a recorded stream of quote frames is handed
// to a frame cutter in receives of up to 8202 bytes, as the receive loop
// does, and every frame is cut and its body decoded; in the same iteration
// the same bytes are copied with memcpy in the same receives. The stream is
// made here: bodies of quote-like records, sent plain, LZW-compressed or
// zlib-compressed (the argument). The benchmark's time is the cutter's;
// "ratio" is the cutter's time over memcpy's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/compress/LCompressEncoder.h"
#include "net/transport/FrameCutter.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum Body { kPlain = 0, kLzw = 1, kZlib = 2 };

constexpr int kFrames = 400;
constexpr size_t kRecordSize = 83;  // a one-level quote

// A body of quote-like records: a few instruments whose prices and volumes
// walk slowly, as a real-time push carries them.
Bytes Records(std::mt19937 &gen, size_t bytes) {
  Bytes body;
  std::uniform_int_distribution<int> step(-3, 3);
  static const char *codes[] = {"IF2606", "IC2606", "IH2606", "T2609", "au2608", "cu2607"};
  int32_t price = 385240;
  uint32_t volume = 12837;
  uint32_t time = 93000;
  while (body.size() + kRecordSize <= bytes) {
    uint8_t r[kRecordSize] = {};
    price += step(gen);
    volume += static_cast<uint32_t>(step(gen) + 3);
    time += 1;
    const char *code = codes[body.size() / kRecordSize % 6];
    std::memcpy(r + 0, &time, 4);
    std::memcpy(r + 4, &price, 4);
    std::memcpy(r + 8, &price, 4);
    std::memcpy(r + 12, &price, 4);
    std::memcpy(r + 16, &volume, 4);
    std::memcpy(r + 40, code, std::strlen(code));
    body.insert(body.end(), r, r + kRecordSize);
  }
  return body;
}

Bytes Zlib(const Bytes &plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
  out.resize(size);
  return out;
}

void AppendFrame(Bytes &stream, uint8_t type, const Bytes &body, uint8_t flags) {
  FrameHeader h = MakeFrameHeader(type, static_cast<uint16_t>(body.size()), 0);
  h.flags = flags;
  const auto *p = reinterpret_cast<const uint8_t *>(&h);
  stream.insert(stream.end(), p, p + sizeof h);
  stream.insert(stream.end(), body.begin(), body.end());
}

// The recorded stream: kFrames frames whose bodies decode to 1 to 16 KB
// (plain bodies stay within 8192 bytes).
Bytes Recording(Body kind) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<size_t> size(1000, kind == kPlain ? 8000 : 16000);
  Bytes stream;
  for (int i = 0; i < kFrames; ++i) {
    const Bytes plain = Records(gen, size(gen));
    switch (kind) {
      case kPlain:
        AppendFrame(stream, 8, plain, 0);
        break;
      case kLzw:
        AppendFrame(stream, 8, LCompressEncoder::Compress(plain.data(), plain.size()),
                    kFrameCompressed);
        break;
      case kZlib:
        AppendFrame(stream, 8, Zlib(plain), kFrameCompressed);
        break;
    }
  }
  return stream;
}

class CountingCutter : public FrameCutter {
 public:
  CountingCutter() : FrameCutter(FrameConnection::kRealTime) {}
  int ParseRecords(const uint8_t *body, int length) override {
    ++frames;
    decodedBytes += static_cast<size_t>(length);
    if (length > 0) checksum += body[length - 1];
    return length;
  }
  int64_t frames = 0;
  size_t decodedBytes = 0;
  unsigned checksum = 0;
};

void BM_CutFramesVersusMemcpy(benchmark::State &state) {
  const Body kind = static_cast<Body>(state.range(0));
  const Bytes stream = Recording(kind);
  auto cutter = std::make_unique<CountingCutter>();
  Bytes copyBuffer(kRecvBufferSize);
  double cutNs = 0;
  double copyNs = 0;
  for (auto _ : state) {
    // The server's compressor is known after the first body.
    DecompressMethod = kind == kZlib ? 2 : 1;
    cutter->ResetFraming();
    const int64_t before = cutter->frames;
    const double t0 = bench::NowNs();
    for (size_t at = 0; at < stream.size();) {
      const size_t n =
          std::min(static_cast<size_t>(kRecvBufferSize - cutter->recvCount), stream.size() - at);
      std::memcpy(cutter->recvBuffer + cutter->recvCount, stream.data() + at, n);
      cutter->recvCount += static_cast<int32_t>(n);
      at += n;
      if (cutter->MakeFrame() == 0) {
        state.SkipWithError("the recorded stream did not cut");
        return;
      }
    }
    const double t1 = bench::NowNs();
    for (size_t at = 0; at < stream.size();) {
      const size_t n = std::min(copyBuffer.size(), stream.size() - at);
      std::memcpy(copyBuffer.data(), stream.data() + at, n);
      benchmark::ClobberMemory();
      at += n;
    }
    const double t2 = bench::NowNs();
    cutNs += t1 - t0;
    copyNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
    if (cutter->frames - before != kFrames) {
      state.SkipWithError("frames lost");
      return;
    }
  }
  benchmark::DoNotOptimize(cutter->checksum);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frames_per_s"] = cutNs > 0 ? iterations * kFrames / (cutNs / 1e9) : 0;
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
  state.counters["decoded_bytes"] = static_cast<double>(cutter->decodedBytes) / iterations;
  state.counters["ratio"] = copyNs > 0 ? cutNs / copyNs : 0;
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
  DecompressMethod = 0;
}
BENCHMARK(BM_CutFramesVersusMemcpy)->Arg(kPlain)->Arg(kLzw)->Arg(kZlib)->ArgName("body")->UseManualTime();

}  // namespace
