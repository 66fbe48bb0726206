// The real-time road of pushed quotes: push frames written into the server's
// end of a loopback connection, read by a connected TRealDataClnt
// (OnRead), split, merged into the demo market's quote records and sent as
// 2026 to a main window whose handler updates the series agents the way the
// main window does (UpdateAgentsOnQuote), with four chart windows attached
// (a trend, a tick series, 1-minute bars and day bars, each of another
// instrument of the stream). In the same iterations the same bytes are
// memcpy'd into a buffer; the benchmark's time is the road's (the client's
// reads, the server's writes left out), "ratio" the road's time over
// memcpy's.
//
// Arguments 2 and 3 take the whole main window instead: the real TMFrame
// with a page of four ready panes, so each quote runs the main window's
// fan-out (the panes' NotifyEvent, the consumers after them, the agents).
// "fanout_allocs" counts the operator new calls made while the main window
// handles the notices (goal 0); "read_to_panes_*" counts from the socket
// read to the last pane told.
//
// With the argument 1 (and 3) the latency recorder is on: the client stamps stage 0
// when it recognises a quote record, the handler stamps stage 1 on entry
// and stage 6 after the agents; the counters give median and 99th
// percentile in microseconds (the recorder's resolution). "read_to_*"
// counts from the socket read (recv) that brought the record instead, so it
// includes the records of the same read merged before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/env/UserFolder.h"
#include "core/latency/Time2.h"
#include "core/latency/TimeRecorder.h"
#include "frame/main/Mainform.h"
#include "market/calendar/PackedTime.h"
#include "market/series/DataAgent.h"
#include "market/store/CoreGlobals.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/realtime/QuoteNoticeRing.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeRecords.h"
#include "net/transport/ESock.h"
#include "net/transport/FrameHeader.h"
#include "platform/user/User32.h"
#include "options/datacenter/DataCenter.h"
#include "tools/demomarket/DemoMarket.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

// Every operator new of the program counts while the main window handles a
// quote notice.
namespace benchalloc {
std::atomic<bool> counting{false};
std::atomic<int64_t> count{0};
}  // namespace benchalloc

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  if (benchalloc::counting.load(std::memory_order_relaxed)) benchalloc::count.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kStreamInstruments = 64;  // futures the stream cycles through
constexpr int kFramesPerBatch = 16;     // frames written and read per iteration
constexpr int kBatches = 32;            // distinct batches before the stream repeats
constexpr int kMaxBody = 8192;
constexpr uint32_t kQuoteTime = 103005;  // HHMMSS of every record

// Quote layouts in the order the simulator mixes them per instrument.
struct Layout {
  uint8_t kind;
  int levels;
  bool settle;
};
constexpr Layout kLayouts[6] = {{kRecQuote5, 5, false},  {kRecSettleQuote5, 5, true}, {kRecQuote1, 1, false},
                                {kRecSettleQuote1, 1, true}, {kRecQuote10, 10, false},   {kRecQuote3, 3, false}};

template <class T>
void Put(Bytes &b, T v) {
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  b.insert(b.end(), p, p + sizeof v);
}

struct Instrument {
  int16_t marketCode;
  char code[kCodeSize];
  int32_t price;  // starting last price in record units
  int32_t tick;   // one price step in record units
  double volume;  // day volume before the first push
};

// --- The main window and the chart windows ------------------------------------

