// Block pool against the heap: a batch of 8,224-byte blocks taken and given
// back, from an EBufferPool and from malloc/free, timed side by side in each
// iteration. The benchmark's time is the pool's; "ratio" is the pool's time
// over the heap's.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/BenchSupport.h"
#include "core/pool/EBufferPool.h"

namespace {

constexpr size_t kBlockSize = 8224;
constexpr int kBatch = 64;

void BM_PoolVersusMalloc(benchmark::State &state) {
  EBufferPool pool(kBlockSize, 32, 1, false);
  void *blocks[kBatch];
  double poolNs = 0;
  double mallocNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (void *&p : blocks) {
      p = pool.Alloc();
      static_cast<char *>(p)[0] = 1;
    }
    benchmark::ClobberMemory();
    for (void *p : blocks) pool.Free(p);
    const double t1 = bench::NowNs();
    for (void *&p : blocks) {
      p = std::malloc(kBlockSize);
      static_cast<char *>(p)[0] = 1;
    }
    benchmark::ClobberMemory();
    for (void *p : blocks) std::free(p);
    const double t2 = bench::NowNs();
    poolNs += t1 - t0;
    mallocNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double pairs = static_cast<double>(state.iterations()) * kBatch;
  state.counters["pool_ns"] = poolNs / pairs;
  state.counters["malloc_ns"] = mallocNs / pairs;
  state.counters["ratio"] = mallocNs > 0 ? poolNs / mallocNs : 0;
  state.SetItemsProcessed(static_cast<int64_t>(pairs) * 2);
}
// The heap's side takes far longer than the pool's, which alone is timed: a
// fixed count keeps the run short.
BENCHMARK(BM_PoolVersusMalloc)->UseManualTime()->Iterations(2000);

}  // namespace
