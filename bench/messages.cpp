// Message delivery on one thread: messages posted and dispatched through the
// queue, and one SendMessageA to a window of the calling thread. Each figure
// stands next to a plain call of the same window procedure through a function
// pointer, measured in the same run; the counter "ratio" is the message
// road's time per message over the plain call's.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include "platform/user/User32.h"

namespace {

LRESULT g_sum = 0;

LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) return g_sum += static_cast<LRESULT>(w);
  return DefWindowProcA(h, m, w, l);
}

// Nanoseconds of one plain call of the procedure through a pointer the
// compiler cannot see through.
double PlainCallNs(HWND h) {
  constexpr int kCalls = 1000000;
  WNDPROC volatile proc = CountingProc;
  double start = bench::NowNs();
  for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(proc(h, WM_APP, 1, 0));
  return (bench::NowNs() - start) / kCalls;
}

class BenchWindow {
 public:
  BenchWindow() {
    static ATOM atom = [] {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = CountingProc;
      wc.lpszClassName = "ZkBenchMessages";
      return RegisterClassExA(&wc);
    }();
    hwnd_ = CreateWindowExA(0, MAKEINTATOM(atom), nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
  }
  ~BenchWindow() { DestroyWindow(hwnd_); }
  BenchWindow(const BenchWindow &) = delete;
  BenchWindow &operator=(const BenchWindow &) = delete;

  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

void Report(benchmark::State &state, double nsPerMessage, double baselineNs) {
  state.counters["ns_per_message"] = nsPerMessage;
  state.counters["ns_per_plain_call"] = baselineNs;
  state.counters["ratio"] = nsPerMessage / baselineNs;
}

// Posts a batch, then drains it with PeekMessageA and DispatchMessageA.
void BM_PostAndDispatch(benchmark::State &state) {
  BenchWindow w;
  const int batch = static_cast<int>(state.range(0));
  double baseline = PlainCallNs(w.hwnd());
  double spent = 0;
  int64_t messages = 0;
  for (auto _ : state) {
    double start = bench::NowNs();
    for (int i = 0; i < batch; ++i) PostMessageA(w.hwnd(), WM_APP, 1, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    spent += bench::NowNs() - start;
    messages += batch;
  }
  state.SetItemsProcessed(messages);
  Report(state, spent / static_cast<double>(messages), baseline);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(1000);

// One SendMessageA to a window of the calling thread.
void BM_SendSameThread(benchmark::State &state) {
  BenchWindow w;
  double baseline = PlainCallNs(w.hwnd());
  double start = bench::NowNs();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(w.hwnd(), WM_APP, 1, 0));
  double perCall = (bench::NowNs() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  Report(state, perCall, baseline);
}
BENCHMARK(BM_SendSameThread);

}  // namespace