int64_t g_notices = 0;        // 2026 quote notices handled
int64_t g_agentNotices[4] = {};  // 2559 notices each chart window got
HWND g_charts[4] = {};
int64_t g_readStart = 0;      // Time2 of the latest socket read
bool g_latency = false;
std::vector<int32_t> g_readToNotice;  // microseconds, when g_latency
std::vector<int32_t> g_readToCharts;

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kMsgDataEvent && (w == kDataQuote || w == kDataStaticPart)) {
    TimeRecorder::StampQuote(false, kStageNoticeStart);
    const int64_t entered = g_latency ? Time2::Now(true) : 0;
    const auto *notice = reinterpret_cast<const ZKMSGPKG *>(l);
    UpdateAgentsOnQuote(notice->instrument.ToInt(), notice, notice->mask);
    TimeRecorder::StampQuote(false, kStageCharts);
    if (g_latency) {
      g_readToNotice.push_back(static_cast<int32_t>(entered - g_readStart));
      g_readToCharts.push_back(static_cast<int32_t>(Time2::Now(true) - g_readStart));
    }
    ++g_notices;
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

LRESULT ChartProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kMsgSeriesAgent) {
    for (int c = 0; c < 4; ++c) {
      if (g_charts[c] == h) ++g_agentNotices[c];
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

std::vector<int32_t> g_readToPanes;  // microseconds, main-window road with the recorder

// A pane that counts the quotes the main window gives it; the first pane of
// the page is the last told.
class CountingPane : public TMultiViewChild {
 public:
  CountingPane(ViewPage *page, uint16_t kind, bool last) : TMultiViewChild(page, nullptr, nullptr, nullptr), last_(last) {
    Attr.Kind = kind;
    Ready = true;
  }
  int64_t quotes = 0;
  int32_t NotifyEvent(int32_t code, STKPTR, int32_t, int32_t) override {
    if (code != 0) return 0;
    ++quotes;
    if (last_ && g_latency) g_readToPanes.push_back(static_cast<int32_t>(Time2::Now(true) - g_readStart));
    return 0;
  }

 private:
  bool last_;
};

// The main window with the notices counted around its own handling.
class BenchFrame : public TMFrame {
 public:
  BenchFrame() : TMFrame(nullptr) {}
  void WndProc(TMessage &Message) override {
    const bool quote =
        Message.Msg == kMsgDataEvent && (Message.WParam == kDataQuote || Message.WParam == kDataStaticPart);
    if (!quote) {
      TMFrame::WndProc(Message);
      return;
    }
    benchalloc::counting.store(true, std::memory_order_relaxed);
    TMFrame::WndProc(Message);
    benchalloc::counting.store(false, std::memory_order_relaxed);
    ++g_notices;
  }
};

HWND MakeWindow(const char *className, WNDPROC proc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClassExA(&wc);
  return CreateWindowExA(0, className, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The client with its socket reads timed (when measuring latency).
class TimedReadClient : public TRealDataClnt {
 public:
  using TRealDataClnt::TRealDataClnt;
  int Recv(char *buffer, int size, int flags) override {
    if (g_latency) g_readStart = Time2::Now(true);
    return TRealDataClnt::Recv(buffer, size, flags);
  }
};

// --- The byte stream ------------------------------------------------------------

struct Stream {
  std::vector<Bytes> batches;        // kFramesPerBatch frames each
  std::vector<int64_t> records;      // quote sub-records per batch
  std::vector<std::vector<size_t>> volumeAt;  // per batch: offsets of the volume fields
  double cycleVolume = 0;            // volume added per instrument in one pass of the stream
};

// One quote sub-record of step `step` of instrument `n`; appends the offset
// of its volume field to volumeAt.
void AppendQuote(Bytes &body, const Instrument &ins, int n, int64_t step, std::vector<size_t> &volumeAt,
                 size_t bodyOffsetInBatch) {
  const Layout &k = kLayouts[n % 6];
  // A walk of a few steps around the start, the spread one step.
  static constexpr int kWalk[8] = {0, 1, 2, 1, 0, -1, -2, -1};
  const int32_t last = ins.price + kWalk[step % 8] * ins.tick;
  const int size = static_cast<int>(sizeof(RtQuoteHead)) + (k.settle ? 4 : 0) + 16 * k.levels;
  Put<uint16_t>(body, SubRecordWord(k.kind, size));
  const size_t start = body.size();
  Put<int16_t>(body, ins.marketCode);
  Put<uint32_t>(body, kQuoteTime);
  Put<int32_t>(body, ins.price + 3 * ins.tick);
  Put<int32_t>(body, ins.price - 3 * ins.tick);
  Put<int32_t>(body, last);
  if (k.settle) Put<int32_t>(body, ins.price);
  volumeAt.push_back(bodyOffsetInBatch + body.size());
  Put<double>(body, ins.volume + 2.0 * static_cast<double>(step + 1));
  Put<uint32_t>(body, 50000 + static_cast<uint32_t>(step % 2));
  Put<double>(body, 1.0e7 + 1.0e4 * static_cast<double>(step));
  Put<float>(body, 2.0f);
  body.insert(body.end(), ins.code, ins.code + kCodeSize);
  Put<int32_t>(body, last);
  for (int i = 0; i < k.levels; ++i) {
    Put<int32_t>(body, last - (i + 1) * ins.tick);
    Put<uint32_t>(body, static_cast<uint32_t>(10 + (step + i) % 7));
  }
  for (int i = 0; i < k.levels; ++i) {
    Put<int32_t>(body, last + (i + 1) * ins.tick);
    Put<uint32_t>(body, static_cast<uint32_t>(12 + (step + i) % 5));
  }
  if (static_cast<int>(body.size() - start) != size) std::abort();
}

Stream BuildStream(const std::vector<Instrument> &instruments) {
  Stream s;
  const int n = static_cast<int>(instruments.size());
  int64_t step = 0;  // quote number over the whole stream
  for (int b = 0; b < kBatches; ++b) {
    Bytes batch;
    std::vector<size_t> volumeAt;
    int64_t records = 0;
    for (int f = 0; f < kFramesPerBatch; ++f) {
      Bytes body;
      const size_t bodyAt = batch.size() + sizeof(FrameHeader);
      for (;;) {
        const int i = static_cast<int>(step % n);
        const Layout &k = kLayouts[i % 6];
        const size_t need = 2 + sizeof(RtQuoteHead) + (k.settle ? 4 : 0) + 16 * static_cast<size_t>(k.levels);
        if (body.size() + need > static_cast<size_t>(kMaxBody)) break;
        AppendQuote(body, instruments[static_cast<size_t>(i)], i, step / n, volumeAt, bodyAt);
        ++step;
        ++records;
      }
      FrameHeader h{'&', kRtPushType, 1, 0, static_cast<uint16_t>(body.size()), 0, 0, 0};
      const auto *hp = reinterpret_cast<const uint8_t *>(&h);
      batch.insert(batch.end(), hp, hp + sizeof h);
      batch.insert(batch.end(), body.begin(), body.end());
    }
    s.batches.push_back(std::move(batch));
    s.records.push_back(records);
    s.volumeAt.push_back(std::move(volumeAt));
  }
  // Every instrument's volume rises by 2 a quote: one pass adds this much to
  // the most-updated instrument; adding it to every volume keeps volumes
  // rising when the stream starts over.
  s.cycleVolume = 2.0 * static_cast<double>(step / n + 1);
  return s;
}

// Adds to every volume field of the stream (between passes).
void RaiseVolumes(Stream &s) {
  for (size_t b = 0; b < s.batches.size(); ++b) {
    for (size_t at : s.volumeAt[b]) {
      double v;
      std::memcpy(&v, s.batches[b].data() + at, sizeof v);
      v += s.cycleVolume;
      std::memcpy(s.batches[b].data() + at, &v, sizeof v);
    }
  }
}

// --- The set-up -------------------------------------------------------------------

struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::vector<Instrument> instruments;
  std::unique_ptr<TimedReadClient> client;
  SOCKET listener = INVALID_SOCKET;
  SOCKET peer = INVALID_SOCKET;
  HWND mainWindow = nullptr;
  HWND charts[4] = {};
  std::unique_ptr<BenchFrame> frame;
  TMultiViewMain *page = nullptr;
  std::vector<CountingPane *> panes;
  std::string error;

  explicit Setup(bool withFrame) {
    GetMarketLoadHooks() = MarketLoadHooks{};
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error)) return;
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded()) {
      error = "the demo market did not load";
      return;
    }
    SetUserFolder("..\\..\\ZenkUser\\");
    DateTimeRecord now{};
    now.Set(2026, 12, 11, 10, 30, 0);
    for (int m = 0; m < GetMarketCount(); ++m) {
      TMarketData *store = GetMarketData(static_cast<uint32_t>(m));
      if (store == nullptr) continue;
      store->SetMarketTime(now);
      store->marketState = kMarketTrading;
      store->nameTableChanged = 0;
      store->ComputeTradeDate();
    }
    CurrentStamp = PackedMinuteStamp::Make(2026, 12, 11, 2, 30);
    PickInstruments();
    if (static_cast<int>(instruments.size()) < 4) {
      error = "too few futures in the demo market";
      return;
    }
    if (withFrame) {
      MakeFrame();
    } else {
      mainWindow = MakeWindow("ZkBenchRealtimeMain", MainProc);
    }
    for (int c = 0; c < 4; ++c) g_charts[c] = charts[c] = MakeWindow("ZkBenchRealtimeChart", ChartProc);
    if (mainWindow == nullptr || charts[3] == nullptr) {
      error = "windows could not be made";
      return;
    }
    AttachCharts();
    if (!error.empty()) return;
    Connect();
  }

  ~Setup() {
    client.reset();
    if (frame != nullptr) frame->CurrentPage = nullptr;
    delete page;
    frame.reset();
    if (peer != INVALID_SOCKET) closesocket(peer);
    if (listener != INVALID_SOCKET) closesocket(listener);
    FreeDataAgents();
    for (HWND w : charts) {
      if (w != nullptr) DestroyWindow(w);
    }
    if (mainWindow != nullptr && IsWindow(mainWindow)) DestroyWindow(mainWindow);
    Discard();
    SetUserFolder(nullptr);
    io.reset();
    ClearMarketTables();
    WSACleanup();
  }

  // The main window with a page of four ready panes: two quote tables, a
  // trend and a K-line chart.
  void MakeFrame() {
    frame = std::make_unique<BenchFrame>();
    page = new TMultiViewMain(nullptr, kPageBlank, nullptr);
    frame->CurrentPage = page;
    const uint16_t kinds[4] = {kViewQuoteTable, kViewTrend, kViewKLine, kViewQuoteTable};
    for (int i = 0; i < 4; ++i) panes.push_back(new CountingPane(page, kinds[i], i == 0));
    mainWindow = frame->Handle;
    // The data-centre registry, as every login leaves it.
    DataCenter::GetInstance();
    Discard();
  }

  // The futures of the markets trading at 10:30, in market order, up to the
  // stream's count.
  void PickInstruments() {
    for (int m = 0; m < GetMarketCount() && static_cast<int>(instruments.size()) < kStreamInstruments; ++m) {
      const TMarketData *store = GetMarketData(static_cast<uint32_t>(m));
      // Only markets whose clock is in their trading hours: the agents follow
      // quotes only then.
      if (store == nullptr || !store->IsMarketTradingNow()) continue;
      for (uint32_t i = 0; i < store->instrumentCount && static_cast<int>(instruments.size()) < kStreamInstruments;
           ++i) {
        const StkNameRecord &r = store->names[i];
        const uint8_t type = store->info.kinds[r.kindIndex].type;
        if (type < 100 || type >= 110) continue;  // futures only (options are 110)
        const StkQuoteRecord &q = store->quotes[i];
        Instrument ins{};
        ins.marketCode = store->info.code;
        std::memcpy(ins.code, r.code, kCodeSize);
        ins.price = q.preSettle != 0 ? q.preSettle : (q.preClose != 0 ? q.preClose : 10000);
        ins.tick = std::max<int32_t>(1, ins.price / 2000);
        ins.volume = q.volume;  // pushes continue the day: every one a new trade
        instruments.push_back(ins);
      }
    }
  }

  // Four chart windows, each on another of the first four instruments.
  void AttachCharts() {
    struct Chart {
      uint8_t type;
      uint32_t period;
    };
    static constexpr Chart kCharts[4] = {
        {kSeriesTrend, 0}, {kSeriesTicks, 0}, {kSeriesMinuteBars, 1}, {kSeriesDayBars, 1}};
    for (int c = 0; c < 4; ++c) {
      const int16_t marketCode = instruments[static_cast<size_t>(c)].marketCode;
      STKPTR handle;
      for (int m = 0; m < GetMarketCount(); ++m) {
        TMarketData *store = GetMarketData(static_cast<uint32_t>(m));
        if (store != nullptr && store->info.code == marketCode) {
          handle = STKPTR(store->FindByCode(instruments[static_cast<size_t>(c)].code));
        }
      }
      if (AttachDataAgent(handle, kCharts[c].type, kCharts[c].period, reinterpret_cast<intptr_t>(charts[c]),
                          kAttachWindow) < 0) {
        error = "a series agent could not be attached";
        return;
      }
    }
  }

  // The client connected to a loopback socket of ours and on notices, as
  // after its login; our end does not block.
  void Connect() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
      error = "WSAStartup failed";
      return;
    }
    CreateSocketWindow();
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
      error = "no loopback listener";
      return;
    }
    client = std::make_unique<TimedReadClient>(mainWindow);
    if (!client->Create(SOCK_STREAM, 0, AF_INET) || !client->Connect("127.0.0.1", ntohs(a.sin_port), nullptr)) {
      error = "the client could not connect";
      return;
    }
    peer = accept(listener, nullptr, nullptr);
    u_long on = 1;
    if (peer == INVALID_SOCKET || ioctlsocket(peer, FIONBIO, &on) != 0 ||
        !client->AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE)) {
      error = "the connection could not be set up";
      return;
    }
    const int big = 1 << 20;
    setsockopt(peer, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&big), sizeof big);
    Discard();
  }

  // Writes the batch into our end and lets the client read until it has
  // announced `records` quotes; roadNs gets the time of the client's reads
  // alone (the writes are the server's work, and on loopback the kernel's
  // receive processing runs in the writer's call). False when the
  // connection broke.
  bool Feed(const Bytes &batch, int64_t records, double &roadNs) {
    const int64_t target = g_notices + records;
    size_t sent = 0;
    while (g_notices < target) {
      if (sent < batch.size()) {
        const int n = send(peer, reinterpret_cast<const char *>(batch.data()) + sent,
                           static_cast<int>(batch.size() - sent), 0);
        if (n > 0) {
          sent += static_cast<size_t>(n);
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
          return false;
        }
      }
      const double t0 = bench::NowNs();
      client->OnRead(0);
      roadNs += bench::NowNs() - t0;
      if (client->socket == INVALID_SOCKET) return false;
    }
    return true;
  }

  // Removes the socket notices queued for the thread without handling them:
  // the benchmark calls OnRead itself.
  static void Discard() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

double Percentile(std::vector<int32_t> &v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Pairs the recorder's stamps of each item: stage 1 and stage 6 minus
// stage 0.
void CollectStamps(std::vector<int32_t> &toNotice, std::vector<int32_t> &toCharts) {
  const std::vector<TimeRecorder::NodeTimestamp> *stamps = TimeRecorder::Instance().StampsOf(kQuoteLatencyKey);
  if (stamps == nullptr) return;
  int32_t item = -1;
  int64_t received = 0;
  for (const TimeRecorder::NodeTimestamp &s : *stamps) {
    if (s.stage == kStageReceived) {
      item = s.item;
      received = s.time;
    } else if (s.item == item && s.stage == kStageNoticeStart) {
      toNotice.push_back(static_cast<int32_t>(s.time - received));
    } else if (s.item == item && s.stage == kStageCharts) {
      toCharts.push_back(static_cast<int32_t>(s.time - received));
    }
  }
}

Stream &SharedStream(const std::vector<Instrument> &instruments) {
  static Stream stream = BuildStream(instruments);
  return stream;
}

// Argument: 1 with the latency recorder on.
void BM_QuotesSocketToHandler(benchmark::State &state) {
  const bool withFrame = state.range(0) >= 2;
  Setup setup(withFrame);
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  Stream &stream = SharedStream(setup.instruments);
  const bool latency = state.range(0) == 1 || state.range(0) == 3;
  g_latency = latency;
  g_notices = 0;
  g_readToPanes.clear();
  benchalloc::count = 0;
  for (int64_t &n : g_agentNotices) n = 0;
  g_readToNotice.clear();
  g_readToCharts.clear();
  std::vector<int32_t> toNotice;
  std::vector<int32_t> toCharts;
  TimeRecorder &recorder = TimeRecorder::Instance();
  if (g_latency) recorder.Start();

  size_t largest = 0;
  for (const Bytes &batch : stream.batches) largest = std::max(largest, batch.size());
  std::vector<uint8_t> target(largest);
  double roadNs = 0;
  double copyNs = 0;
  int64_t records = 0;
  int64_t bytes = 0;
  size_t b = 0;
  bool broken = false;
  for (auto _ : state) {
    const Bytes &batch = stream.batches[b];
    double readNs = 0;
    if (!setup.Feed(batch, stream.records[b], readNs)) {
      broken = true;
      break;
    }
    const double t1 = bench::NowNs();
    std::memcpy(target.data(), batch.data(), batch.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    roadNs += readNs;
    copyNs += t2 - t1;
    state.SetIterationTime(readNs * 1e-9);
    records += stream.records[b];
    bytes += static_cast<int64_t>(batch.size());
    Setup::Discard();
    if (g_latency) {
      CollectStamps(toNotice, toCharts);
      recorder.Start();
    }
    if (++b == stream.batches.size()) {
      b = 0;
      RaiseVolumes(stream);
    }
  }
  recorder.Stop();
  g_latency = false;
  if (broken) {
    state.SkipWithError("the connection broke");
    return;
  }
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(bytes);
  state.counters["ratio"] = copyNs > 0 ? roadNs / copyNs : 0;
  state.counters["instruments"] = static_cast<double>(setup.instruments.size());
  // 2559 notices per quote of the chart's own instrument.
  static const char *const kChartNames[4] = {"trend_2559", "ticks_2559", "min1_2559", "day_2559"};
  const double perInstrument = static_cast<double>(records) / static_cast<double>(setup.instruments.size());
  for (int c = 0; c < 4; ++c) {
    state.counters[kChartNames[c]] = perInstrument > 0 ? static_cast<double>(g_agentNotices[c]) / perInstrument : 0;
  }
  if (withFrame) {
    state.counters["fanout_allocs"] = static_cast<double>(benchalloc::count.load());
    for (size_t i = 0; i < setup.panes.size(); ++i) {
      state.counters["pane" + std::to_string(i) + "_quotes"] =
          records > 0 ? static_cast<double>(setup.panes[i]->quotes) / static_cast<double>(records) : 0;
    }
    if (latency) {
      state.counters["read_to_panes_p50_us"] = Percentile(g_readToPanes, 0.50);
      state.counters["read_to_panes_p99_us"] = Percentile(g_readToPanes, 0.99);
    }
  }
  if (latency) {
    state.counters["stamped"] = static_cast<double>(toNotice.size());
    state.counters["p50_us"] = Percentile(toNotice, 0.50);
    state.counters["p99_us"] = Percentile(toNotice, 0.99);
    state.counters["charts_p50_us"] = Percentile(toCharts, 0.50);
    state.counters["charts_p99_us"] = Percentile(toCharts, 0.99);
    state.counters["read_to_notice_p50_us"] = Percentile(g_readToNotice, 0.50);
    state.counters["read_to_notice_p99_us"] = Percentile(g_readToNotice, 0.99);
    state.counters["read_to_charts_p99_us"] = Percentile(g_readToCharts, 0.99);
  }
}
BENCHMARK(BM_QuotesSocketToHandler)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
